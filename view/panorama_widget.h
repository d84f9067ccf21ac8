#pragma once

// The panorama view: an OpenGL widget that shows the open panorama on the inside of a sphere,
// tile by tile as the loader decodes them, and turns mouse, wheel and keys into camera motion.
// The main window drives it through the public operations and listens to its signals.
// The class lives in three rooms: panorama_widget.cpp (state and loading),
// panorama_renderer.cpp (GPU side) and panorama_input.cpp (input and animation timer).

#include "model/sphere_mesh.h"
#include "model/tile_grid.h"
#include "model/view_state.h"
#include "view_settings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>
#include <QPoint>
#include <QString>
#include <QSurfaceFormat>

class QLabel;
class QTimer;

namespace hl {

class SpinnerWidget;
class TileLoader;

// The format the view's shaders and depth test need: OpenGL 3.3 core, 24-bit depth, 8-bit
// stencil, double buffered. Set it as the default before the application object is made.
QSurfaceFormat panoramaSurfaceFormat();

class PanoramaWidget : public QOpenGLWidget, protected QOpenGLFunctions_3_3_Core
{
    Q_OBJECT

public:
    explicit PanoramaWidget(QWidget* parent = nullptr);
    ~PanoramaWidget() override;

    void openPanorama(const QString& path, bool resetView);
    void clearPanorama();
    void setSettings(const hl::ViewSettings& settings);
    void setNavMode(hl::NavMode mode);
    void goToAngles(double yaw, double pitch);
    void resetOrientationAnimated();
    void retranslateUi();
    void zoomBySteps(double steps);

    // Whether this system's OpenGL can run the view: a context of the default format, made once,
    // offers 3.3. Without it Qt cannot draw a window that holds the view on every driver, so the
    // main window shows openGlMissingText() in a plain widget of its own instead.
    static bool openGlOffered();
    static QString openGlMissingText();

    bool hasPanorama() const { return m_hasPanorama; }
    QString currentPath() const { return m_currentPath; }
    const hl::ViewState& viewState() const { return m_viewState; }

signals:
    void openRequested();
    void nextRequested();
    void previousRequested();
    void navModeChanged(hl::NavMode mode);
    void loadStarted(const QString& filePath);
    void loadProgress(int ready, int total);
    void loadFinished(const QString& filePath);
    void loadFailed(const QString& filePath, const QString& error);
    void contextMenuRequested(const QPoint& globalPos);
    void fullScreenToggleRequested();

private slots:
    void onFrameTick();
    void onTileReady(int index, const QImage& image);
    void onLoadFinished(int tileCount, const QString& error);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    // One GPU slot per tile index; fadeStart is seconds on m_fadeClock, -1 when not fading.
    struct GpuTile
    {
        GLuint texture = 0;
        bool uploaded = false;
        double fadeStart = -1.0;
    };

    // Loading and layout.
    void maybeFinishLoad();
    void updateFovLimits();
    void updateSpinnerGeometry();
    void releaseTileSlots();
    void showOpenGlMissing();

    // Renderer.
    void releaseGpuResources();
    bool setupShaders();
    void rebuildGeometry();
    void flushPendingUploads();
    void replaceTileTexture(int index, const QImage& image);
    QMatrix4x4 viewMatrix() const;
    QMatrix4x4 projectionMatrix() const;
    bool patchVisible(const hl::MeshPatch& patch) const;
    double tileFadeAlpha(const GpuTile& tile) const;
    double tilesFadeSeconds() const;
    double fadeClockSeconds() const;
    void endFinishedFades(double now, double fadeSeconds);
    void destroyTexture(unsigned int& texture);
    void writeTileDebugLine(quint64 mask);
    static double uploadBudgetFromEnvironment();
    static bool tileMipmapsDisabled();
    static QString tileDebugLogPath();

    // Input and animation timer.
    void syncAnimationTimer();
    void advanceAnimation();
    double secondsSinceLastFrame();
    int animationIntervalMs() const;
    static int intervalForRefreshRate(double rate);
    void zoomByFactor(double factor);
    void updateArrowPan();
    void updateCursor();
    void screenPointToAngles(const QPoint& point, double& yaw, double& pitch) const;
    void beginDrag(const QPoint& pos);
    void endDrag(double secondsAtRest);
    void handleDoubleClick(const QPoint& pos);

    hl::ViewState m_viewState;
    hl::NavMode m_navMode = hl::NavMode::Drag;
    hl::ViewSettings m_settings;
    hl::SphereMesh m_mesh;
    hl::TileGrid m_grid;
    QOpenGLShaderProgram m_program;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vertexBuffer { QOpenGLBuffer::VertexBuffer };
    QOpenGLBuffer m_indexBuffer { QOpenGLBuffer::IndexBuffer };
    QList<int> m_patchIndexCounts;
    QList<qint64> m_patchIndexOffsets;
    QList<int> m_patchBaseVertices;
    bool m_glInitialized = false;
    // The context offers no OpenGL 3.3 core: the view makes no GL call and opens nothing.
    bool m_openGlMissing = false;
    bool m_geometryDirty = false;
    QList<GpuTile> m_tiles;
    int m_tilesUploaded = 0;
    int m_tilesFading = 0;
    int m_tilesReceived = 0;
    int m_tileCount = 0;
    bool m_loaderFinished = false;
    bool m_loadDone = false;
    QHash<int, QImage> m_pendingUploads;
    int m_maxTextureSize = 2048;
    float m_maxAnisotropy = 1.0f;
    bool m_hasPanorama = false;
    QString m_loaderError;
    hl::TileLoader* m_loader = nullptr;
    QString m_currentPath;
    QTimer* m_animationTimer = nullptr;
    QElapsedTimer m_frameClock;
    QElapsedTimer m_fadeClock;
    bool m_paintedSinceTick = false;
    bool m_dragging = false;
    QPoint m_lastMousePos;
    QPoint m_qtvrDisplacement;
    double m_lastMoveTime = 0.0;
    ulong m_lastTurnTimestamp = 0;
    bool m_keyLeft = false;
    bool m_keyRight = false;
    bool m_keyUp = false;
    bool m_keyDown = false;
    hl::SpinnerWidget* m_spinner = nullptr;
    QLabel* m_startHint = nullptr;

    // The view's tests reach the renderer's private state through this one door.
    friend class PanoramaWidgetTester;
};

} // namespace hl
