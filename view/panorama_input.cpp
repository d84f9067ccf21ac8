/*
 * Turns mouse, wheel and key events into camera motion, and drives that motion with a timer that
 * runs while the view animates, tiles fade or a QuickTime VR drag is held. The handlers change the
 * target, velocity or angles in m_viewState and then call syncAnimationTimer, so a new source of
 * motion has to do the same or nothing will tick. Each tick requests a repaint, and the camera is
 * advanced by the elapsed time either in the paint or, if none came, in the tick. A drag runs from
 * beginDrag to endDrag, and m_dragging decides in between how much of the camera the animation
 * step may move.
 */
#include "view/panorama_widget.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVector3D>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace hl {

namespace {

constexpr double kWheelStep = 120.0;
constexpr double kZoomOutFactor = 1.08;
// The reciprocal of 1.08, so one step in followed by one step out multiplies the field of view by
// 1.
constexpr double kZoomInFactor = 0.9259259259259258;
constexpr int kDefaultIntervalMs = 16;
constexpr double kFirstStepSeconds = 1.0 / 60.0;
constexpr double kMaxStepSeconds = 0.1;
constexpr float kRadToDeg = 57.29578f;
// A drag ended by anything but its own release: the moment the button went up is unknown, and
// no fling should run on behind the menu, dialog or window that took it.
constexpr double kReleaseTimeUnknown = std::numeric_limits<double>::infinity();

// Event timestamps in milliseconds; a clock that went back counts as no time at all.
double secondsBetween(ulong earlier, ulong later)
{
    // The comparison has to come first: the values are unsigned, so a negative difference would
    // wrap to a huge time. 1000 and 1250 give 0.25.
    return later > earlier ? (later - earlier) / 1000.0 : 0.0;
}

} // namespace

void PanoramaWidget::syncAnimationTimer()
{
    // With the button held, a resting cursor sends no events yet the view must keep turning, so
    // the drag alone keeps the timer alive.
    const bool qtvrDragHeld = m_dragging && m_navMode == NavMode::Qtvr;
    const bool needed = m_viewState.isAnimating() || m_tilesFading > 0 || qtvrDragHeld;
    if (!needed) {
        if (m_animationTimer->isActive())
            m_animationTimer->stop();
        return;
    }
    // A running timer is left alone, since restarting it on every input event would keep pushing
    // the next tick back and reset the frame clock.
    if (m_animationTimer->isActive())
        return;
    m_animationTimer->setInterval(animationIntervalMs());
    // Restarted together with the timer so that the idle time before it is not counted as part of
    // the first step.
    m_frameClock.start();
    m_animationTimer->start();
}

int PanoramaWidget::animationIntervalMs() const
{
    const QScreen* s = screen();
    return intervalForRefreshRate(s ? s->refreshRate() : 0.0);
}

int PanoramaWidget::intervalForRefreshRate(double rate)
{
    // 60 Hz gives 16 ms and 144 Hz gives 6 ms. Rates above 1000 Hz would truncate to 0, hence the
    // floor of 1. A missing screen arrives as 0.0 and takes the default.
    if (rate > 1.0)
        return std::max(int(1000.0 / rate), 1);
    return kDefaultIntervalMs;
}

void PanoramaWidget::onFrameTick()
{
    // A paint advances the camera itself, so a tick after a paint only asks for the next one.
    if (!m_paintedSinceTick) {
        advanceAnimation();
        syncAnimationTimer();
    }
    m_paintedSinceTick = false;
    // Requested even if the timer was just stopped, so the final camera position still reaches the
    // screen.
    update();
}

double PanoramaWidget::secondsSinceLastFrame()
{
    if (!m_frameClock.isValid())
        return kFirstStepSeconds;
    // The cap keeps a stall from becoming a jump: after two seconds without a frame the camera
    // moves on by only 0.1 s.
    const double dt = std::clamp(m_frameClock.nsecsElapsed() / 1e9, 0.0, kMaxStepSeconds);
    m_frameClock.restart();
    return dt;
}

void PanoramaWidget::advanceAnimation()
{
    const double dt = secondsSinceLastFrame();
    if (!m_dragging) {
        m_viewState.integrate(dt, true);
    } else if (m_navMode == NavMode::Qtvr) {
        // The offset-driven velocity must not decay while the button is held; the second easing
        // step makes zooming during such a drag converge twice as fast.
        m_viewState.integrate(dt, false);
        m_viewState.easeFov(dt);
    } else {
        // In a plain drag the mouse moves set the angles directly, so only the zoom may go on
        // easing here.
        m_viewState.easeFov(dt);
    }
}

void PanoramaWidget::zoomBySteps(double steps)
{
    if (steps != 0.0)
        zoomByFactor(std::pow(kZoomOutFactor, -steps));
}

void PanoramaWidget::zoomByFactor(double factor)
{
    if (!m_hasPanorama)
        return;
    // Scales the target and not the current field of view, so quick steps add up before the easing
    // catches up: two steps in give about 0.857 of the starting target.
    m_viewState.setFovTarget(m_viewState.fovTarget * factor);
    m_viewState.cancelZoom();
    syncAnimationTimer();
    update();
}

