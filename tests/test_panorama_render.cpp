// The panorama widget's GPU side on real OpenGL (Mesa llvmpipe under Xvfb): the picture a camera
// shows, culling, the upload budget, texture uploads and the tile fade.

#include "test_panorama_tester.h"

#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <memory>

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

using hl::PanoramaWidget;
using hl::PanoramaWidgetTester;

namespace {

const QSize kViewSize(640, 360);

// The ray through a widget pixel, built from the camera convention alone: forward is the view
// direction, right is forward turned 90 degrees clockwise about +Y, up completes the frame.
QVector3D expectedRay(
    double yawDeg, double pitchDeg, double fovDeg, const QSize& size, double px, double py)
{
    const double yaw = yawDeg * M_PI / 180.0;
    const QVector3D forward = hl::test::viewDirection(yawDeg, pitchDeg);
    const QVector3D right(float(std::cos(yaw)), 0.0f, float(-std::sin(yaw)));
    const QVector3D up = QVector3D::crossProduct(right, forward);
    const double t = std::tan(fovDeg * M_PI / 360.0);
    const double aspect = double(size.width()) / size.height();
    const double x = (2.0 * px / size.width() - 1.0) * t * aspect;
    const double y = (1.0 - 2.0 * py / size.height()) * t;
    return (forward + float(x) * right + float(y) * up).normalized();
}

QVector3D shownDirection(const QImage& frame, int x, int y)
{
    return hl::test::colorDirection(QColor(frame.pixel(x, y)));
}

class GlFunctions
{
public:
    explicit GlFunctions(PanoramaWidget& widget)
        : m_widget(widget)
    {
        m_widget.makeCurrent();
        f = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(widget.context());
    }
    ~GlFunctions() { m_widget.doneCurrent(); }

    QSize levelSize(GLuint texture, int level)
    {
        GLint w = 0;
        GLint h = 0;
        f->glBindTexture(GL_TEXTURE_2D, texture);
        f->glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        f->glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
        return QSize(w, h);
    }
    GLint parameter(GLuint texture, GLenum name)
    {
        GLint value = 0;
        f->glBindTexture(GL_TEXTURE_2D, texture);
        f->glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    QImage levelZero(GLuint texture)
    {
        const QSize size = levelSize(texture, 0);
        QImage image(size, QImage::Format_RGBA8888);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        f->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        return image;
    }

    QOpenGLFunctions_3_3_Core* f = nullptr;

private:
    PanoramaWidget& m_widget;
};

} // namespace

class TestPanoramaRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pictureFollowsCamera_data();
    void pictureFollowsCamera();
    void pictureLandmarks();
    void oneTileIsDrawnInEveryDirection();
    void patchVisibility_data();
    void patchVisibility();
    void debugLogRecordsDrawnTiles();

    void budgetFromEnvironment_data();
    void budgetFromEnvironment();
    void oneTilePerFrameUnderTinyBudget();
    void mipmapVariable_data();
    void mipmapVariable();
    void oversizedTilesScaledPerSide();
    void conversionAndRowLength();
    void redeliveryReplacesContentsOnly();
    void fadeAlphaCurve_data();
    void fadeAlphaCurve();
    void fadesEndForTilesOutOfView();
    void fadingTileBlendsOverBlack();
    void transparentTileBlendsOnlyWhileFading();
    void steadyTilesWithoutAnimation();
    void clearingDeletesTextures();
    void unlinkedProgramStillLoads();

private:
    // A 1024 x 512 panorama in 4 x 2 tiles of 256, opened and fully uploaded.
    bool openTiledPanorama(const hl::ViewSettings& settings);
    // The tiled panorama's eight slots, with its loader stopped: tiles come only from the test.
    void openEmptySlots();

    QTemporaryDir m_dir;
    QString m_tiledPath;
    QString m_smallPath;
    std::unique_ptr<PanoramaWidget> m_widget;
};

