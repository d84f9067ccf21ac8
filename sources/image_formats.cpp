#include "sources/image_formats.h"

#include "sources/qtvr_reader.h"

#include <QByteArray>
#include <QImageIOHandler>
#include <QImageReader>

namespace hl {

TileDecodeMode tileDecodeModeFor(const QString& path)
{
    if (hasMovieExtension(path) && readQtvrPano(path, nullptr) == QtvrResult::Ok)
        return TileDecodeMode::Qtvr;

    QImageReader reader(path, QByteArray());
    reader.setDecideFormatFromContent(false);
    if (reader.canRead() && reader.supportsOption(QImageIOHandler::ClipRect))
        return TileDecodeMode::ClipRect;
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
