#pragma once

#include <QImage>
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

// Whether `images` 32-bit images of `pixels` pixels each together exceed the image reader's
// allocation limit; never when no limit is set. Tiles are read one clip at a time and the six
// faces of a movie decode at once, so single reads alone do not keep a panorama within it.
// Any product of two non-negative ints is a valid `pixels`: the test cannot overflow.
bool exceedsAllocationLimit(qint64 pixels, int images = 1);

// The part of the image inside rect, in QImage::Format_RGBA8888; null when the image is null or
// the rectangle misses it.
QImage cropTile(const QImage& image, const QRect& rect);

} // namespace hl
