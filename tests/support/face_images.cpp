#include "tests/support/face_images.h"

#include <QPainter>

namespace hl::test {

QColor faceQuadrantColor(int face, int quadrant)
{
    // Red tells the face, green the quadrant, blue both, with steps wide enough to survive JPEG.
    return QColor(20 + 40 * face, 30 + 60 * quadrant, 230 - 20 * face - 30 * quadrant);
}

std::array<QImage, 6> makeFaceImages(int size)
{
    std::array<QImage, 6> faces;
    const int half = size / 2;
    for (int f = 0; f < 6; ++f) {
        QImage face(size, size, QImage::Format_RGB32);
        QPainter painter(&face);
        painter.fillRect(0, 0, half, half, faceQuadrantColor(f, 0));
        painter.fillRect(half, 0, size - half, half, faceQuadrantColor(f, 1));
        painter.fillRect(0, half, half, size - half, faceQuadrantColor(f, 2));
        painter.fillRect(half, half, size - half, size - half, faceQuadrantColor(f, 3));
        painter.end();
        faces[f] = face;
    }
    return faces;
}

} // namespace hl::test
