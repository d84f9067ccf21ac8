#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

namespace hl {

// How the tile loader decodes a panorama file: tile by tile through the image reader's clip
// rectangle, the whole image once with the tiles cut from it, or by resampling a cubic movie.
enum class TileDecodeMode : int {
    ClipRect = 0,
    WholeImage = 1,
    Qtvr = 2,
};

TileDecodeMode tileDecodeModeFor(const QString& path);

// Whether an image reader's format (QImageReader::format(), which reads only the first bytes) is
// a vector document, SVG or SVGZ. Such a document is no equirectangular picture, and it has no
// header to stop at: sizing it parses all of it. The catalog, the view and the face cache refuse
// it before they ask for a size.
bool isVectorFormat(const QByteArray& format);

// The image reader's formats that panoramas come in: all it supports but the vector ones. Used
// for the folder's name filters and the open dialog's.
QList<QByteArray> panoramaImageFormats();

// Whether `images` images of `pixels` pixels each, at `bytesPerPixel` bytes a pixel, together
// exceed the image reader's allocation limit; never when no limit is set. Tiles are read one clip
// at a time and the six faces of a movie decode at once, so single reads alone do not keep a
// panorama within it. Any product of two non-negative ints is a valid `pixels`: the test cannot
// overflow.
bool exceedsAllocationLimit(qint64 pixels, int images = 1, int bytesPerPixel = 4);

// Bytes a pixel of the image the reader will decode, as its header tells (imageFormat()), and
// never fewer than the 4 of the tiles and textures made from it. Sixteen bits a channel decode
// to 8.
int decodedBytesPerPixel(QImage::Format format);

// The part of the image inside rect, in QImage::Format_RGBA8888; null when the image is null or
// the rectangle misses it.
QImage cropTile(const QImage& image, const QRect& rect);

} // namespace hl
