#include "sources/image_formats.h"

#include "sources/qtvr_reader.h"

#include <QByteArray>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>

namespace hl {

namespace {

// Enough for the tables and metadata that precede the first scan in real files.
constexpr qint64 kJpegHeaderPrefix = 1 << 20;

// Whether libjpeg buffers the coefficients of the whole image to decode the JPEG, as it does for
// every read of a progressive frame or of a sequential one whose first scan lists fewer
// components than the frame. Found by walking the marker segments to the first scan instead of
// decoding; of the frame and scan headers only the component counts are read, other segments are
// skipped. A prefix that cannot be walked that far counts as read as it streams.
bool jpegBuffersWholeImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = std::min(file.size(), kJpegHeaderPrefix);
    qint64 pos = 0;
    const auto next = [&](quint8* byte) {
        char c = 0;
        if (pos >= size || !file.getChar(&c))
            return false;
        ++pos;
        *byte = quint8(c);
        return true;
    };
    quint8 first = 0;
    quint8 second = 0;
    if (!next(&first) || !next(&second) || first != 0xff || second != 0xd8)
        return false;
    int frameComponents = 0;
    quint8 byte = 0;
    while (next(&byte)) {
        if (byte != 0xff)
            return false;
        while (byte == 0xff) { // fill bytes
            if (!next(&byte))
                return false;
        }
        const quint8 marker = byte;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // no length follows
        if (marker == 0x00 || marker == 0xd8 || marker == 0xd9)
            return false;
        // Start of frame: 0xc0..0xcf except the Huffman and arithmetic tables and the reserved
        // 0xc8.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8
            && marker != 0xcc;
        if ((frame && frameComponents > 0) || (marker == 0xda && frameComponents == 0))
            return false;
        if (frame && (marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce))
            return true;
        quint8 high = 0;
        quint8 low = 0;
        if (!next(&high) || !next(&low))
            return false;
        const int length = (high << 8) | low;
        if (length < 2)
            return false;
        const qint64 end = pos + length - 2;
        if (frame || marker == 0xda) {
            // A frame gives its component count after its precision and size, a scan first.
            pos += frame ? 5 : 0;
            quint8 count = 0;
            if (pos >= end || !file.seek(pos) || !next(&count))
                return false;
            if (marker == 0xda)
                return count < frameComponents;
            if (count == 0)
                return false;
            frameComponents = count;
        }
        pos = end;
        if (pos >= size || !file.seek(pos))
            return false;
    }
    return false;
}

} // namespace

bool exceedsAllocationLimit(qint64 pixels, int images, int bytesPerPixel)
{
    const qint64 limitMb = QImageReader::allocationLimit();
    if (limitMb <= 0 || pixels <= 0)
        return false;
    // A header can claim up to 2^62 pixels: divide the limit instead of multiplying the claim.
    const qint64 bytes = qint64(std::max(bytesPerPixel, 1)) * std::max(images, 1);
    return pixels > limitMb * 1024 * 1024 / bytes;
}

int decodedBytesPerPixel(QImage::Format format)
{
    return std::max(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
}

bool isVectorFormat(const QByteArray& format)
{
    const QByteArray name = format.toLower();
    return name == "svg" || name == "svgz";
}

QList<QByteArray> panoramaImageFormats()
{
    QList<QByteArray> formats = QImageReader::supportedImageFormats();
    formats.removeIf(isVectorFormat);
    return formats;
}

TileDecodeMode tileDecodeModeFor(const QString& path)
{
    if (hasMovieExtension(path) && readQtvrPano(path, nullptr) == QtvrResult::Ok)
        return TileDecodeMode::Qtvr;

    QImageReader reader(path, QByteArray());
    reader.setDecideFormatFromContent(false);
    if (reader.canRead() && reader.supportsOption(QImageIOHandler::ClipRect)) {
        // A clip read of such a JPEG still decodes every scan of the whole image into a
        // full-size buffer, so each tile job would cost a whole decode and its memory.
        if (reader.format() == "jpeg" && jpegBuffersWholeImage(path))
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