void TestPanoramaRender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tiledPath = hl::test::writeEquirectPng(m_dir.path(), "tiled.png", 1024, 512);
    m_smallPath = hl::test::writeEquirectPng(m_dir.path(), "small.png", 512, 256);
    QVERIFY(!m_tiledPath.isEmpty());
    QVERIFY(!m_smallPath.isEmpty());
}

void TestPanoramaRender::init()
{
    m_widget = std::make_unique<PanoramaWidget>();
    QVERIFY(hl::test::showAndInitialize(*m_widget, kViewSize));
}

void TestPanoramaRender::cleanup()
{
    m_widget.reset();
}

bool TestPanoramaRender::openTiledPanorama(const hl::ViewSettings& settings)
{
    PanoramaWidgetTester tester(*m_widget);
    m_widget->setSettings(settings);
    tester.maxTextureSize() = 256;
    if (!hl::test::openAndWait(*m_widget, m_tiledPath))
        return false;
    return tester.grid().columns == 4 && tester.grid().rows == 2 && tester.tilesUploaded() == 8;
}

void TestPanoramaRender::openEmptySlots()
{
    PanoramaWidgetTester tester(*m_widget);
    tester.maxTextureSize() = 256;
    m_widget->openPanorama(m_tiledPath, true);
    tester.loader()->cancel();
    QCOMPARE(tester.tiles().size(), 8);
}

void TestPanoramaRender::pictureFollowsCamera_data()
{
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("fov");

    QTest::newRow("front") << 0.0 << 0.0 << 90.0;
    QTest::newRow("left quarter") << 90.0 << 0.0 << 90.0;
    QTest::newRow("behind, narrow") << 200.0 << 0.0 << 40.0;
    QTest::newRow("up") << 30.0 << 45.0 << 90.0;
    QTest::newRow("down, wide") << 300.0 << -60.0 << 110.0;
    QTest::newRow("near the pole") << 135.0 << 85.0 << 70.0;
}

// Every sampled pixel of the frame shows the direction that the camera convention puts there,
// which also checks the tile seams: a gap shows black, a misplaced tile the wrong colour.
void TestPanoramaRender::pictureFollowsCamera()
{
    QFETCH(double, yaw);
    QFETCH(double, pitch);
    QFETCH(double, fov);
    QVERIFY(openTiledPanorama(hl::test::steadySettings()));

    PanoramaWidgetTester tester(*m_widget);
    tester.camera().setYaw(yaw);
    tester.camera().setPitch(pitch);
    tester.camera().setFov(fov);
    const QImage frame = m_widget->grabFramebuffer();
    QCOMPARE(frame.size(), kViewSize);

    int worst = 0;
    double worstError = 0.0;
    for (int y = 2; y < frame.height(); y += 7) {
        for (int x = 2; x < frame.width(); x += 7) {
            const QVector3D shown = shownDirection(frame, x, y);
            const double error = hl::test::angleBetween(
                shown, expectedRay(yaw, pitch, fov, kViewSize, x + 0.5, y + 0.5));
            if (shown.isNull() || error > 2.0)
                ++worst;
            worstError = std::max(worstError, error);
        }
    }
    QVERIFY2(worst == 0,
        qPrintable(QString("%1 pixels off, worst %2 degrees").arg(worst).arg(worstError)));

    // The centre and points near the four edges agree with screenPointToAngles as well.
    const QList<QPoint> points { { 320, 180 }, { 320, 6 }, { 320, 353 }, { 6, 180 }, { 633, 180 } };
    for (const QPoint& p : points) {
        double pointYaw = 0.0;
        double pointPitch = 0.0;
        tester.screenPointToAngles(p, pointYaw, pointPitch);
        const double error = hl::test::angleBetween(
            shownDirection(frame, p.x(), p.y()), hl::test::viewDirection(pointYaw, pointPitch));
        QVERIFY2(error < 2.0,
            qPrintable(QString("(%1, %2): %3 degrees").arg(p.x()).arg(p.y()).arg(error)));
    }
}

