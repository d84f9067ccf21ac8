#pragma once

// Cube-face test images whose colours tell the face and the quadrant, so that tests can check
// which face a direction reached and how that face is oriented.

#include <QColor>
#include <QImage>

#include <array>

namespace hl::test {

// Quadrant 0 top left, 1 top right, 2 bottom left, 3 bottom right.
QColor faceQuadrantColor(int face, int quadrant);
// Six size x size faces in Format_RGB32, each split into four flat quadrants.
std::array<QImage, 6> makeFaceImages(int size);

} // namespace hl::test
