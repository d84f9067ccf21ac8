#pragma once

// Shared by the panorama view's test programs: the door into the widget's private state (the
// widget befriends hl::PanoramaWidgetTester), a few fixtures written to temporary folders, and
// helpers that wait for a load and read the rendered frame.

#include "sources/tile_loader.h"
#include "tests/support/equirect_image.h"
#include "view/panorama_widget.h"
#include "view/spinner_widget.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <utility>

namespace hl {

class PanoramaWidgetTester
{
public:
    using GpuTile = PanoramaWidget::GpuTile;

    explicit PanoramaWidgetTester(PanoramaWidget& widget)
        : w(widget)
    { }

    ViewState& camera() { return w.m_viewState; }
    QList<GpuTile>& tiles() { return w.m_tiles; }
    QHash<int, QImage>& pending() { return w.m_pendingUploads; }
    int tilesUploaded() const { return w.m_tilesUploaded; }
    int tilesFading() const { return w.m_tilesFading; }
    int tilesReceived() const { return w.m_tilesReceived; }
    bool loaderFinished() const { return w.m_loaderFinished; }
    bool loadDone() const { return w.m_loadDone; }
    bool glInitialized() const { return w.m_glInitialized; }
    const TileGrid& grid() const { return w.m_grid; }
    const SphereMesh& mesh() const { return w.m_mesh; }
    int& maxTextureSize() { return w.m_maxTextureSize; }
    float maxAnisotropy() const { return w.m_maxAnisotropy; }
    TileLoader* loader() { return w.m_loader; }
    QTimer* animationTimer() { return w.m_animationTimer; }
    SpinnerWidget* spinner() { return w.m_spinner; }
    QLabel* startHint() { return w.m_startHint; }
    bool dragging() const { return w.m_dragging; }
    QOpenGLShaderProgram& program() { return w.m_program; }

    void deliverTile(int index, const QImage& image) { w.onTileReady(index, image); }
    void finishLoader(const QString& error) { w.onLoadFinished(w.m_tileCount, error); }
    void maybeFinishLoad() { w.maybeFinishLoad(); }
    void flushPendingUploads()
    {
        w.makeCurrent();
        w.flushPendingUploads();
        w.doneCurrent();
    }
    void replaceTileTexture(int index, const QImage& image)
    {
        w.makeCurrent();
        w.replaceTileTexture(index, image);
        w.doneCurrent();
    }
    double tileFadeAlpha(const GpuTile& tile) const { return w.tileFadeAlpha(tile); }
    double fadeClockSeconds() const { return w.fadeClockSeconds(); }
    bool patchVisible(const MeshPatch& patch) const { return w.patchVisible(patch); }
    void screenPointToAngles(const QPoint& point, double& yaw, double& pitch) const
    {
        w.screenPointToAngles(point, yaw, pitch);
    }
    double secondsSinceLastFrame() { return w.secondsSinceLastFrame(); }
    void syncAnimationTimer() { w.syncAnimationTimer(); }

    static double uploadBudgetFromEnvironment()
    {
        return PanoramaWidget::uploadBudgetFromEnvironment();
    }
    static int intervalForRefreshRate(double rate)
    {
        return PanoramaWidget::intervalForRefreshRate(rate);
    }
    static QString tileDebugLogPath() { return PanoramaWidget::tileDebugLogPath(); }

private:
    PanoramaWidget& w;
};

} // namespace hl

namespace hl::test {

inline QString writeEquirectPng(
    const QString& dir, const QString& name, int width, int height, bool labels = false)
{
    const QString path = dir + QLatin1Char('/') + name;
    return makeEquirectImage(width, height, labels).save(path, "PNG") ? path : QString();
}

// Settings for picture checks: tiles appear at full strength at once, and narrow fields of view
// are allowed on small test panoramas.
inline ViewSettings steadySettings()
{
    ViewSettings settings;
    settings.animateTileLoading = false;
    settings.maxMagnification = 1000.0;
    return settings;
}

// Shows the widget at the given size and waits until its GL context exists.
inline bool showAndInitialize(PanoramaWidget& widget, const QSize& size)
{
    widget.resize(size);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    PanoramaWidgetTester tester(widget);
    return QTest::qWaitFor([&] { return tester.glInitialized(); }, 5000);
}

// Opens a panorama and waits for the end of its load; true for loadFinished.
inline bool openAndWait(PanoramaWidget& widget, const QString& path)
{
    QSignalSpy finished(&widget, &PanoramaWidget::loadFinished);
    QSignalSpy failed(&widget, &PanoramaWidget::loadFailed);
    widget.openPanorama(path, true);
    if (!QTest::qWaitFor([&] { return finished.count() + failed.count() > 0; }, 20000))
        return false;
    return finished.count() == 1 && failed.isEmpty();
}

// Runs a test object with settings, data and logs inside a folder of this run. Variables that
// the view reads once per process are given here, before the application exists.
template <typename Test>
int runPanoramaTest(
    int argc, char** argv, const QList<std::pair<const char*, QByteArray>>& environment = {})
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    for (const auto& [name, value] : environment)
        qputenv(name, value);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace hl::test