// Named places of the image, checked against the image itself rather than the camera formula.
void TestPanoramaRender::pictureLandmarks()
{
    QVERIFY(openTiledPanorama(hl::test::steadySettings()));
    PanoramaWidgetTester tester(*m_widget);
    auto centreAt = [&](double yaw, double pitch) {
        tester.camera().setYaw(yaw);
        tester.camera().setPitch(pitch);
        const QImage frame = m_widget->grabFramebuffer();
        return shownDirection(frame, frame.width() / 2, frame.height() / 2);
    };
    using hl::test::angleBetween;
    using hl::test::equirectDirection;

    QVERIFY(angleBetween(centreAt(0, 0), equirectDirection(0.5, 0.5)) < 1.5);
    // Increasing yaw turns towards the image's left: yaw 90 centres u = 0.25.
    QVERIFY(angleBetween(centreAt(90, 0), equirectDirection(0.25, 0.5)) < 1.5);
    QVERIFY(angleBetween(centreAt(270, 0), equirectDirection(0.75, 0.5)) < 1.5);
    // Positive pitch looks up: pitch 45 centres v = 0.25.
    QVERIFY(angleBetween(centreAt(0, 45), equirectDirection(0.5, 0.25)) < 1.5);

    // Not mirrored: at yaw 0 the right edge of the view shows the image right of its centre.
    tester.camera().setYaw(0);
    tester.camera().setPitch(0);
    const QImage frame = m_widget->grabFramebuffer();
    QVERIFY(shownDirection(frame, frame.width() - 10, frame.height() / 2).x() > 0.5f);
    QVERIFY(shownDirection(frame, 10, frame.height() / 2).x() < -0.5f);
    QVERIFY(shownDirection(frame, frame.width() / 2, 10).y() > 0.3f);
}

void TestPanoramaRender::oneTileIsDrawnInEveryDirection()
{
    m_widget->setSettings(hl::test::steadySettings());
    QVERIFY(hl::test::openAndWait(*m_widget, m_smallPath));
    PanoramaWidgetTester tester(*m_widget);
    QCOMPARE(tester.mesh().patches.size(), 1);
    QVERIFY(tester.mesh().patches.first().radius > M_PI);

    const QList<QPair<double, double>> directions { { 0, 0 }, { 90, 0 }, { 180, 0 }, { 270, 0 },
        { 45, 80 }, { 225, -80 } };
    for (const auto& [yaw, pitch] : directions) {
        tester.camera().setYaw(yaw);
        tester.camera().setPitch(pitch);
        QVERIFY(tester.patchVisible(tester.mesh().patches.first()));
        const QImage frame = m_widget->grabFramebuffer();
        const double error
            = hl::test::angleBetween(shownDirection(frame, frame.width() / 2, frame.height() / 2),
                hl::test::viewDirection(yaw, pitch));
        QVERIFY2(
            error < 2.0, qPrintable(QString("yaw %1 pitch %2: %3").arg(yaw).arg(pitch).arg(error)));
    }
}

void TestPanoramaRender::patchVisibility_data()
{
    QTest::addColumn<QVector3D>("centre");
    QTest::addColumn<float>("radius");
    QTest::addColumn<bool>("visible");

    QTest::newRow("ahead") << QVector3D(0, 0, -1) << 0.1f << true;
    QTest::newRow("behind, small") << QVector3D(0, 0, 1) << 0.3f << false;
    QTest::newRow("behind, covers the sphere") << QVector3D(0, 0, 1) << 3.2f << true;
    QTest::newRow("overhead, reaching into view") << QVector3D(0, 1, 0) << 0.9f << true;
    QTest::newRow("overhead, small") << QVector3D(0, 1, 0) << 0.2f << false;
    // At fov 90 in 640 x 360 the cone around the view reaches about 1.318 rad from its axis.
    QTest::newRow("side, just inside") << QVector3D(1, 0, 0) << 0.26f << true;
    QTest::newRow("side, just outside") << QVector3D(1, 0, 0) << 0.24f << false;
}

