// Start-up: the allocation limit, the icons, the command line, the black background, and the real
// executable's help and version options. Also checks the bundled samples the run command opens.

#include "app/startup.h"
#include "app/startup_erase_filter.h"
#include "sources/qtvr_reader.h"
#include "tests/support/program_environment.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A process environment whose settings store, home and runtime folder lie in a temporary folder.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir& root)
{
    QProcessEnvironment env = hl::test::programEnvironment(root);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QString storePath(const QTemporaryDir& root)
{
    return root.filePath(QStringLiteral("config/Halvora/Halvora.conf"));
}

// A stored QuickTime VR mode makes the main window's constructor save the settings, so a store
// that stays unchanged proves that no main window was built.
bool writeQtvrStore(const QTemporaryDir& root)
{
    if (!QDir().mkpath(QFileInfo(storePath(root)).absolutePath()))
        return false;
    QFile file(storePath(root));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write("[view]\nnavMode=qtvr\n") > 0;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// How much brighter column `x` of `image` is than the columns 12 pixels to either side, as the
// median over the rows [top, bottom): labels and the horizon cross a grid line in a few rows only.
double columnContrast(const QImage& image, int x, int top, int bottom)
{
    std::vector<double> rows;
    for (int y = top; y < bottom; ++y) {
        const double side = (qGray(image.pixel(x - 12, y)) + qGray(image.pixel(x + 12, y))) / 2.0;
        rows.push_back(qGray(image.pixel(x, y)) - side);
    }
    std::nth_element(rows.begin(), rows.begin() + rows.size() / 2, rows.end());
    return rows[rows.size() / 2];
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void allocationLimit_data();
    void allocationLimit();
    void iconCollection_data();
    void iconCollection();
    void windowIconLeavesOut24();
    void commandLine();
    void commandLineFileIsAbsolute();
    void eraseFilterMakesTheBackgroundBlack();
    void helpAndVersionExitBeforeAWindow_data();
    void helpAndVersionExitBeforeAWindow();
    void withoutOptionsAWindowIsBuilt();
    void samplesShowTheSameScene();
    void samplesGridGoesAllRound_data();
    void samplesGridGoesAllRound();
};

void TestStartup::allocationLimit_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("limit");
    QTest::newRow("unset") << false << QByteArray() << 4096;
    QTest::newRow("512") << true << QByteArray("512") << 512;
    QTest::newRow("0") << true << QByteArray("0") << 0;
    QTest::newRow("negative") << true << QByteArray("-64") << 0;
    QTest::newRow("not a number") << true << QByteArray("lots") << 0;
    QTest::newRow("trailing text") << true << QByteArray("512MB") << 0;
    QTest::newRow("empty") << true << QByteArray("") << 0;
}

void TestStartup::allocationLimit()
{
    QFETCH(bool, set);
    QFETCH(QByteArray, value);
    QFETCH(int, limit);
    if (set)
        qputenv("HL_IMAGE_ALLOC_MB", value);
    else
        qunsetenv("HL_IMAGE_ALLOC_MB");
    QCOMPARE(hl::imageAllocationLimitMb(), limit);
    qunsetenv("HL_IMAGE_ALLOC_MB");
}

void TestStartup::iconCollection_data()
{
    QTest::addColumn<int>("size");
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        QTest::addRow("%d", size) << size;
}

void TestStartup::iconCollection()
{
    QFETCH(int, size);
    const QImage image(QStringLiteral(":/icons/icon_%1.png").arg(size));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // The artwork is opaque in the middle and transparent in the corners.
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
}

void TestStartup::windowIconLeavesOut24()
{
    const QList<QSize> sizes = hl::startupWindowIcon().availableSizes();
    const QList<QSize> expected { QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64),
        QSize(128, 128), QSize(256, 256) };
    QCOMPARE(sizes, expected);
}