void PanoramaWidget::wheelEvent(QWheelEvent* event)
{
    if (!m_hasPanorama) {
        event->ignore();
        return;
    }
    // One notch of 120 is one step and high-resolution wheels send fractions: 60 gives half a
    // step, a factor of about 0.962. Scrolling away from the user narrows the view.
    zoomBySteps(event->angleDelta().y() / kWheelStep);
    event->accept();
}

void PanoramaWidget::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const int key = event->key();
    // Zero means the key was not a zoom key. The typed character is tested before the key code,
    // which serves keys that deliver no single character.
    double zoomFactor = 0.0;
    if (text.size() == 1
        && (text == QLatin1String("+") || text == QLatin1String("=") || key == Qt::Key_Plus)) {
        zoomFactor = kZoomInFactor;
    } else if (text.size() == 1 && (text == QLatin1String("-") || text == QLatin1String("_"))) {
        zoomFactor = kZoomOutFactor;
    } else if (text.size() != 1 && key == Qt::Key_Plus) {
        zoomFactor = kZoomInFactor;
    } else if (key == Qt::Key_Minus) {
        zoomFactor = kZoomOutFactor;
    } else if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
        || key == Qt::Key_Down) {
        // Flags are only added here, so a second arrow joins the first into a diagonal and
        // auto-repeated presses change nothing.
        m_keyLeft = m_keyLeft || key == Qt::Key_Left;
        m_keyRight = m_keyRight || key == Qt::Key_Right;
        m_keyUp = m_keyUp || key == Qt::Key_Up;
        m_keyDown = m_keyDown || key == Qt::Key_Down;
        updateArrowPan();
    } else if (key == Qt::Key_PageUp) {
        emit previousRequested();
    } else if (key == Qt::Key_PageDown) {
        emit nextRequested();
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    if (zoomFactor != 0.0)
        zoomByFactor(zoomFactor);
    event->accept();
}

void PanoramaWidget::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats as release and press pairs; acting on these releases would make the pan
    // stutter.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        m_keyLeft = false;
        break;
    case Qt::Key_Right:
        m_keyRight = false;
        break;
    case Qt::Key_Up:
        m_keyUp = false;
        break;
    case Qt::Key_Down:
        m_keyDown = false;
        break;
    default:
        QOpenGLWidget::keyReleaseEvent(event);
        return;
    }
    updateArrowPan();
    event->accept();
}

void PanoramaWidget::focusOutEvent(QFocusEvent* event)
{
    // The release of a key or of the left button held while focus leaves (Alt+Tab, a popup, a
    // dialog) never reaches us: without this the view would go on turning until the key is
    // pressed and released here again, or the mouse would go on dragging with no button held.
    if (m_keyLeft || m_keyRight || m_keyUp || m_keyDown) {
        m_keyLeft = m_keyRight = m_keyUp = m_keyDown = false;
        updateArrowPan();
    }
    endDrag(kReleaseTimeUnknown);
    QOpenGLWidget::focusOutEvent(event);
}

void PanoramaWidget::updateArrowPan()
{
    if (!m_hasPanorama) {
        m_viewState.setArrowPan(0.0, 0.0);
        return;
    }
    // Opposite keys held together cancel out, and releasing one of them lets the other take over
    // at once.
    const double h = m_keyLeft == m_keyRight ? 0.0 : (m_keyRight ? 1.0 : -1.0);
    const double v = m_keyUp == m_keyDown ? 0.0 : (m_keyUp ? 1.0 : -1.0);
    // Arrow keys take over from a running pan or turn, but a call with no direction left leaves
    // those alone.
    if (h != 0.0 || v != 0.0) {
        m_viewState.stopPan();
        m_viewState.stopOrientation();
    }
    m_viewState.setArrowPan(h, v);
    syncAnimationTimer();
    update();
}

void PanoramaWidget::mousePressEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::MiddleButton:
        emit fullScreenToggleRequested();
        event->accept();
        return;
    case Qt::BackButton:
        emit previousRequested();
        event->accept();
        return;
    case Qt::ForwardButton:
        emit nextRequested();
        event->accept();
        return;
    case Qt::LeftButton:
        if (!m_hasPanorama)
            emit openRequested();
        else
            beginDrag(event->position().toPoint());
        event->accept();
        return;
    default:
        QOpenGLWidget::mousePressEvent(event);
    }
}

void PanoramaWidget::beginDrag(const QPoint& pos)
{
    m_dragging = true;
    m_qtvrDisplacement = QPoint(0, 0);
    m_lastMousePos = pos;
    if (m_navMode == NavMode::Qtvr)
        m_viewState.beginQtvrDrag();
    else
        m_viewState.stopPan();
    m_viewState.stopOrientation();
    updateCursor();
    syncAnimationTimer();
}

