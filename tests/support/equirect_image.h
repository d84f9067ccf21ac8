#pragma once

// Equirectangular test images whose pixel colours encode their own direction on the sphere:
// red, green and blue are the x, y and z of the unit direction mapped from [-1, 1] to [0, 255],
// in the view's frame (+Y up, image centre towards -Z, the image's right half towards +X).
// The colours run smoothly everywhere, so filtering and tile seams leave them readable, and a
// rendered pixel tells which direction of the panorama it shows.

#include <QColor>
#include <QImage>
#include <QVector3D>

namespace hl::test {

// Unit direction of the image point (u, v), u = 0 at the left edge, v = 0 at the top edge.
QVector3D equirectDirection(double u, double v);
// Unit direction the camera looks along for (yaw, pitch) in degrees.
QVector3D viewDirection(double yawDegrees, double pitchDegrees);

QColor directionColor(const QVector3D& direction);
// The direction a colour stands for, normalised; null for black.
QVector3D colorDirection(const QColor& color);
// Angle in degrees between two directions.
double angleBetween(const QVector3D& a, const QVector3D& b);

// A width x height image in Format_RGB32 coloured by direction. With labels, lines every 30
// degrees and upright text at the front, sides, back and poles make orientation and mirroring
// visible to a human eye (the colour encoding is then lost under the marks).
QImage makeEquirectImage(int width, int height, bool labels = false);

} // namespace hl::test