void TestStartup::commandLine()
{
    QCommandLineParser parser;
    hl::setupCommandLine(parser);
    QVERIFY(parser.parse({ "halvora", "first.jpg", "second.jpg" }));
    QCOMPARE(parser.positionalArguments(), QStringList({ "first.jpg", "second.jpg" }));
    const QString help = parser.helpText();
    QVERIFY(help.contains(QLatin1String("360 equirectangular panorama viewer")));
    QVERIFY(help.contains(QLatin1String("Panorama image to open.")));
    QVERIFY(help.contains(QLatin1String("--version")));
    QVERIFY(help.contains(QLatin1String("[options] file")));

    QCommandLineParser unknown;
    hl::setupCommandLine(unknown);
    QVERIFY(!unknown.parse({ "halvora", "--fast" }));
}

void TestStartup::commandLineFileIsAbsolute()
{
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    const QString relative = hl::commandLineFile({ "sub/../pano.jpg", "ignored.jpg" });
    const QString absolute = hl::commandLineFile({ "/somewhere/else.jpg" });
    QDir::setCurrent(previous);

    QCOMPARE(relative, QDir(folder.path()).absoluteFilePath(QStringLiteral("pano.jpg")));
    QCOMPARE(absolute, QStringLiteral("/somewhere/else.jpg"));
    QVERIFY(hl::commandLineFile({}).isEmpty());
}

void TestStartup::eraseFilterMakesTheBackgroundBlack()
{
    QWidget window;
    QVERIFY(window.palette().color(QPalette::Window) != QColor(Qt::black));
    hl::StartupEraseFilter filter;
    filter.setWindow(&window);
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::black));

    // Outside Windows the platform's native events are left alone.
    qintptr result = 7;
    QVERIFY(!filter.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), nullptr, &result));
    QCOMPARE(result, qintptr(7));
}

void TestStartup::helpAndVersionExitBeforeAWindow_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("help") << "--help"
                          << "360 equirectangular panorama viewer";
    QTest::newRow("version") << "--version"
                             << "Halvora 1.1.2";
}

void TestStartup::helpAndVersionExitBeforeAWindow()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(writeQtvrStore(root));
    const QByteArray before = readAll(storePath(root));

    QProcess process;
    process.setProcessEnvironment(isolatedEnvironment(root));
    process.start(QStringLiteral(HL_EXECUTABLE), { option, QStringLiteral("pano.jpg") });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(output.contains(expected), qPrintable(output));
    QCOMPARE(readAll(storePath(root)), before);
}

// The counterpart of the test above: the same store does change once a window is built.
void TestStartup::withoutOptionsAWindowIsBuilt()
{
    QTemporaryDir root;
    QVERIFY(writeQtvrStore(root));
    const QByteArray before = readAll(storePath(root));

    // On the test's X server: the offscreen platform offers no OpenGL, and Qt's composition of
    // the view's window then crashes the program at its first frame, racing the kill below.
    QProcess process;
    process.setProcessEnvironment(hl::test::programEnvironment(root));
    process.start(QStringLiteral(HL_EXECUTABLE), QStringList());
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(readAll(storePath(root)).contains("defaultFov"), 60000);
    QVERIFY(readAll(storePath(root)) != before);
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    QVERIFY(process.waitForFinished());
}

