// Draws the bundled sample scene and writes it twice into the folder given on the command line:
// as a 4096 x 2048 equirectangular JPEG and as a cubic QuickTime VR movie of the same scene.
// Run at build time for the README's run command.

#include "tests/support/qtvr_writer.h"

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 2048;
constexpr int kFaceSize = 1024;
constexpr double kPi = 3.14159265358979323846;

double xForYaw(double yawDeg)
{
    // Yaw 0 is the image's centre and increasing yaw turns towards its left.
    return kWidth * (0.5 - yawDeg / 360.0);
}

double yForPitch(double pitchDeg)
{
    return kHeight * (0.5 - pitchDeg / 180.0);
}

void drawLabel(QPainter& p, const QString& text, double x, double y, int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF box(x - metrics.horizontalAdvance(text) / 2 - pixelSize * 0.2,
        y - metrics.ascent() / 2 - metrics.descent() - pixelSize * 0.1,
        metrics.horizontalAdvance(text) + pixelSize * 0.4, metrics.height() + pixelSize * 0.2);
    // Drawn again one width to each side, so that a label on the seam shows whole.
    for (double shift : { -double(kWidth), 0.0, double(kWidth) }) {
        const QRectF shifted = box.translated(shift, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawRoundedRect(shifted, pixelSize * 0.2, pixelSize * 0.2);
        p.setPen(Qt::white);
        p.drawText(shifted, Qt::AlignCenter, text);
    }
}

QImage drawScene()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const double horizon = yForPitch(0);
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor(18, 52, 130));
    sky.setColorAt(0.7, QColor(70, 140, 220));
    sky.setColorAt(1, QColor(175, 215, 245));
    p.fillRect(QRectF(0, 0, kWidth, horizon), sky);
    QLinearGradient ground(0, horizon, 0, kHeight);
    ground.setColorAt(0, QColor(110, 150, 70));
    ground.setColorAt(0.4, QColor(80, 110, 50));
    ground.setColorAt(1, QColor(70, 55, 35));
    p.fillRect(QRectF(0, horizon, kWidth, kHeight - horizon), ground);

    for (int lat = -75; lat <= 75; lat += 15) {
        const bool major = lat % 45 == 0;
        p.setPen(QPen(QColor(255, 255, 255, major ? 150 : 80), major ? 4 : 2));
        p.drawLine(QPointF(0, yForPitch(lat)), QPointF(kWidth, yForPitch(lat)));
    }
    for (int lon = 0; lon < 360; lon += 15) {
        const bool major = lon % 45 == 0;
        p.setPen(QPen(QColor(255, 255, 255, major ? 150 : 80), major ? 4 : 2));
        p.drawLine(QPointF(xForYaw(lon), 0), QPointF(xForYaw(lon), kHeight));
    }
    p.setPen(QPen(QColor(255, 235, 150), 8));
    p.drawLine(QPointF(0, horizon), QPointF(kWidth, horizon));

    const char* compass[] = { "N", "NW", "W", "SW", "S", "SE", "E", "NE" };
    for (int i = 0; i < 8; ++i) {
        const double x = std::fmod(xForYaw(i * 45.0) + kWidth, double(kWidth));
        drawLabel(p, QString::fromLatin1(compass[i]), x, horizon - 110, i % 2 ? 80 : 140);
    }
    for (int lat = -60; lat <= 60; lat += 30) {
        if (lat == 0)
            continue;
        const QString text = QStringLiteral("%1%2\u00b0").arg(lat > 0 ? "+" : "").arg(lat);
        for (int lon = 0; lon < 360; lon += 90)
            drawLabel(p, text, std::fmod(xForYaw(lon + 22.5) + kWidth, double(kWidth)),
                yForPitch(lat), 48);
    }
    p.end();
    return image;
}

QRgb sampleBilinear(const QImage& image, double x, double y)
{
    const int w = image.width();
    const int h = image.height();
    x -= 0.5;
    y = std::clamp(y - 0.5, 0.0, h - 1.0);
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const double ax = x - fx;
    const double ay = y - fy;
    const int x0 = (int(fx) % w + w) % w;
    const int x1 = (x0 + 1) % w;
    const int y0 = int(fy);
    const int y1 = std::min(y0 + 1, h - 1);
    const QRgb p00 = image.pixel(x0, y0), p10 = image.pixel(x1, y0);
    const QRgb p01 = image.pixel(x0, y1), p11 = image.pixel(x1, y1);
    auto mix = [&](int (*channel)(QRgb)) {
        const double top = channel(p00) + (channel(p10) - channel(p00)) * ax;
        const double bottom = channel(p01) + (channel(p11) - channel(p01)) * ax;
        return int(std::lround(top + (bottom - top) * ay));
    };
    return qRgb(mix(qRed), mix(qGreen), mix(qBlue));
}

// The six faces in the movie's order (front, right, back, left, up, down), each given by its
// normal, right and down axes in the view's frame: +Y up, the image centre straight ahead at -Z.
std::array<QImage, 6> cubeFaces(const QImage& scene)
{
    struct Axes
    {
        double n[3], r[3], d[3];
    };
    const Axes axes[6] = {
        { { 0, 0, -1 }, { 1, 0, 0 }, { 0, -1, 0 } },
        { { 1, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } },
        { { 0, 0, 1 }, { -1, 0, 0 }, { 0, -1, 0 } },
        { { -1, 0, 0 }, { 0, 0, -1 }, { 0, -1, 0 } },
        { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, -1 } },
        { { 0, -1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } },
    };
    std::array<QImage, 6> faces;
    for (int f = 0; f < 6; ++f) {
        QImage face(kFaceSize, kFaceSize, QImage::Format_RGB32);
        const Axes& a = axes[f];
        for (int row = 0; row < kFaceSize; ++row) {
            auto* line = reinterpret_cast<QRgb*>(face.scanLine(row));
            const double t = 2.0 * (row + 0.5) / kFaceSize - 1.0;
            for (int col = 0; col < kFaceSize; ++col) {
                const double s = 2.0 * (col + 0.5) / kFaceSize - 1.0;
                double d[3];
                for (int k = 0; k < 3; ++k)
                    d[k] = a.n[k] + s * a.r[k] + t * a.d[k];
                const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                const double lon = std::atan2(d[0], -d[2]);
                const double lat = std::asin(d[1] / len);
                const double u = lon / (2 * kPi) + 0.5;
                const double v = 0.5 - lat / kPi;
                line[col] = sampleBilinear(scene, u * kWidth, v * kHeight);
            }
        }
        faces[f] = face;
    }
    return faces;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    const QImage scene = drawScene();
    if (!scene.save(out.filePath(QStringLiteral("halvora-sample.jpg")), "JPEG", 90)) {
        std::fprintf(stderr, "cannot write the equirectangular sample\n");
        return 1;
    }
    if (!hl::test::writeCubicMovie(
            out.filePath(QStringLiteral("halvora-sample.mov")), cubeFaces(scene), 2)) {
        std::fprintf(stderr, "cannot write the QuickTime VR sample\n");
        return 1;
    }
    return 0;
}
