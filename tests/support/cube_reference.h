#pragma once

// The cube-face mapping and the bilinear resampling written out plainly, pixel by pixel, as the
// reference that the QuickTime VR resampler is compared with in tests and benchmarks.

#include <QImage>
#include <QRect>
#include <QSize>

#include <array>

namespace hl::test {

struct ReferenceSample
{
    int face = 0;
    double s = 0.0;
    double t = 0.0;
};

// Direction (x, y, z) of the equirectangular point (u, v), +Y up, image centre towards -Z.
void referenceDirection(double u, double v, double* d);
ReferenceSample referenceCubeSample(double u, double v);
// Direction of the face point at a, b in -1..1 (a to the right, b down), not normalised.
void referenceFaceDirection(int face, double a, double b, double* d);
// The pixels of rect in an equirectangular image of the given size, in Format_RGBA8888.
QImage referenceCubeTile(const std::array<QImage, 6>& faces, QSize size, QRect rect);
// The six size x size faces (Format_RGB32) of a cube seen from the centre of an equirectangular
// image, sampled bilinearly, in the movie's order.
std::array<QImage, 6> facesFromEquirect(const QImage& source, int size);

} // namespace hl::test
