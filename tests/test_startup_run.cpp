// Starts the real executable under the X server with the bundled sample and reads the screen
// back until the window shows the panorama: sky above the horizon, ground below it.

#include "tests/support/program_environment.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct SceneSeen
{
    int sky = 0;
    int ground = 0;
    double skyY = 0;
    double groundY = 0;
};

// Counts the sample's sky-blue and grass-green pixels on a coarse grid of the screen.
SceneSeen look(const QImage& screen)
{
    SceneSeen seen;
    for (int y = 0; y < screen.height(); y += 8) {
        for (int x = 0; x < screen.width(); x += 8) {
            const QRgb p = screen.pixel(x, y);
            if (qBlue(p) > 150 && qBlue(p) > qRed(p) + 60) {
                ++seen.sky;
                seen.skyY += y;
            } else if (qGreen(p) > 70 && qGreen(p) > qRed(p) + 15 && qGreen(p) > qBlue(p) + 25) {
                ++seen.ground;
                seen.groundY += y;
            }
        }
    }
    if (seen.sky)
        seen.skyY /= seen.sky;
    if (seen.ground)
        seen.groundY /= seen.ground;
    return seen;
}

} // namespace

class TestStartupRun : public QObject
{
    Q_OBJECT

private slots:
    void showsTheSamplePanorama();
};

void TestStartupRun::showsTheSamplePanorama()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const SceneSeen before = look(screen->grabWindow(0).toImage());
    QVERIFY2(before.sky + before.ground < 50, "the screen already shows a scene");

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QProcess process;
    process.setProcessEnvironment(hl::test::programEnvironment(root));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(HL_EXECUTABLE),
        { QStringLiteral(HL_SAMPLES_DIR) + QStringLiteral("/halvora-sample.jpg") });
    QVERIFY(process.waitForStarted());

    SceneSeen seen;
    QDeadlineTimer deadline(90000);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        seen = look(screen->grabWindow(0).toImage());
        // The default 1024 x 640 window looks straight at the horizon: about half sky, half
        // ground, once every tile has arrived.
        if (seen.sky > 2500 && seen.ground > 2500)
            break;
        QTest::qWait(250);
    }
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished();
    QVERIFY2(running, "the viewer ended by itself");
    QVERIFY2(seen.sky > 2500 && seen.ground > 2500,
        qPrintable(QStringLiteral("sky %1, ground %2").arg(seen.sky).arg(seen.ground)));
    QVERIFY(seen.skyY < seen.groundY);
}

QTEST_MAIN(TestStartupRun)
#include "test_startup_run.moc"
