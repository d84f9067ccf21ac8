/*
 * Keeps the state of the open panorama and carries a load from path to picture. openPanorama
 * checks a file before it touches the current one, so a refused file leaves the old panorama in
 * place; it then resets the slots, builds grid and mesh and starts the loader. The loader's
 * signals merely queue images and note the end, as the GL work waits for paintGL, which also calls
 * maybeFinishLoad to report the outcome. Code that drops the tile slots also empties or rebuilds
 * the mesh, because painting indexes both by the same number.
 */
#include "view/panorama_widget.h"

#include "sources/image_formats.h"
#include "sources/qtvr_reader.h"
#include "sources/tile_loader.h"
#include "view/spinner_widget.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <new>

namespace hl {

namespace {

// A forged header can claim billions of pixels; no real panorama needs more tiles than this,
// and the grid, the mesh and the tile slots would otherwise be sized from the claim.
constexpr qint64 kMaxTiles = 65536;

constexpr double kMeshStepDegrees = 3.0;

bool tileCountIsSane(const QSize& size, int tileSide)
{
    // Rounds up, in 64 bits so that adding the tile side cannot overflow an int. With a side of
    // 2048, 10000 x 5000 pixels give 5 columns and 3 rows.
    const qint64 columns = (qint64(size.width()) + tileSide - 1) / tileSide;
    const qint64 rows = (qint64(size.height()) + tileSide - 1) / tileSide;
    return columns * rows <= kMaxTiles;
}

QString tooLargeMessage(const QString& path, const QSize& size)
{
    // The three values go in with one arg() call, so a file name that contains "%2" is not taken
    // for a placeholder.
    return PanoramaWidget::tr("The panorama \"%1\" is too large to show: %2 × %3 pixels.")
        .arg(QFileInfo(path).fileName(), QString::number(size.width()),
            QString::number(size.height()));
}

QString unreadableFileMessage(const QString& path, QtvrResult result)
{
    const QString name = QFileInfo(path).fileName();
    const QString notAnImage = PanoramaWidget::tr("The file \"%1\" could not be read as an image.");
    // Without a movie extension the QuickTime reader was not asked, so the result says nothing
    // about the file.
    if (!hasMovieExtension(path))
        return notAnImage.arg(name);
    switch (result) {
    case QtvrResult::Damaged:
        return PanoramaWidget::tr("The QuickTime VR data in \"%1\" is damaged or incomplete.")
            .arg(name);
    case QtvrResult::Cylindrical:
        return PanoramaWidget::tr("Cylindrical QuickTime VR panoramas are not supported.");
    case QtvrResult::ObjectMovie:
        return PanoramaWidget::tr("QuickTime VR object movies are not supported.");
    case QtvrResult::UnsupportedCodec:
        return PanoramaWidget::tr(
            "This QuickTime VR panorama uses an image format that is not supported.");
    case QtvrResult::UnsupportedCompression:
        return PanoramaWidget::tr("This QuickTime VR file uses an unsupported compressed header.");
    // Also takes Ok, which arrives here when an accepted movie yields an empty size.
    default:
        return notAnImage.arg(name);
    }
}

// The program object has no public way to give up its GL name early; a fresh, empty program
// in its place lets the old one free everything while the context is still current.
void destroyInPlace(QOpenGLShaderProgram& program)
{
    program.~QOpenGLShaderProgram();
    // The member's destructor runs once more when the widget goes, so a live object must be back
    // in its storage by then.
    new (&program) QOpenGLShaderProgram();
}

} // namespace

QSurfaceFormat panoramaSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 3);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

QString PanoramaWidget::openGlMissingText()
{
    return tr("This view needs OpenGL 3.3, which this system does not offer.");
}