void PanoramaWidget::mouseMoveEvent(QMouseEvent* event)
{
    // The left release went elsewhere (a popup took the mouse): the drag ended with it.
    if (m_dragging && !event->buttons().testFlag(Qt::LeftButton))
        endDrag(secondsBetween(m_lastTurnTimestamp, event->timestamp()));
    if (!m_dragging) {
        QOpenGLWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QPoint delta = pos - m_lastMousePos;
    m_lastMousePos = pos;

    const double t = event->timestamp() / 1000.0;
    double dt = 0.0;
    if (m_lastMoveTime > 0.0) {
        const double elapsed = t - m_lastMoveTime;
        // If the timestamp went back, dt stays 0 and the pixels still move the view.
        if (elapsed >= 0.0)
            dt = std::min(elapsed, kMaxStepSeconds);
    }
    m_lastMoveTime = t;

    if (m_navMode == NavMode::Qtvr) {
        // Summed from the press, not from the last move: moves of 10 and 5 pixels set the speed
        // for 15, and returning to the starting point brings it back to zero.
        m_qtvrDisplacement += delta;
        m_viewState.setQtvrVelocityFromDisplacement(m_qtvrDisplacement.x(), m_qtvrDisplacement.y());
    } else {
        m_viewState.dragByPixels(delta.x(), delta.y(), dt);
        // Moves that round to no whole pixel do not count as turning, so the rest time measured at
        // release keeps growing through them.
        if (!delta.isNull())
            m_lastTurnTimestamp = event->timestamp();
        update();
    }
    syncAnimationTimer();
    event->accept();
}

void PanoramaWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QOpenGLWidget::mouseReleaseEvent(event);
        return;
    }
    endDrag(secondsBetween(m_lastTurnTimestamp, event->timestamp()));
}

void PanoramaWidget::endDrag(double secondsAtRest)
{
    // Several handlers may report the end of the same drag; only the first one has an effect.
    if (!m_dragging)
        return;
    // Cleared before the calls below because the cursor and the timer are both chosen from it.
    m_dragging = false;
    // In QuickTime VR mode the cursor's offset sets the speed: a resting cursor keeps it.
    m_viewState.releaseDrag(m_navMode == NavMode::Drag ? secondsAtRest : 0.0);
    updateCursor();
    syncAnimationTimer();
}

// Qt sends this in place of the second press, so that press starts no drag and the release after
// it finds nothing to end.
void PanoramaWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QOpenGLWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (!m_hasPanorama)
        emit openRequested();
    else
        handleDoubleClick(event->position().toPoint());
    event->accept();
}

void PanoramaWidget::handleDoubleClick(const QPoint& pos)
{
    double yaw = 0.0;
    double pitch = 0.0;
    // Taken before the zoom starts, because the angles depend on the camera as the user saw it
    // when clicking.
    screenPointToAngles(pos, yaw, pitch);
    const bool wasZoomed = m_viewState.zoomed;
    m_viewState.stopPan();
    if (wasZoomed)
        m_viewState.endZoom();
    else
        m_viewState.beginZoom(yaw, pitch, m_settings.doubleClickFov);
    syncAnimationTimer();
    update();
}

void PanoramaWidget::screenPointToAngles(const QPoint& point, double& yaw, double& pitch) const
{
    const double w = std::max(1, width());
    const double h = std::max(1, height());
    // Half the height of an image plane at distance 1. With 800 by 400 pixels and a field of view
    // of 90 degrees this is 1, so the middle of the right edge maps to x = 2, y = 0; seen from yaw
    // 0 and pitch 0 that is a yaw of about -63.4 degrees.
    const double t = std::tan(0.5 * m_viewState.fov * M_PI / 180.0);
    const float x = float((2.0 * point.x() / w - 1.0) * t * (w / h));
    const float y = float((1.0 - 2.0 * point.y() / h) * t);

    QMatrix4x4 m;
    // Each rotate call multiplies from the right, so the ray is pitched first and then turned
    // about the vertical axis. Swapping the two would give wrong angles whenever both are
    // non-zero.
    m.rotate(float(m_viewState.yaw), 0.0f, 1.0f, 0.0f);
    m.rotate(float(m_viewState.pitch), 1.0f, 0.0f, 0.0f);
    const QVector3D d = m.map(QVector3D(x, y, -1.0f)).normalized();

    // Rounding can leave a normalized component slightly beyond 1, for which asin would return
    // NaN.
    pitch = double(
        float(ViewState::clampPitch(std::asin(std::clamp(d.y(), -1.0f, 1.0f)) * kRadToDeg)));
    yaw = double(std::atan2(-d.x(), -d.z()) * kRadToDeg);
}

void PanoramaWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu opens from the signal and takes the left release with it.
    endDrag(kReleaseTimeUnknown);
    // Emitted after the drag has ended, since a directly connected slot may run the whole menu
    // before this returns.
    emit contextMenuRequested(event->globalPos());
    event->accept();
}

// Leaving does not end a drag: Qt keeps sending moves to the widget that took the press until the
// button is released.
void PanoramaWidget::leaveEvent(QEvent* event)
{
    QOpenGLWidget::leaveEvent(event);
}

// Depends on the panorama, the navigation mode and the drag state, so it has to be called again
// after one of them changes.
void PanoramaWidget::updateCursor()
{
    if (!m_hasPanorama)
        setCursor(Qt::ArrowCursor);
    else if (m_navMode == NavMode::Qtvr)
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(m_dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

} // namespace hl
