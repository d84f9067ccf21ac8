/*
 * Maps points of an equirectangular image to cube faces and back, and resamples images both ways
 * with bilinear filtering. Three tables of face axes drive both mappings: referenceCubeSample
 * projects a direction onto them and referenceFaceDirection adds them up into a direction, so an
 * edited row changes both. referenceCubeTile builds on the first mapping, facesFromEquirect on the
 * second.
 */
#include "tests/support/cube_reference.h"

#include <algorithm>
#include <cmath>

namespace hl::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rows run front, right, back, left, up, down. A face point is normal + a * right + b * down,
// which needs each row's three vectors to be perpendicular and of unit length.
const double kNormal[6][3]
    = { { 0, 0, -1 }, { 1, 0, 0 }, { 0, 0, 1 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 } };
const double kRight[6][3]
    = { { 1, 0, 0 }, { 0, 0, 1 }, { -1, 0, 0 }, { 0, 0, -1 }, { 1, 0, 0 }, { 1, 0, 0 } };
// The up face's lower edge and the down face's upper edge both border the front face, hence the
// opposite Z signs in the last two rows.
const double kDown[6][3]
    = { { 0, -1, 0 }, { 0, -1, 0 }, { 0, -1, 0 }, { 0, -1, 0 }, { 0, 0, -1 }, { 0, 0, 1 } };

double dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

void referenceDirection(double u, double v, double* d)
{
    const double lambda = (u - 0.5) * 2.0 * kPi;
    const double phi = (0.5 - v) * kPi;
    d[0] = std::sin(lambda) * std::cos(phi);
    d[1] = std::sin(phi);
    d[2] = -std::cos(lambda) * std::cos(phi);
}

ReferenceSample referenceCubeSample(double u, double v)
{
    double d[3];
    referenceDirection(u, v, d);
    // Lower than any dot product of unit vectors can be; on a tie the strict comparison keeps the
    // lower face number.
    double best = -2;
    int face = 0;
    for (int f = 0; f < 6; ++f) {
        if (dot3(kNormal[f], d) > best) {
            best = dot3(kNormal[f], d);
            face = f;
        }
    }
    // Dividing by the largest component moves the direction onto the face plane, where the face
    // spans -1..1. A direction along (1, 0, -2) lands on face 0 with s = 0.5 + 0.5 * 1 / 2 = 0.75
    // and t = 0.5.
    const double m = std::max(best, 1e-9);
    const double s = std::clamp(0.5 + 0.5 * dot3(kRight[face], d) / m, 0.0, 1.0);
    const double t = std::clamp(0.5 + 0.5 * dot3(kDown[face], d) / m, 0.0, 1.0);
    return { face, s, t };
}

void referenceFaceDirection(int face, double a, double b, double* d)
{
    for (int k = 0; k < 3; ++k)
        d[k] = kNormal[face][k] + a * kRight[face][k] + b * kDown[face][k];
}

QImage referenceCubeTile(const std::array<QImage, 6>& faces, QSize size, QRect rect)
{
    // Cuts only what hangs over the right and bottom: 512 columns from x = 768 in a width of 1000
    // become 232.
    const int w = std::min(size.width() - rect.x(), rect.width());
    const int h = std::min(size.height() - rect.y(), rect.height());
    QImage out(w, h, QImage::Format_RGBA8888);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const ReferenceSample c = referenceCubeSample(
                (rect.x() + i + 0.5) / size.width(), (rect.y() + j + 0.5) / size.height());
            const QImage& face = faces[c.face];
            uchar* px = out.scanLine(j) + 4 * i;
            if (face.isNull()) {
                px[0] = px[1] = px[2] = 0;
                px[3] = 255;
                continue;
            }
            const int fw = face.width();
            const int fh = face.height();
            // Converts to pixel indices, with centres at whole numbers: s = 0.5 on a 4 pixel wide
            // face gives 1.5, an even mix of columns 1 and 2. At the edges the clamps repeat the
            // border pixel instead of reading the neighbouring face.
            const double fx = c.s * fw - 0.5;
            const double fy = c.t * fh - 0.5;
            const int x0 = std::clamp(int(std::floor(fx)), 0, fw - 1);
            const int y0 = std::clamp(int(std::floor(fy)), 0, fh - 1);
            const int x1 = std::min(x0 + 1, fw - 1);
            const int y1 = std::min(y0 + 1, fh - 1);
            const double wx = std::clamp(fx - x0, 0.0, 1.0);
            const double wy = std::clamp(fy - y0, 0.0, 1.0);
            const QRgb p[4] = { face.pixel(x0, y0), face.pixel(x1, y0), face.pixel(x0, y1),
                face.pixel(x1, y1) };
            for (int k = 0; k < 3; ++k) {
                const int shift = 16 - 8 * k;
                auto ch = [&](int n) { return double((p[n] >> shift) & 0xff); };
                const double top = ch(0) + (ch(1) - ch(0)) * wx;
                const double bottom = ch(2) + (ch(3) - ch(2)) * wx;
                px[k] = uchar(std::clamp(std::round(top + (bottom - top) * wy), 0.0, 255.0));
            }
            px[3] = 255;
        }
    }
    return out;
}

std::array<QImage, 6> facesFromEquirect(const QImage& source, int size)
{
    std::array<QImage, 6> faces;
    for (int f = 0; f < 6; ++f) {
        QImage face(size, size, QImage::Format_RGB32);
        for (int y = 0; y < size; ++y) {
            auto* line = reinterpret_cast<QRgb*>(face.scanLine(y));
            for (int x = 0; x < size; ++x) {
                const double a = 2.0 * (x + 0.5) / size - 1.0;
                const double b = 2.0 * (y + 0.5) / size - 1.0;
                double d[3];
                referenceFaceDirection(f, a, b, d);
                // Both angles depend only on ratios, so the direction need not be normalised.
                const double lambda = std::atan2(d[0], -d[2]);
                const double phi = std::atan2(d[1], std::hypot(d[0], d[2]));
                const double sx = (lambda / (2 * kPi) + 0.5) * source.width() - 0.5;
                const double sy = (0.5 - phi / kPi) * source.height() - 0.5;
                const int x0 = int(std::floor(sx));
                const int y0 = std::clamp(int(std::floor(sy)), 0, source.height() - 1);
                const int y1 = std::min(y0 + 1, source.height() - 1);
                const double wx = sx - x0;
                const double wy = std::clamp(sy - y0, 0.0, 1.0);
                const int w = source.width();
                // Columns wrap, because the left and right image edges meet: x0 can be -1 and x0 +
                // 1 can equal w. A C++ remainder keeps the sign, so w is added before the second %
                // to turn -1 into w - 1. Rows are clamped at the poles instead.
                const QRgb p[4] = { source.pixel((x0 % w + w) % w, y0),
                    source.pixel(((x0 + 1) % w + w) % w, y0), source.pixel((x0 % w + w) % w, y1),
                    source.pixel(((x0 + 1) % w + w) % w, y1) };
                int rgb[3];
                for (int k = 0; k < 3; ++k) {
                    const int shift = 16 - 8 * k;
                    auto ch = [&](int n) { return double((p[n] >> shift) & 0xff); };
                    const double top = ch(0) + (ch(1) - ch(0)) * wx;
                    const double bottom = ch(2) + (ch(3) - ch(2)) * wx;
                    rgb[k] = int(std::lround(top + (bottom - top) * wy));
                }
                line[x] = qRgb(rgb[0], rgb[1], rgb[2]);
            }
        }
        faces[f] = face;
    }
    return faces;
}

} // namespace hl::test