void TestPanoramaRender::patchVisibility()
{
    QFETCH(QVector3D, centre);
    QFETCH(float, radius);
    QFETCH(bool, visible);
    PanoramaWidgetTester tester(*m_widget);
    tester.camera().setFov(90);
    hl::MeshPatch patch;
    patch.centerX = centre.x();
    patch.centerY = centre.y();
    patch.centerZ = centre.z();
    patch.radius = radius;
    QCOMPARE(tester.patchVisible(patch), visible);
}

// HL_TILE_DEBUG is set for this whole program (see main); the log names the patches drawn.
void TestPanoramaRender::debugLogRecordsDrawnTiles()
{
    QVERIFY(openTiledPanorama(hl::test::steadySettings()));
    PanoramaWidgetTester tester(*m_widget);
    tester.camera().setFov(30);
    tester.camera().setYaw(180);
    m_widget->grabFramebuffer();
    tester.camera().setYaw(0);
    m_widget->grabFramebuffer();

    QCOMPARE(PanoramaWidgetTester::tileDebugLogPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/hl_debug.log");
    QFile log(PanoramaWidgetTester::tileDebugLogPath());
    QVERIFY2(log.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(log.fileName()));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    // Looking back, only the outer columns (0 and 3) are drawn; looking ahead, the inner ones.
    QCOMPARE(lines.at(lines.size() - 2),
        QString("mask change: drawn=10011001 mask=0x99 patches=8 tiles=8 ready=8 grid=4x2 "
                "w=640 h=360 fov=30"));
    QCOMPARE(lines.last(),
        QString("mask change: drawn=1100110 mask=0x66 patches=8 tiles=8 ready=8 grid=4x2 "
                "w=640 h=360 fov=30"));

    // The same mask again writes nothing.
    const qint64 size = log.size();
    m_widget->grabFramebuffer();
    QCOMPARE(QFileInfo(log.fileName()).size(), size);
}

void TestPanoramaRender::budgetFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("budget");

    QTest::newRow("fraction") << QByteArray("2.5") << 2.5;
    QTest::newRow("large") << QByteArray("40") << 40.0;
    QTest::newRow("zero") << QByteArray("0") << 8.0;
    QTest::newRow("negative") << QByteArray("-3") << 8.0;
    QTest::newRow("word") << QByteArray("fast") << 8.0;
    QTest::newRow("empty") << QByteArray("") << 8.0;
    QTest::newRow("unset") << QByteArray() << 8.0;
}

void TestPanoramaRender::budgetFromEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(double, budget);
    const QByteArray saved = qgetenv("HL_UPLOAD_BUDGET_MS");
    if (value.isNull())
        qunsetenv("HL_UPLOAD_BUDGET_MS");
    else
        qputenv("HL_UPLOAD_BUDGET_MS", value);
    const double parsed = PanoramaWidgetTester::uploadBudgetFromEnvironment();
    qputenv("HL_UPLOAD_BUDGET_MS", saved);
    QCOMPARE(parsed, budget);
}