PanoramaWidget::PanoramaWidget(QWidget* parent)
    : QOpenGLWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MouseTracking, true);
    setAutoFillBackground(false);

    m_loader = new TileLoader(this);
    connect(m_loader, &TileLoader::tileReady, this, &PanoramaWidget::onTileReady);
    connect(m_loader, &TileLoader::finished, this, &PanoramaWidget::onLoadFinished);

    m_animationTimer = new QTimer(this);
    m_animationTimer->setTimerType(Qt::PreciseTimer);
    // About 60 ticks a second.
    m_animationTimer->setInterval(16);
    connect(m_animationTimer, &QTimer::timeout, this, &PanoramaWidget::onFrameTick);

    m_startHint = new QLabel(tr("Click here to open a panorama..."), this);
    m_startHint->setAlignment(Qt::AlignCenter);
    // The hint covers the whole widget, so without this it would swallow the clicks it asks for.
    m_startHint->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_startHint->setStyleSheet("color: #f0f0f0; background: transparent; font-size: 22px;");

    m_spinner = new SpinnerWidget(this);
    m_spinner->setFixedSize(72, 72);
    m_spinner->hide();
    m_spinner->raise();
    m_startHint->raise();
}

PanoramaWidget::~PanoramaWidget()
{
    // The members' own destructors run after this body, when the context is no longer current, so
    // the GL objects are freed by hand here.
    if (m_glInitialized) {
        makeCurrent();
        releaseGpuResources();
        destroyInPlace(m_program);
        m_vao.destroy();
        m_vertexBuffer.destroy();
        m_indexBuffer.destroy();
        doneCurrent();
    }
}

void PanoramaWidget::openPanorama(const QString& path, bool resetView)
{
    if (m_openGlMissing) {
        emit loadFailed(path, openGlMissingText());
        return;
    }

    QtvrPano pano;
    // Stays anything but Ok unless the movie reader accepted the file; further down, Ok therefore
    // means "this is a movie".
    QtvrResult result = QtvrResult::NotReadable;
    QSize size;
    int bytesPerPixel = 4;
    if (hasMovieExtension(path)) {
        result = readQtvrPano(path, &pano);
        if (result == QtvrResult::Ok)
            size = qtvrEquirectSize(pano);
    }
    // A file with a movie extension that the reader refused still gets a try as a plain image. For
    // a vector format size keeps its invalid default, so the file is refused below as unreadable.
    if (result != QtvrResult::Ok) {
        QImageReader reader(path, QByteArray());
        reader.setDecideFormatFromContent(false);
        if (!isVectorFormat(reader.format())) {
            size = reader.size();
            bytesPerPixel = decodedBytesPerPixel(reader.imageFormat());
        }
    }

    // Between 256 and 2048: a limit of 16384 gives 2048, one of 1024 gives 1024. Before the
    // context exists the member's default of 2048 applies.
    const int tileSide = std::min(std::max(m_maxTextureSize, 256), 2048);
    if (size.width() <= 0 || size.height() <= 0) {
        emit loadFailed(path, unreadableFileMessage(path, result));
        return;
    }
    if (!tileCountIsSane(size, tileSide)) {
        // A movie the reader accepted is intact: what stops it is the size its faces claim.
        emit loadFailed(path,
            result == QtvrResult::Ok ? tooLargeMessage(path, size)
                                     : unreadableFileMessage(path, result));
        return;
    }
    // The whole panorama, kept as tiles and textures, is held to the limit of a single read, at
    // the depth the reader will decode it to; a movie's six faces, decoded together, to the same
    // limit.
    if (exceedsAllocationLimit(qint64(size.width()) * size.height(), 1, bytesPerPixel)
        || (result == QtvrResult::Ok && qtvrFacesExceedAllocationLimit(pano))) {
        emit loadFailed(path, tooLargeMessage(path, size));
        return;
    }

    // From here on the old panorama is given up. Its waiting images must go along with its slots,
    // or their indexes would land in the slots of the new one.
    m_loader->cancel();
    releaseTileSlots();
    m_pendingUploads.clear();
    m_loaderFinished = false;
    m_loadDone = false;
    m_tilesReceived = 0;

    m_grid = TileGrid(size.width(), size.height(), tileSide);
    m_mesh.build(m_grid, kMeshStepDegrees);
    m_currentPath = path;
    m_hasPanorama = true;
    // Fits an int, since tileCountIsSane has capped the product.
    m_tileCount = m_grid.columns * m_grid.rows;
    m_tiles.resize(m_tileCount);

    // Needs the new grid and m_hasPanorama, and comes before the field of view is set so that the
    // limit is already that of this panorama.
    updateFovLimits();

    // If either the caller or the setting says no, the camera stays where the last panorama left
    // it.
    if (resetView && m_settings.resetOrientation) {
        m_viewState.resetToDefaults(
            m_settings.defaultYaw, m_settings.defaultPitch, m_settings.defaultFov);
        // A movie's own start view replaces the configured one value by value, with 0 taken as not
        // given. Pan runs against yaw, so a stored pan of 90 becomes a yaw of -90.
        if (result == QtvrResult::Ok) {
            // A NaN compares unequal to 0 and so counts as given, as the movie stored it.
            if (pano.defaultPan != 0.0)
                m_viewState.setYaw(-pano.defaultPan);
            if (pano.defaultTilt != 0.0)
                m_viewState.setPitch(pano.defaultTilt);
            if (pano.defaultFieldOfView != 0.0)
                m_viewState.setFov(pano.defaultFieldOfView);
        }
    }

    // The context is not current here, so the buffers are left for the next paintGL to fill.
    m_geometryDirty = true;

    m_startHint->hide();
    m_spinner->show();
    m_spinner->raise();
    updateSpinnerGeometry();
    updateCursor();

    // Sent before the loader starts, so listeners hear of the load before any progress in it.
    emit loadStarted(path);

    m_loader->start(path, m_grid, result == QtvrResult::Ok ? pano : QtvrPano());
    update();
}