void TestStartup::samplesShowTheSameScene()
{
    const QDir samples(QStringLiteral(HL_SAMPLES_DIR));
    const QString imagePath = samples.filePath(QStringLiteral("halvora-sample.jpg"));
    const QString moviePath = samples.filePath(QStringLiteral("halvora-sample.mov"));
    QCOMPARE(QImageReader(imagePath).size(), QSize(4096, 2048));

    hl::QtvrPano pano;
    QCOMPARE(hl::readQtvrPano(moviePath, &pano), hl::QtvrResult::Ok);
    QCOMPARE(hl::qtvrEquirectSize(pano), QSize(4096, 2048));

    // Tiles resampled from the movie's cube match the image where they are: ahead, on the
    // horizon at the sides and behind, and near both poles.
    const QImage scene = QImage(imagePath).convertToFormat(QImage::Format_RGB32);
    auto cache = std::make_shared<hl::QtvrFaceCache>();
    QCOMPARE(cache->open(moviePath), hl::QtvrResult::Ok);
    const auto faces = [cache](int index) { return cache->face(index); };
    const QList<QRect> rects { QRect(1984, 960, 128, 128), QRect(960, 900, 128, 128),
        QRect(3008, 1000, 128, 128), QRect(0, 980, 128, 128), QRect(1500, 40, 128, 128),
        QRect(2500, 1880, 128, 128) };
    for (const QRect& rect : rects) {
        const QImage tile = hl::buildQtvrTile(faces, QSize(4096, 2048), rect);
        QVERIFY(!tile.isNull());
        const double difference
            = meanDifference(tile.convertToFormat(QImage::Format_RGB32), scene.copy(rect));
        QVERIFY2(difference < 6.0,
            qPrintable(QStringLiteral("tile at %1,%2 differs by %3")
                           .arg(rect.x())
                           .arg(rect.y())
                           .arg(difference)));
    }
    // The scene itself: sky above the horizon, ground below it.
    const QRgb sky = scene.pixel(100, 300);
    const QRgb ground = scene.pixel(100, 1500);
    QVERIFY(qBlue(sky) > qRed(sky) + 60);
    QVERIFY(qGreen(ground) > qBlue(ground) + 20);
}

void TestStartup::samplesGridGoesAllRound_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // Rows of the image. Within 5 degrees of a pole the spokes grow thinner than a pixel of the
    // movie's cube, which then shows them only faintly, east and west alike.
    for (const char* file : { "halvora-sample.jpg", "halvora-sample.mov" }) {
        QTest::addRow("%s, around the zenith", file) << file << 60 << 400;
        QTest::addRow("%s, between the poles", file) << file << 400 << 1648;
        QTest::addRow("%s, around the nadir", file) << file << 1648 << 1988;
    }
}

// The meridians every 15 degrees of yaw: those east of the seam (yaw above 180) must stand as
// bright as their twins half a turn away, on the way to the poles too, where they are the spokes.
void TestStartup::samplesGridGoesAllRound()
{
    QFETCH(QString, file);
    QFETCH(int, top);
    QFETCH(int, bottom);

    constexpr int kWidth = 4096;
    constexpr int kMargin = 16;
    const QString path = QDir(QStringLiteral(HL_SAMPLES_DIR)).filePath(file);
    QImage image;
    std::shared_ptr<hl::QtvrFaceCache> cache;
    if (file.endsWith(QStringLiteral(".jpg"))) {
        image = QImage(path).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(kWidth, 2048));
    } else {
        cache = std::make_shared<hl::QtvrFaceCache>();
        QCOMPARE(cache->open(path), hl::QtvrResult::Ok);
    }
    // The column where the line of a yaw falls, and the image it is read from: for the movie, a
    // strip around it resampled from the cube.
    const auto contrastAt = [&](int lon) {
        const double x = std::fmod(kWidth * (0.5 - lon / 360.0) + kWidth, double(kWidth));
        const int column = int(x);
        if (cache) {
            const auto faces = [cache](int index) { return cache->face(index); };
            const QRect strip(column - kMargin, top, 2 * kMargin + 1, bottom - top);
            const QImage tile = hl::buildQtvrTile(faces, QSize(kWidth, 2048), strip)
                                    .convertToFormat(QImage::Format_RGB32);
            return tile.isNull() ? -1000.0 : columnContrast(tile, kMargin, 0, tile.height());
        }
        return columnContrast(image, column, top, bottom);
    };
    for (const int lon : { 15, 90, 165 }) {
        const double west = contrastAt(lon);
        const double east = contrastAt(lon + 180);
        const QString figures
            = QStringLiteral("yaw %1: %2, yaw %3: %4").arg(lon).arg(west).arg(lon + 180).arg(east);
        QVERIFY2(west > 15, qPrintable(figures));
        QVERIFY2(east > 0.8 * west && east < west / 0.8, qPrintable(figures));
    }
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