// main() sets a budget far below one upload before the first frame of the process.
void TestPanoramaRender::oneTilePerFrameUnderTinyBudget()
{
    m_widget->setSettings(hl::test::steadySettings());
    PanoramaWidgetTester tester(*m_widget);
    openEmptySlots();

    const QImage tile = hl::test::makeEquirectImage(256, 256);
    for (int i = 0; i < 8; ++i)
        tester.deliverTile(i, tile);
    QCOMPARE(tester.pending().size(), 8);

    tester.flushPendingUploads();
    QCOMPARE(tester.tilesUploaded(), 1);
    QCOMPARE(tester.pending().size(), 7);
    tester.flushPendingUploads();
    QCOMPARE(tester.tilesUploaded(), 2);

    // The budget is read once per process: a generous value now changes nothing.
    const QByteArray saved = qgetenv("HL_UPLOAD_BUDGET_MS");
    qputenv("HL_UPLOAD_BUDGET_MS", "100000");
    tester.flushPendingUploads();
    qputenv("HL_UPLOAD_BUDGET_MS", saved);
    QCOMPARE(tester.tilesUploaded(), 3);

    // Each frame that leaves tiles waiting asks for the next one, with no timer running.
    QSignalSpy finished(m_widget.get(), &PanoramaWidget::loadFinished);
    tester.finishLoader(QString());
    QTRY_COMPARE(tester.tilesUploaded(), 8);
    QVERIFY(tester.pending().isEmpty());
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!tester.animationTimer()->isActive());
}

void TestPanoramaRender::mipmapVariable_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("mipmaps");

    QTest::newRow("unset") << QByteArray() << true;
    QTest::newRow("one") << QByteArray("1") << true;
    QTest::newRow("zero") << QByteArray("0") << false;
    QTest::newRow("word") << QByteArray("off") << false;
}