void PanoramaWidget::releaseTileSlots()
{
    // Outside painting the context has to be made current to delete textures. Without GL there are
    // none, and dropping the slots is enough; showOpenGlMissing takes that branch too, which
    // leaves the context alone while initializeGL is running.
    if (m_glInitialized) {
        makeCurrent();
        releaseGpuResources();
        doneCurrent();
    } else {
        m_tiles.clear();
        m_tilesUploaded = 0;
        m_tilesFading = 0;
    }
}

// Called by initializeGL when the context cannot run the view. A load begun before the context
// existed ends as a failed one, with the reason in its report.
void PanoramaWidget::showOpenGlMissing()
{
    m_openGlMissing = true;
    // Remembered now because m_hasPanorama is cleared below, before the failure is reported.
    const bool wasLoading = m_hasPanorama;

    m_loader->cancel();
    releaseTileSlots();
    m_pendingUploads.clear();
    m_loaderFinished = false;
    if (wasLoading)
        m_loadDone = true;
    m_hasPanorama = false;
    m_mesh = SphereMesh();

    m_spinner->hide();
    m_startHint->setText(openGlMissingText());
    m_startHint->setWordWrap(true);
    m_startHint->show();
    m_startHint->raise();

    updateFovLimits();
    updateCursor();
    syncAnimationTimer();
    if (wasLoading)
        emit loadFailed(m_currentPath, openGlMissingText());
}

void PanoramaWidget::onTileReady(int index, const QImage& image)
{
    // Null images and indexes outside the present grid are dropped and do not count as progress.
    if (index < 0 || index >= m_tiles.size() || image.isNull())
        return;
    // No GL call here: the image waits until update() brings on a paintGL. Progress therefore
    // counts decoded tiles, not those already on screen.
    m_pendingUploads.insert(index, image);
    ++m_tilesReceived;
    emit loadProgress(m_tilesReceived, m_tileCount);
    update();
}

void PanoramaWidget::onLoadFinished(int, const QString& error)
{
    // The end is only noted, since images may still be waiting for upload. The repaint is needed
    // even if no tile came, because paintGL is what calls maybeFinishLoad.
    m_loaderFinished = true;
    m_loaderError = error;
    update();
}

void PanoramaWidget::maybeFinishLoad()
{
    if (m_loadDone || !m_loaderFinished || !m_pendingUploads.isEmpty())
        return;
    // Set before any signal goes out, so each load is reported once.
    m_loadDone = true;
    m_spinner->hide();

    // One uploaded tile is enough for success: a partly decoded panorama stays on screen, and the
    // loader's error is not passed on.
    if (m_tilesUploaded != 0) {
        emit loadFinished(m_currentPath);
        return;
    }

    // Back to the start view. Emptying the mesh stops the paintGL that is running from drawing,
    // while m_currentPath stays because the report names it.
    m_hasPanorama = false;
    m_mesh = SphereMesh();
    m_geometryDirty = true;
    updateFovLimits();
    m_startHint->show();
    updateCursor();
    emit loadFailed(m_currentPath,
        m_loaderError.isEmpty() ? tr("The panorama could not be decoded.") : m_loaderError);
}

