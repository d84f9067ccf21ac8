#include "sources/image_formats.h"

#include "sources/qtvr_reader.h"

#include <QByteArray>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

namespace hl {

namespace {

// Enough for the tables and metadata that precede the frame header in real files.
constexpr qint64 kJpegHeaderPrefix = 1 << 20;

// Whether the JPEG's first frame header is progressive, found by walking the marker segments
// instead of decoding. A prefix that cannot be walked to a frame counts as not progressive.
bool hasProgressiveJpegFrame(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray prefix = file.read(kJpegHeaderPrefix);
    const auto byteAt = [&prefix](qsizetype i) { return quint8(prefix.at(i)); };
    const qsizetype size = prefix.size();
    if (size < 2 || byteAt(0) != 0xff || byteAt(1) != 0xd8)
        return false;
    qsizetype pos = 2;
    while (pos < size) {
        if (byteAt(pos) != 0xff)
            return false;
        while (pos < size && byteAt(pos) == 0xff) // fill bytes
            ++pos;
        if (pos >= size)
            return false;
        const quint8 marker = byteAt(pos++);
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // no length follows
        if (marker == 0x00 || marker == 0xd8 || marker == 0xd9 || marker == 0xda)
            return false;
        // Start of frame: 0xc0..0xcf except the Huffman and arithmetic tables and the reserved
        // 0xc8.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
        if (pos + 2 > size)
            return false;
        const int length = (byteAt(pos) << 8) | byteAt(pos + 1);
        if (length < 2)
            return false;
        pos += length;
    }
    return false;
}

} // namespace

bool exceedsAllocationLimit(qint64 pixels, int images)
{
    const qint64 limitMb = QImageReader::allocationLimit();
    return limitMb > 0 && pixels * 4 * images > limitMb * 1024 * 1024;
}

TileDecodeMode tileDecodeModeFor(const QString& path)
{
    if (hasMovieExtension(path) && readQtvrPano(path, nullptr) == QtvrResult::Ok)
        return TileDecodeMode::Qtvr;

    QImageReader reader(path, QByteArray());
    reader.setDecideFormatFromContent(false);
    if (reader.canRead() && reader.supportsOption(QImageIOHandler::ClipRect)) {
        // A clip read of a progressive JPEG still decodes every scan of the whole image into a
        // full-size buffer, so each tile job would cost a whole decode and its memory.
        if (reader.format() == "jpeg" && hasProgressiveJpegFrame(path))
            return TileDecodeMode::WholeImage;
        return TileDecodeMode::ClipRect;
    }
    // Also for files no reader understands: the whole-image job then fails every tile at once.
    return TileDecodeMode::WholeImage;
}

QImage cropTile(const QImage& image, const QRect& rect)
{
    if (image.isNull())
        return QImage();
    const QRect r = rect.intersected(image.rect());
    if (r.isEmpty())
        return QImage();
    QImage tile = image.copy(r);
    tile.convertTo(QImage::Format_RGBA8888);
    return tile;
}

} // namespace hl