void TestPanoramaRender::mipmapVariable()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, mipmaps);
    m_widget->setSettings(hl::test::steadySettings());
    PanoramaWidgetTester tester(*m_widget);
    m_widget->openPanorama(m_smallPath, true);
    tester.loader()->cancel();

    if (value.isNull())
        qunsetenv("HL_TILE_MIPMAP");
    else
        qputenv("HL_TILE_MIPMAP", value);
    tester.replaceTileTexture(0, hl::test::makeEquirectImage(64, 32));
    qunsetenv("HL_TILE_MIPMAP");

    const GLuint texture = tester.tiles().at(0).texture;
    QVERIFY(texture != 0);
    GlFunctions gl(*m_widget);
    QCOMPARE(gl.levelSize(texture, 0), QSize(64, 32));
    QCOMPARE(gl.parameter(texture, GL_TEXTURE_MAG_FILTER), GLint(GL_LINEAR));
    QCOMPARE(gl.parameter(texture, GL_TEXTURE_WRAP_S), GLint(GL_CLAMP_TO_EDGE));
    QCOMPARE(gl.parameter(texture, GL_TEXTURE_WRAP_T), GLint(GL_CLAMP_TO_EDGE));
    QCOMPARE(gl.parameter(texture, GL_TEXTURE_MIN_FILTER),
        GLint(mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    QCOMPARE(gl.levelSize(texture, 1), mipmaps ? QSize(32, 16) : QSize(0, 0));

    GLfloat anisotropy = 0.0f;
    gl.f->glBindTexture(GL_TEXTURE_2D, texture);
    gl.f->glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
    if (tester.maxAnisotropy() > 1.0f) {
        QVERIFY(tester.maxAnisotropy() <= 16.0f);
        QCOMPARE(anisotropy, mipmaps ? tester.maxAnisotropy() : 1.0f);
    }
}

void TestPanoramaRender::oversizedTilesScaledPerSide()
{
    PanoramaWidgetTester tester(*m_widget);
    openEmptySlots();

    tester.replaceTileTexture(0, QImage(600, 100, QImage::Format_RGBA8888));
    tester.replaceTileTexture(1, QImage(100, 600, QImage::Format_RGBA8888));
    tester.replaceTileTexture(2, QImage(256, 256, QImage::Format_RGBA8888));
    GlFunctions gl(*m_widget);
    QCOMPARE(gl.levelSize(tester.tiles().at(0).texture, 0), QSize(256, 100));
    QCOMPARE(gl.levelSize(tester.tiles().at(1).texture, 0), QSize(100, 256));
    QCOMPARE(gl.levelSize(tester.tiles().at(2).texture, 0), QSize(256, 256));
}

void TestPanoramaRender::conversionAndRowLength()
{
    PanoramaWidgetTester tester(*m_widget);
    openEmptySlots();

    QImage rgb32(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < rgb32.height(); ++y)
        for (int x = 0; x < rgb32.width(); ++x)
            rgb32.setPixel(x, y, qRgb(40 * x, 80 * y, 200));
    tester.replaceTileTexture(0, rgb32);

    // Rows longer than their pixels: 5 pixels in rows of 9.
    QByteArray padded(9 * 4 * 3, char(0x7f));
    QImage strided(
        reinterpret_cast<const uchar*>(padded.constData()), 5, 3, 9 * 4, QImage::Format_RGBA8888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            reinterpret_cast<quint32*>(padded.data() + y * 36)[x]
                = qToLittleEndian(quint32(0xff000000u | (x * 50) | ((y * 60) << 8) | (10 << 16)));
    tester.replaceTileTexture(1, strided);

    GlFunctions gl(*m_widget);
    const QImage first = gl.levelZero(tester.tiles().at(0).texture);
    const QImage second = gl.levelZero(tester.tiles().at(1).texture);
    GLint rowLength = -1;
    gl.f->glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    QCOMPARE(rowLength, 0);

    QCOMPARE(first.size(), QSize(5, 3));
    QCOMPARE(second.size(), QSize(5, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            QCOMPARE(first.pixelColor(x, y), QColor(40 * x, 80 * y, 200));
            QCOMPARE(second.pixelColor(x, y), QColor(x * 50, y * 60, 10));
        }
    }
}

void TestPanoramaRender::redeliveryReplacesContentsOnly()
{
    PanoramaWidgetTester tester(*m_widget);
    openEmptySlots();

    QImage red(8, 8, QImage::Format_RGBA8888);
    red.fill(Qt::red);
    QImage blue(8, 8, QImage::Format_RGBA8888);
    blue.fill(Qt::blue);
    tester.replaceTileTexture(2, red);
    const PanoramaWidgetTester::GpuTile before = tester.tiles().at(2);
    QCOMPARE(tester.tilesUploaded(), 1);
    QCOMPARE(tester.tilesFading(), 1);

    tester.replaceTileTexture(2, blue);
    const PanoramaWidgetTester::GpuTile after = tester.tiles().at(2);
    QCOMPARE(after.texture, before.texture);
    QCOMPARE(after.fadeStart, before.fadeStart);
    QCOMPARE(tester.tilesUploaded(), 1);
    QCOMPARE(tester.tilesFading(), 1);

    // Indices outside the slots are dropped.
    tester.replaceTileTexture(8, red);
    tester.replaceTileTexture(-1, red);
    QCOMPARE(tester.tilesUploaded(), 1);

    GlFunctions gl(*m_widget);
    QCOMPARE(gl.levelZero(after.texture).pixelColor(3, 3), QColor(Qt::blue));
}

void TestPanoramaRender::fadeAlphaCurve_data()
{
    QTest::addColumn<double>("age");
    QTest::addColumn<double>("alpha");

    QTest::newRow("not started yet") << -0.5 << 0.0;
    QTest::newRow("a quarter in") << 0.07 << 0.15625;
    QTest::newRow("half way") << 0.14 << 0.5;
    QTest::newRow("three quarters") << 0.21 << 0.84375;
    QTest::newRow("done") << 0.28 << 1.0;
    QTest::newRow("well past the end") << 0.6 << 1.0;
}

void TestPanoramaRender::fadeAlphaCurve()
{
    QFETCH(double, age);
    QFETCH(double, alpha);
    PanoramaWidgetTester tester(*m_widget);
    m_widget->openPanorama(m_smallPath, true);
    tester.loader()->cancel();
    tester.replaceTileTexture(0, QImage(4, 4, QImage::Format_RGBA8888));
    // Fade starts are seconds on a clock that the first upload starts.
    QTest::qWait(int(std::max(age, 0.0) * 1000) + 20);

    PanoramaWidgetTester::GpuTile tile = tester.tiles().at(0);
    tile.fadeStart = tester.fadeClockSeconds() - age;
    QVERIFY(std::abs(tester.tileFadeAlpha(tile) - alpha) < 0.01);

    // Without tile animation, or for a tile that is not fading, every tile is opaque.
    PanoramaWidgetTester::GpuTile steady = tile;
    steady.fadeStart = -1.0;
    QCOMPARE(tester.tileFadeAlpha(steady), 1.0);
    m_widget->setSettings(hl::test::steadySettings());
    QCOMPARE(tester.tileFadeAlpha(tile), 1.0);
}

// The end of the fades visits every slot: tiles whose patches are out of view still stop
// fading, so the count reaches 0 and the timer stops.
void TestPanoramaRender::fadesEndForTilesOutOfView()
{
    PanoramaWidgetTester tester(*m_widget);
    hl::ViewSettings settings;
    settings.maxMagnification = 1000.0;
    settings.defaultFov = 30;
    QVERIFY(openTiledPanorama(settings));
    QVERIFY(!tester.patchVisible(tester.mesh().patches.at(0)));
    QVERIFY(!tester.patchVisible(tester.mesh().patches.at(7)));

    QTRY_COMPARE(tester.tilesFading(), 0);
    for (const auto& tile : tester.tiles())
        QCOMPARE(tile.fadeStart, -1.0);
    QTRY_VERIFY(!tester.animationTimer()->isActive());
}

// A fading tile is mixed over the black clear colour; once its fade is over it is opaque.
void TestPanoramaRender::fadingTileBlendsOverBlack()
{
    PanoramaWidgetTester tester(*m_widget);
    m_widget->openPanorama(m_smallPath, true);
    tester.loader()->cancel();
    QImage white(16, 16, QImage::Format_RGBA8888);
    white.fill(Qt::white);
    tester.replaceTileTexture(0, white);
    QCOMPARE(tester.tilesFading(), 1);

    // A fade that has not begun yet draws the tile at alpha 0: blended, it leaves the black.
    tester.tiles()[0].fadeStart = tester.fadeClockSeconds() + 60.0;
    QCOMPARE(QColor(m_widget->grabFramebuffer().pixel(320, 180)), QColor(Qt::black));
    QCOMPARE(tester.tilesFading(), 1);
    // Half way through, about half of the white shows (fade starts are never negative, so the
    // clock must have run for longer than the age first).
    QTest::qWait(300);
    tester.tiles()[0].fadeStart = tester.fadeClockSeconds() - 0.14;
    const int half = qRed(m_widget->grabFramebuffer().pixel(320, 180));
    QVERIFY2(half > 100 && half < 250, qPrintable(QString::number(half)));
    // Once over, the tile is opaque and its fade has ended.
    tester.tiles()[0].fadeStart = 0.0;
    QCOMPARE(QColor(m_widget->grabFramebuffer().pixel(320, 180)), QColor(Qt::white));
    QCOMPARE(tester.tilesFading(), 0);
}

// A tile's own transparency mixes it only while it fades; a steady tile is written as it is.
void TestPanoramaRender::transparentTileBlendsOnlyWhileFading()
{
    PanoramaWidgetTester tester(*m_widget);
    m_widget->openPanorama(m_smallPath, true);
    tester.loader()->cancel();
    QImage clearWhite(16, 16, QImage::Format_RGBA8888);
    clearWhite.fill(QColor(255, 255, 255, 0));
    tester.replaceTileTexture(0, clearWhite);

    tester.tiles()[0].fadeStart = tester.fadeClockSeconds() + 60.0;
    QCOMPARE(qRed(m_widget->grabFramebuffer().pixel(320, 180)), 0);
    m_widget->setSettings(hl::test::steadySettings());
    QCOMPARE(qRed(m_widget->grabFramebuffer().pixel(320, 180)), 255);
}

void TestPanoramaRender::steadyTilesWithoutAnimation()
{
    // Fades under way when tile animation is switched off end with the next frame.
    {
        PanoramaWidgetTester tester(*m_widget);
        openEmptySlots();
        tester.replaceTileTexture(3, QImage(4, 4, QImage::Format_RGBA8888));
        QCOMPARE(tester.tilesFading(), 1);
        QVERIFY(tester.animationTimer()->isActive());
        m_widget->setSettings(hl::test::steadySettings());
        m_widget->grabFramebuffer();
        QCOMPARE(tester.tilesFading(), 0);
        QCOMPARE(tester.tiles().at(3).fadeStart, -1.0);
        QTRY_VERIFY(!tester.animationTimer()->isActive());
    }

    m_widget->setSettings(hl::test::steadySettings());
    PanoramaWidgetTester tester(*m_widget);
    m_widget->openPanorama(m_smallPath, true);
    tester.loader()->cancel();
    tester.replaceTileTexture(0, hl::test::makeEquirectImage(64, 32));
    QCOMPARE(tester.tiles().at(0).fadeStart, -1.0);
    QCOMPARE(tester.tilesFading(), 0);
    QCOMPARE(tester.tilesUploaded(), 1);
}

void TestPanoramaRender::clearingDeletesTextures()
{
    QVERIFY(openTiledPanorama(hl::test::steadySettings()));
    PanoramaWidgetTester tester(*m_widget);
    QList<GLuint> names;
    for (const auto& tile : tester.tiles())
        names.append(tile.texture);
    QCOMPARE(names.size(), 8);

    m_widget->clearPanorama();
    QVERIFY(tester.tiles().isEmpty());
    QCOMPARE(tester.tilesUploaded(), 0);
    QCOMPARE(tester.tilesFading(), 0);
    GlFunctions gl(*m_widget);
    for (GLuint name : names)
        QVERIFY(!gl.f->glIsTexture(name));

    // After clearing, a frame only clears to black.
    const QImage frame = m_widget->grabFramebuffer();
    QCOMPARE(QColor(frame.pixel(320, 180)), QColor(Qt::black));
}

// A program that does not link draws nothing, but tiles still upload and the load still ends.
void TestPanoramaRender::unlinkedProgramStillLoads()
{
    PanoramaWidgetTester tester(*m_widget);
    QOpenGLShaderProgram& program = tester.program();
    m_widget->makeCurrent();
    program.removeAllShaders();
    program.addShaderFromSourceCode(QOpenGLShader::Vertex,
        "#version 330 core\nlayout(location = 0) in vec3 aPosition;\n"
        "void main()\n{\n    gl_Position = vec4(aPosition, 1.0);\n}\n");
    // Compiles, but the function it calls is defined nowhere.
    program.addShaderFromSourceCode(QOpenGLShader::Fragment,
        "#version 330 core\nout vec4 fragColor;\nvec4 definedNowhere();\n"
        "void main()\n{\n    fragColor = definedNowhere();\n}\n");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("link.*definedNowhere"));
    const bool linked = program.link();
    m_widget->doneCurrent();
    QVERIFY(!linked);

    QVERIFY(openTiledPanorama(hl::test::steadySettings()));
    for (const auto& tile : tester.tiles())
        QVERIFY(tile.uploaded && tile.texture != 0);
    const QImage frame = m_widget->grabFramebuffer();
    for (const QPoint& p : { QPoint(320, 180), QPoint(5, 5), QPoint(630, 350) })
        QCOMPARE(QColor(frame.pixel(p)), QColor(Qt::black));
}

// The upload budget and the debug switch are read once per process, so they are set before the
// first frame: a budget far below one upload, and the tile debug log on.
int main(int argc, char** argv)
{
    return hl::test::runPanoramaTest<TestPanoramaRender>(
        argc, argv, { { "HL_UPLOAD_BUDGET_MS", "0.000001" }, { "HL_TILE_DEBUG", "0" } });
}

#include "test_panorama_render.moc"
