// Draws the bundled sample scene and writes it twice into the folder given on the command line:
// as a 4096 x 2048 equirectangular JPEG and as a cubic QuickTime VR movie of the same scene.
// Run at build time for the README's run command.

#include "tests/support/cube_reference.h"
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

#include <cmath>
#include <cstdio>

namespace {

constexpr int kWidth = 4096;
constexpr int kHeight = 2048;
// A cube face spans 90 degrees, a quarter of the width, so 1024 matches the scene's resolution
// along the horizon.
constexpr int kFaceSize = 1024;

double xForYaw(double yawDeg)
{
    // Yaw 0 is the image's centre and increasing yaw turns towards its left.
    return kWidth * (0.5 - yawDeg / 360.0);
}

// The same place inside the image: yaws beyond 180 would fall off its left edge.
double wrappedXForYaw(double yawDeg)
{
    // Yaw 270 lies at -1024 and is brought to 3072; yaw 90 stays at 1024, and yaw 180 lands on the
    // left edge at 0.
    return std::fmod(xForYaw(yawDeg) + kWidth, double(kWidth));
}

// Everything near the seam is drawn again one width to each side, so that it shows whole.
constexpr double kSeamShifts[] = { -double(kWidth), 0.0, double(kWidth) };

double yForPitch(double pitchDeg)
{
    // Pitch 90 is the top row, 0 the middle at 1024 and -90 the bottom edge.
    return kHeight * (0.5 - pitchDeg / 180.0);
}

// Draws the text in a dark rounded box centred on x and half a descent above y, with padding that
// scales with the font size.
void drawLabel(QPainter& p, const QString& text, double x, double y, int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels, not points, so that the screen's resolution has no influence on the image.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const QRectF box(x - metrics.horizontalAdvance(text) / 2 - pixelSize * 0.2,
        y - metrics.ascent() / 2 - metrics.descent() - pixelSize * 0.1,
        metrics.horizontalAdvance(text) + pixelSize * 0.4, metrics.height() + pixelSize * 0.2);
    for (double shift : kSeamShifts) {
        // A label at x = 0 shows its right half here, and the copy shifted by 4096 supplies its
        // left half at the other edge.
        const QRectF shifted = box.translated(shift, 0);
        // The pen is cleared each round because the white text pen of the round before would
        // outline the box.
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
        // Multiples of 45 get the stronger line; the remainder is 0 for negative ones too.
        const bool major = lat % 45 == 0;
        p.setPen(QPen(QColor(255, 255, 255, major ? 150 : 80), major ? 4 : 2));
        p.drawLine(QPointF(0, yForPitch(lat)), QPointF(kWidth, yForPitch(lat)));
    }
    for (int lon = 0; lon < 360; lon += 15) {
        const bool major = lon % 45 == 0;
        p.setPen(QPen(QColor(255, 255, 255, major ? 150 : 80), major ? 4 : 2));
        for (double shift : kSeamShifts) {
            const double x = wrappedXForYaw(lon) + shift;
            p.drawLine(QPointF(x, 0), QPointF(x, kHeight));
        }
    }
    // Drawn after the grid so that it covers the thinner line at pitch 0.
    p.setPen(QPen(QColor(255, 235, 150), 8));
    p.drawLine(QPointF(0, horizon), QPointF(kWidth, horizon));

    // Listed by increasing yaw, which runs leftwards in the image: N is at x = 2048, NW at 1536
    // and S on the seam.
    const char* compass[] = { "N", "NW", "W", "SW", "S", "SE", "E", "NE" };
    for (int i = 0; i < 8; ++i) {
        drawLabel(p, QString::fromLatin1(compass[i]), wrappedXForYaw(i * 45.0), horizon - 110,
            i % 2 ? 80 : 140);
    }
    for (int lat = -60; lat <= 60; lat += 30) {
        if (lat == 0)
            continue;
        // The plus sign is added by hand, since arg writes a sign only for negative numbers.
        const QString text = QStringLiteral("%1%2\u00b0").arg(lat > 0 ? "+" : "").arg(lat);
        for (int lon = 0; lon < 360; lon += 90)
            drawLabel(p, text, wrappedXForYaw(lon + 22.5), yForPitch(lat), 48);
    }
    p.end();
    return image;
}

} // namespace

// Exits with 2 when the folder argument is absent and 1 when a step fails. The JPEG is written
// first, so it stays behind if the movie fails.
int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, so it comes ahead of drawScene.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder along with any absent parents, because saving an image does not.
    if (!out.mkpath(QStringLiteral(".")))
        return 1;

    // Drawn once and used for both outputs, so the two samples show the same scene.
    const QImage scene = drawScene();
    if (!scene.save(out.filePath(QStringLiteral("halvora-sample.jpg")), "JPEG", 90)) {
        std::fprintf(stderr, "cannot write the equirectangular sample\n");
        return 1;
    }
    if (!hl::test::writeCubicMovie(out.filePath(QStringLiteral("halvora-sample.mov")),
            hl::test::facesFromEquirect(scene, kFaceSize), 2)) {
        std::fprintf(stderr, "cannot write the QuickTime VR sample\n");
        return 1;
    }
    return 0;
}