void PanoramaWidget::clearPanorama()
{
    m_loader->cancel();
    releaseTileSlots();
    m_pendingUploads.clear();
    m_loaderFinished = false;
    m_loadDone = false;
    m_tilesReceived = 0;
    m_tileCount = 0;

    m_mesh = SphereMesh();
    m_geometryDirty = true;
    // Must come before updateFovLimits: m_grid still holds the old size, and this flag is what
    // keeps it from being used.
    m_hasPanorama = false;
    m_currentPath.clear();

    m_spinner->hide();
    m_startHint->show();
    m_startHint->raise();
    updateSpinnerGeometry();

    updateFovLimits();
    updateCursor();
    syncAnimationTimer();
    update();
}

void PanoramaWidget::updateFovLimits()
{
    double minimum = 30.0;
    if (m_hasPanorama && m_grid.width > 0 && m_grid.height > 0) {
        const double px = height() * devicePixelRatio();
        const double m = m_settings.maxMagnification / 100.0;
        // The panorama's height spans 180 degrees, so this is the angle at which one of its pixels
        // covers m screen pixels at the centre of the view. With 1000 screen pixels, a panorama
        // 5000 high and 200 percent, the tangent is 0.157 and the minimum about 17.9 degrees.
        // Without a panorama, a height or a positive magnification, 30 stays.
        if (px > 0.0 && m > 0.0)
            minimum = 2.0 * std::atan(px * M_PI / (2.0 * m * m_grid.height)) * 180.0 / M_PI;
    }
    m_viewState.setMinFov(minimum);
}

void PanoramaWidget::setSettings(const ViewSettings& settings)
{
    m_settings = settings;
    m_viewState.setInteractionSettings(
        settings.dragSpeedMultiplier, settings.qtvrSpeedMultiplier, settings.inertiaMultiplier);
    // The magnification limit may have changed. The repaint also lets paintGL end running fades if
    // tile animation was just switched off.
    updateFovLimits();
    update();
}

void PanoramaWidget::resizeEvent(QResizeEvent* event)
{
    // The base class must see the event, as it resizes the framebuffer and calls resizeGL.
    QOpenGLWidget::resizeEvent(event);
    updateSpinnerGeometry();
    updateFovLimits();
}

void PanoramaWidget::updateSpinnerGeometry()
{
    if (m_startHint)
        m_startHint->setGeometry(rect());
    if (m_spinner) {
        const int dx = width() - m_spinner->width();
        const int dy = height() - m_spinner->height();
        // Centred, 364 from the left in a width of 800 with the spinner at 72; in a widget smaller
        // than the spinner it sticks to the top left corner.
        m_spinner->move(std::max(dx, 0) / 2, std::max(dy, 0) / 2);
        m_spinner->raise();
    }
}

void PanoramaWidget::goToAngles(double yaw, double pitch)
{
    if (!m_hasPanorama)
        return;
    // A running pan or zoom would otherwise work against the turn that starts here.
    m_viewState.stopPan();
    m_viewState.cancelZoom();
    m_viewState.animateOrientationTo(yaw, pitch);
    syncAnimationTimer();
    update();
}

void PanoramaWidget::resetOrientationAnimated()
{
    if (!m_hasPanorama)
        return;
    m_viewState.stopPan();
    m_viewState.cancelZoom();
    m_viewState.animateOrientationTo(m_settings.defaultYaw, m_settings.defaultPitch);
    // Follows cancelZoom, so that the new target is not cancelled along with the old zoom.
    m_viewState.setFovTarget(m_settings.defaultFov);
    syncAnimationTimer();
    update();
}

void PanoramaWidget::setNavMode(NavMode mode)
{
    // No signal for an unchanged mode, so a listener that sets the mode in reply does not start a
    // loop.
    if (mode == m_navMode)
        return;
    m_navMode = mode;
    m_viewState.stopPan();
    updateCursor();
    syncAnimationTimer();
    emit navModeChanged(mode);
}

void PanoramaWidget::retranslateUi()
{
    if (m_startHint) {
        // The label keeps the text of the language it was set in, so it is set again, without
        // losing the OpenGL message if that is what it shows.
        m_startHint->setText(
            m_openGlMissing ? openGlMissingText() : tr("Click here to open a panorama..."));
    }
}

} // namespace hl
