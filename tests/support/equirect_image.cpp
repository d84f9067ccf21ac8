/*
 * Converts between image points, view angles, unit directions and colours, and paints a test image
 * from them. makeEquirectImage colours each pixel through equirectDirection and directionColor; a
 * caller can turn a rendered pixel back into a direction with colorDirection and measure how far
 * it is off with angleBetween. Eight bits per component make that round trip approximate.
 */
#include "tests/support/equirect_image.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace hl::test {

namespace {

int encodeComponent(float c)
{
    // Maps -1 to 0, 0 to 128 and 1 to 255. As 128 decodes to about 0.004, a zero component does
    // not come back exactly.
    return std::clamp(int(std::lround((c + 1.0f) * 127.5f)), 0, 255);
}

float decodeComponent(int c)
{
    return float(c) / 127.5f - 1.0f;
}

void drawLabel(QPainter& painter, double u, double v, int width, int height, const QString& text)
{
    const QRectF box(
        u * width - width * 0.06, v * height - height * 0.04, width * 0.12, height * 0.08);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QVector3D equirectDirection(double u, double v)
{
    const double lambda = (u - 0.5) * 2.0 * M_PI;
    const double phi = (0.5 - v) * M_PI;
    return QVector3D(float(std::sin(lambda) * std::cos(phi)), float(std::sin(phi)),
        float(-std::cos(lambda) * std::cos(phi)));
}

QVector3D viewDirection(double yawDegrees, double pitchDegrees)
{
    const double yaw = yawDegrees * M_PI / 180.0;
    const double pitch = pitchDegrees * M_PI / 180.0;
    // Positive yaw turns left: 90 degrees at pitch 0 gives -X, the image point u = 0.25.
    return QVector3D(float(-std::sin(yaw) * std::cos(pitch)), float(std::sin(pitch)),
        float(-std::cos(yaw) * std::cos(pitch)));
}

QColor directionColor(const QVector3D& direction)
{
    return QColor(encodeComponent(direction.x()), encodeComponent(direction.y()),
        encodeComponent(direction.z()));
}

QVector3D colorDirection(const QColor& color)
{
    // Black is free to mean no direction, since a unit vector cannot have all three components
    // near -1.
    if (color.red() == 0 && color.green() == 0 && color.blue() == 0)
        return QVector3D();
    return QVector3D(
        decodeComponent(color.red()), decodeComponent(color.green()), decodeComponent(color.blue()))
        .normalized();
}

double angleBetween(const QVector3D& a, const QVector3D& b)
{
    const double dot = QVector3D::dotProduct(a.normalized(), b.normalized());
    // Rounding can push the dot product just past 1, where acos would return NaN. A null vector
    // gives 0 and so reads as 90 degrees.
    return std::acos(std::clamp(dot, -1.0, 1.0)) * 180.0 / M_PI;
}

QImage makeEquirectImage(int width, int height, bool labels)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const double v = (y + 0.5) / height;
        for (int x = 0; x < width; ++x)
            line[x] = directionColor(equirectDirection((x + 0.5) / width, v)).rgb();
    }
    if (!labels)
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(255, 255, 255), std::max(1.0, width / 2048.0)));
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const double x = degrees / 360.0 * width;
        painter.drawLine(QPointF(x, 0), QPointF(x, height));
    }
    // The poles at 0 and 180 degrees are the image's top and bottom edges and get no line.
    for (int degrees = 30; degrees < 180; degrees += 30) {
        const double y = degrees / 180.0 * height;
        painter.drawLine(QPointF(0, y), QPointF(width, y));
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(8, height / 18));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0));
    drawLabel(painter, 0.5, 0.5, width, height, QStringLiteral("FRONT"));
    drawLabel(painter, 0.25, 0.5, width, height, QStringLiteral("LEFT"));
    drawLabel(painter, 0.75, 0.5, width, height, QStringLiteral("RIGHT"));
    // The back lies on the seam, so this call and the next each paint the half of the word that
    // falls inside the image.
    drawLabel(painter, 0.0, 0.5, width, height, QStringLiteral("BACK"));
    drawLabel(painter, 1.0, 0.5, width, height, QStringLiteral("BACK"));
    drawLabel(painter, 0.5, 1.0 / 6.0, width, height, QStringLiteral("UP"));
    drawLabel(painter, 0.5, 5.0 / 6.0, width, height, QStringLiteral("DOWN"));
    return image;
}

} // namespace hl::test
