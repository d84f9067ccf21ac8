// The panorama widget's navigation input and animation timer, driven by real Qt events on a
// shown widget: both navigation modes, wheel and key zoom, arrow keys, request buttons and keys,
// the double-click zoom, cursor shapes and the frame timer.

#include "test_panorama_tester.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>
#include <memory>

using hl::NavMode;
using hl::PanoramaWidget;
using hl::PanoramaWidgetTester;

namespace {

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
    ulong timestamp = 0)
{
    const Qt::MouseButtons buttons
        = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    QMouseEvent event(
        type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(widget, &event);
}

void sendMove(
    QWidget* widget, const QPoint& pos, ulong timestamp, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), widget->mapToGlobal(QPointF(pos)),
        Qt::NoButton, buttons, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(widget, &event);
}

bool sendWheel(QWidget* widget, int delta)
{
    QWheelEvent event(QPointF(50, 50), widget->mapToGlobal(QPointF(50, 50)), QPoint(),
        QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    event.setAccepted(false);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

bool sendKey(QWidget* widget, QEvent::Type type, int key, const QString& text = QString(),
    bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
    event.setAccepted(false);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

} // namespace

class TestPanoramaInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dragModeImageFollowsCursor();
    void pressAndReleaseLeaveNoFling();
    void qtvrModeSteersBySpeed();
    void lostReleaseEndsDrag_data();
    void lostReleaseEndsDrag();
    void releaseAfterRest_data();
    void releaseAfterRest();
    void dragMoveTimeStep_data();
    void dragMoveTimeStep();
    void zoomEasingRate_data();
    void zoomEasingRate();
    void wheelZoom_data();
    void wheelZoom();
    void keyZoom_data();
    void keyZoom();
    void zoomStaysWithinLimits();
    void arrowKeys();
    void focusLossReleasesArrowKeys();
    void requestSignals_data();
    void requestSignals();
    void middleDoubleClickTogglesTwice();
    void contextMenuRequest();
    void doubleClickZoomsInAndBack();
    void clicksWithoutPanoramaAskToOpen();
    void cursorShapes();
    void navModeSwitch();
    void animatedTurns();
    void timerInterval_data();
    void timerInterval();
    void animationTimeStep();
    void ticksAdvanceUnpaintedViews();
    void screenPointToAngles_data();
    void screenPointToAngles();

private:
    // The small panorama opened with its loader stopped: input needs only an open panorama.
    void openPanorama();

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<PanoramaWidget> m_widget;
};

void TestPanoramaInput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = hl::test::writeEquirectPng(m_dir.path(), "small.png", 512, 256);
    QVERIFY(!m_path.isEmpty());
}

void TestPanoramaInput::init()
{
    m_widget = std::make_unique<PanoramaWidget>();
    hl::ViewSettings settings;
    settings.maxMagnification = 1000.0;
    m_widget->setSettings(settings);
    QVERIFY(hl::test::showAndInitialize(*m_widget, QSize(640, 360)));
}

void TestPanoramaInput::cleanup()
{
    m_widget.reset();
}

void TestPanoramaInput::openPanorama()
{
    m_widget->openPanorama(m_path, true);
    PanoramaWidgetTester(*m_widget).loader()->cancel();
    QVERIFY(m_widget->hasPanorama());
}

void TestPanoramaInput::dragModeImageFollowsCursor()
{
    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    QWidget* w = m_widget.get();

    sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, 1000);
    QVERIFY(tester.dragging());
    QCOMPARE(w->cursor().shape(), Qt::ClosedHandCursor);
    sendMove(w, QPoint(150, 100), 1020);
    sendMove(w, QPoint(200, 100), 1040);
    // 100 pixels at fov 90 and speed 1: 12 degrees, towards increasing yaw (the view turns left).
    QVERIFY(std::abs(m_widget->viewState().yaw - 12.0) < 1e-9);
    QCOMPARE(m_widget->viewState().pitch, 0.0);
    // Downwards the content follows the cursor down: the view looks up.
    sendMove(w, QPoint(200, 150), 1060);
    QVERIFY(std::abs(m_widget->viewState().pitch - 6.0) < 1e-9);
    QVERIFY(std::abs(m_widget->viewState().velocityPitch - 300.0) < 1e-6);
    // While the button is held the frames run, but the velocity waits for the release.
    QVERIFY(tester.animationTimer()->isActive());
    QTest::qWait(60);
    QVERIFY(std::abs(m_widget->viewState().pitch - 6.0) < 1e-9);
    QVERIFY(std::abs(m_widget->viewState().yaw - 12.0) < 1e-9);

    sendMouse(w, QEvent::MouseButtonRelease, QPoint(200, 150), Qt::LeftButton, 1070);
    QVERIFY(!tester.dragging());
    QCOMPARE(w->cursor().shape(), Qt::OpenHandCursor);
    // The last movement's velocity flings on with inertia.
    QVERIFY(m_widget->viewState().isAnimating());
    QVERIFY(tester.animationTimer()->isActive());
    const double pitch = m_widget->viewState().pitch;
    QTRY_VERIFY(m_widget->viewState().pitch > pitch + 1.0);
    QTRY_VERIFY_WITH_TIMEOUT(!tester.animationTimer()->isActive(), 5000);
}

void TestPanoramaInput::pressAndReleaseLeaveNoFling()
{
    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    tester.camera().velocityYaw = 200;
    tester.syncAnimationTimer();
    QVERIFY(tester.animationTimer()->isActive());

    sendMouse(m_widget.get(), QEvent::MouseButtonPress, QPoint(300, 200), Qt::LeftButton, 5000);
    sendMouse(m_widget.get(), QEvent::MouseButtonRelease, QPoint(300, 200), Qt::LeftButton, 5100);
    QCOMPARE(m_widget->viewState().velocityYaw, 0.0);
    QVERIFY(!m_widget->viewState().isAnimating());
    QVERIFY(!tester.animationTimer()->isActive());
}

void TestPanoramaInput::qtvrModeSteersBySpeed()
{
    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    QWidget* w = m_widget.get();
    m_widget->setNavMode(NavMode::Qtvr);
    QCOMPARE(w->cursor().shape(), Qt::SizeAllCursor);

    sendMouse(w, QEvent::MouseButtonPress, QPoint(300, 200), Qt::LeftButton, 1000);
    // Held at the press point: no speed, yet the timer runs for as long as the button is down.
    QVERIFY(tester.animationTimer()->isActive());
    sendMove(w, QPoint(350, 200), 1020);
    QCOMPARE(m_widget->viewState().velocityYaw, -12.0);
    QCOMPARE(m_widget->viewState().yaw, 0.0);

    // The cursor rests: the view keeps turning right at the same speed.
    QTRY_VERIFY(m_widget->viewState().yaw > 180.0 && m_widget->viewState().yaw < 359.0);
    QCOMPARE(m_widget->viewState().velocityYaw, -12.0);

    sendMove(w, QPoint(300, 200), 1500);
    QCOMPARE(m_widget->viewState().velocityYaw, 0.0);
    QTest::qWait(50);
    QVERIFY(tester.animationTimer()->isActive());

    sendMouse(w, QEvent::MouseButtonRelease, QPoint(300, 200), Qt::LeftButton, 1600);
    QVERIFY(!tester.animationTimer()->isActive());

    // A rotation still running at the press is the base that the new offset adds to.
    tester.camera().velocityYaw = 30;
    sendMouse(w, QEvent::MouseButtonPress, QPoint(300, 200), Qt::LeftButton, 2000);
    QCOMPARE(m_widget->viewState().velocityYaw, 30.0);
    sendMove(w, QPoint(350, 200), 2020);
    QCOMPARE(m_widget->viewState().velocityYaw, 18.0);
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(350, 200), Qt::LeftButton, 2100);
}

enum class DragEnd { ButtonlessMove, FocusLoss, ContextMenu };

void TestPanoramaInput::lostReleaseEndsDrag_data()
{
    QTest::addColumn<NavMode>("mode");
    QTest::addColumn<DragEnd>("end");

    for (const auto& [mode, modeName] :
        { std::pair(NavMode::Drag, "drag mode"), std::pair(NavMode::Qtvr, "QuickTime VR mode") }) {
        QTest::addRow("%s, move without the button", modeName) << mode << DragEnd::ButtonlessMove;
        QTest::addRow("%s, focus loss", modeName) << mode << DragEnd::FocusLoss;
        QTest::addRow("%s, context menu", modeName) << mode << DragEnd::ContextMenu;
    }
}

// The left release went to a popup or a dialog: the drag ends all the same, and the mouse without
// a button no longer turns or steers the view.
void TestPanoramaInput::lostReleaseEndsDrag()
{
    QFETCH(NavMode, mode);
    QFETCH(DragEnd, end);
    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    QWidget* w = m_widget.get();
    m_widget->setNavMode(mode);
    const Qt::CursorShape idleCursor
        = mode == NavMode::Qtvr ? Qt::SizeAllCursor : Qt::OpenHandCursor;

    // A slow, short drag: whatever motion it leaves decays within a second or two.
    sendMouse(w, QEvent::MouseButtonPress, QPoint(300, 200), Qt::LeftButton, 1000);
    sendMove(w, QPoint(300, 200), 1000);
    sendMove(w, QPoint(310, 200), 1100);
    QVERIFY(tester.dragging());
    const hl::ViewState atEnd = m_widget->viewState();
    QVERIFY(atEnd.velocityYaw != 0.0);

    QSignalSpy menu(m_widget.get(), &PanoramaWidget::contextMenuRequested);
    bool draggingInMenu = true;
    connect(m_widget.get(), &PanoramaWidget::contextMenuRequested, this,
        [&] { draggingInMenu = tester.dragging(); });
    switch (end) {
    case DragEnd::ButtonlessMove:
        sendMove(w, QPoint(400, 250), 1150, Qt::NoButton);
        break;
    case DragEnd::FocusLoss: {
        QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(w, &focusOut);
        break;
    }
    case DragEnd::ContextMenu: {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(300, 200), QPoint(700, 500));
        QCoreApplication::sendEvent(w, &event);
        QCOMPARE(menu.count(), 1);
        // The menu opens from the signal and takes the mouse: the drag must be over by then.
        QVERIFY(!draggingInMenu);
        break;
    }
    }
    QVERIFY(!tester.dragging());
    QCOMPARE(w->cursor().shape(), idleCursor);
    // Ending it did not move the view or steer it anew. The move without the button ends it as a
    // release at its own time would; a menu or another window leaves no fling behind it.
    QCOMPARE(m_widget->viewState().yaw, atEnd.yaw);
    const bool flingStopped = mode == NavMode::Drag && end != DragEnd::ButtonlessMove;
    QCOMPARE(m_widget->viewState().velocityYaw, flingStopped ? 0.0 : atEnd.velocityYaw);

    // What the drag left decays, and the timer stops.
    QTRY_VERIFY_WITH_TIMEOUT(!tester.animationTimer()->isActive(), 5000);
    QVERIFY(!m_widget->viewState().isAnimating());
    const double yaw = m_widget->viewState().yaw;
    const double pitch = m_widget->viewState().pitch;
    sendMove(w, QPoint(500, 300), 9000, Qt::NoButton);
    sendMove(w, QPoint(100, 50), 9020, Qt::NoButton);
    QCOMPARE(m_widget->viewState().yaw, yaw);
    QCOMPARE(m_widget->viewState().pitch, pitch);
    QCOMPARE(m_widget->viewState().velocityYaw, 0.0);
    QVERIFY(!tester.animationTimer()->isActive());

    // The release that finally arrives changes nothing, and the next drag is an ordinary one.
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(100, 50), Qt::LeftButton, 9030);
    QCOMPARE(m_widget->viewState().yaw, yaw);
    QVERIFY(!tester.animationTimer()->isActive());
    sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton, 9040);
    QVERIFY(tester.dragging());
    sendMove(w, QPoint(100, 50), 9040);
    sendMove(w, QPoint(150, 50), 9060);
    QCOMPARE(m_widget->viewState().velocityYaw, mode == NavMode::Qtvr ? -12.0 : 300.0);
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(150, 50), Qt::LeftButton, 9070);
    QVERIFY(!tester.dragging());
}

void TestPanoramaInput::releaseAfterRest_data()
{
    QTest::addColumn<NavMode>("mode");
    QTest::addColumn<ulong>("restMs");
    QTest::addColumn<bool>("flings");

    QTest::newRow("released at once") << NavMode::Drag << ulong(0) << true;
    QTest::newRow("released 100 ms after the last movement") << NavMode::Drag << ulong(100) << true;
    QTest::newRow("held still 101 ms") << NavMode::Drag << ulong(101) << false;
    QTest::newRow("held still 200 ms") << NavMode::Drag << ulong(200) << false;
    QTest::newRow("held still a second") << NavMode::Drag << ulong(1000) << false;
    // There the cursor's offset sets the speed, so resting means nothing.
    QTest::newRow("QuickTime VR mode, held still 200 ms") << NavMode::Qtvr << ulong(200) << true;
}

// A fast drag, then the pointer held still for a while before the release: the user stopped the
// view on purpose. The events' own timestamps are the clock.
void TestPanoramaInput::releaseAfterRest()
{
    QFETCH(NavMode, mode);
    QFETCH(ulong, restMs);
    QFETCH(bool, flings);
    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    QWidget* w = m_widget.get();
    m_widget->setNavMode(mode);

    sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, 1000);
    sendMove(w, QPoint(100, 100), 1000);
    sendMove(w, QPoint(150, 120), 1020);
    sendMove(w, QPoint(200, 140), 1040);
    const hl::ViewState held = m_widget->viewState();
    if (mode == NavMode::Drag) {
        // The 100 pixels to the right still turn the yaw by 12 degrees.
        QVERIFY(std::abs(held.yaw - 12.0) < 1e-9);
        QVERIFY(std::abs(held.pitch - 4.8) < 1e-9);
    }
    QVERIFY(held.velocityYaw != 0.0);
    QVERIFY(held.velocityPitch != 0.0);

    sendMouse(w, QEvent::MouseButtonRelease, QPoint(200, 140), Qt::LeftButton, 1040 + restMs);
    QVERIFY(!tester.dragging());
    const hl::ViewState released = m_widget->viewState();
    if (flings) {
        QCOMPARE(released.velocityYaw, held.velocityYaw);
        QCOMPARE(released.velocityPitch, held.velocityPitch);
        QVERIFY(tester.animationTimer()->isActive());
        const auto turned = [&] {
            return std::abs(std::remainder(m_widget->viewState().yaw - released.yaw, 360.0));
        };
        QTRY_VERIFY(turned() > 1.0);
    } else {
        QCOMPARE(released.velocityYaw, 0.0);
        QCOMPARE(released.velocityPitch, 0.0);
        QVERIFY(!released.isAnimating());
        QVERIFY(!tester.animationTimer()->isActive());
        QTest::qWait(50);
        QCOMPARE(m_widget->viewState().yaw, held.yaw);
        QCOMPARE(m_widget->viewState().pitch, held.pitch);
    }
}

void TestPanoramaInput::dragMoveTimeStep_data()
{
    QTest::addColumn<ulong>("earlierMove");
    QTest::addColumn<ulong>("move");
    QTest::addColumn<double>("velocityYaw");

    // 50 pixels at fov 90 turn by 6 degrees; the velocity is that over the move's time step.
    QTest::newRow("first move of the widget's life") << ulong(0) << ulong(1000) << 0.0;
    QTest::newRow("measured from the drag before") << ulong(1000) << ulong(1050) << 120.0;
    QTest::newRow("limited to 0.1 s") << ulong(1000) << ulong(9000) << 60.0;
    QTest::newRow("clock going back") << ulong(1000) << ulong(900) << 0.0;
}

void TestPanoramaInput::dragMoveTimeStep()
{
    QFETCH(ulong, earlierMove);
    QFETCH(ulong, move);
    QFETCH(double, velocityYaw);
    openPanorama();
    QWidget* w = m_widget.get();
    if (earlierMove != 0) {
        sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, earlierMove);
        sendMove(w, QPoint(100, 100), earlierMove);
        sendMouse(w, QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, earlierMove);
    }
    sendMouse(w, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, move);
    sendMove(w, QPoint(150, 100), move);
    QVERIFY(std::abs(m_widget->viewState().yaw - 6.0) < 1e-9);
    QVERIFY2(std::abs(m_widget->viewState().velocityYaw - velocityYaw) < 1e-9,
        qPrintable(QString::number(m_widget->viewState().velocityYaw)));
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(150, 100), Qt::LeftButton, move);
}

void TestPanoramaInput::zoomEasingRate_data()
{
    QTest::addColumn<bool>("buttonHeld");
    QTest::addColumn<double>("rate");

    QTest::newRow("no drag") << false << 12.0;
    QTest::newRow("QuickTime VR drag held") << true << 24.0;
}

// The view turns right at a constant rate meanwhile, so the turn tells how much time the
// camera's steps covered, whatever the frame rate.
void TestPanoramaInput::zoomEasingRate()
{
    QFETCH(bool, buttonHeld);
    QFETCH(double, rate);
    openPanorama();
    QWidget* w = m_widget.get();
    m_widget->setNavMode(NavMode::Qtvr);
    if (buttonHeld) {
        sendMouse(w, QEvent::MouseButtonPress, QPoint(300, 200), Qt::LeftButton, 1000);
        sendMove(w, QPoint(350, 200), 1020);
    } else {
        QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Right));
    }
    QVERIFY(sendWheel(w, -120));
    const hl::ViewState start = m_widget->viewState();
    const double yawRate = start.velocityYaw + start.arrowYawRate;
    QVERIFY(yawRate < 0.0);
    const auto seconds = [&] {
        return std::fmod(start.yaw - m_widget->viewState().yaw + 360.0, 360.0) / -yawRate;
    };
    QVERIFY(QTest::qWaitFor([&] { return seconds() >= 0.03; }, 5000));
    const double gap = m_widget->viewState().fovTarget - m_widget->viewState().fov;
    QVERIFY(gap > 0.0);
    const double measured = std::log((start.fovTarget - start.fov) / gap) / seconds();
    QVERIFY2(std::abs(measured - rate) < 0.1, qPrintable(QString::number(measured)));
    if (buttonHeld)
        sendMouse(w, QEvent::MouseButtonRelease, QPoint(350, 200), Qt::LeftButton, 1100);
}

void TestPanoramaInput::wheelZoom_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");

    QTest::newRow("one notch forward") << 120 << 1.0 / 1.08;
    QTest::newRow("two notches back") << -240 << 1.1664;
    QTest::newRow("fine step") << 15 << std::pow(1.08, -0.125);
    QTest::newRow("no movement") << 0 << 1.0;
}

void TestPanoramaInput::wheelZoom()
{
    QFETCH(int, delta);
    QFETCH(double, factor);

    // Without a panorama the wheel goes on to the parent.
    QVERIFY(!sendWheel(m_widget.get(), delta));
    QCOMPARE(m_widget->viewState().fovTarget, 90.0);

    openPanorama();
    QVERIFY(sendWheel(m_widget.get(), delta));
    QVERIFY(std::abs(m_widget->viewState().fovTarget - 90.0 * factor) < 1e-9);
    QCOMPARE(m_widget->viewState().fov, 90.0);
    PanoramaWidgetTester tester(*m_widget);
    QCOMPARE(tester.animationTimer()->isActive(), delta != 0);
    if (delta != 0)
        QTRY_VERIFY(std::abs(m_widget->viewState().fov - 90.0 * factor) < 1e-9);
}

void TestPanoramaInput::keyZoom_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("factor");
    QTest::addColumn<bool>("accepted");

    const double in = 0.9259259259259258;
    QTest::newRow("plus") << int(Qt::Key_Plus) << "+" << in << true;
    QTest::newRow("equals") << int(Qt::Key_Equal) << "=" << in << true;
    QTest::newRow("keypad plus without text") << int(Qt::Key_Plus) << "" << in << true;
    QTest::newRow("minus") << int(Qt::Key_Minus) << "-" << 1.08 << true;
    QTest::newRow("underscore") << int(Qt::Key_Underscore) << "_" << 1.08 << true;
    QTest::newRow("minus without text") << int(Qt::Key_Minus) << "" << 1.08 << true;
    QTest::newRow("other key") << int(Qt::Key_A) << "a" << 1.0 << false;
}

void TestPanoramaInput::keyZoom()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(double, factor);
    QFETCH(bool, accepted);

    // Without a panorama the zoom keys are taken and do nothing.
    QCOMPARE(sendKey(m_widget.get(), QEvent::KeyPress, key, text), accepted);
    QCOMPARE(m_widget->viewState().fovTarget, 90.0);

    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    tester.camera().zoomed = true;
    QCOMPARE(sendKey(m_widget.get(), QEvent::KeyPress, key, text), accepted);
    QVERIFY(std::abs(m_widget->viewState().fovTarget - 90.0 * factor) < 1e-9);
    // A zoom ends the double-click zoom state, so the next double click zooms in again.
    QCOMPARE(m_widget->viewState().zoomed, !accepted);
}

void TestPanoramaInput::zoomStaysWithinLimits()
{
    openPanorama();
    for (int i = 0; i < 40; ++i)
        sendKey(m_widget.get(), QEvent::KeyPress, Qt::Key_Plus, "+");
    QCOMPARE(m_widget->viewState().fovTarget, m_widget->viewState().minFov);
    for (int i = 0; i < 40; ++i)
        sendKey(m_widget.get(), QEvent::KeyPress, Qt::Key_Minus, "-");
    QCOMPARE(m_widget->viewState().fovTarget, 130.0);
    m_widget->zoomBySteps(100);
    QCOMPARE(m_widget->viewState().fovTarget, m_widget->viewState().minFov);
}

void TestPanoramaInput::arrowKeys()
{
    QWidget* w = m_widget.get();
    // Without a panorama the keys are taken and only their flags are kept.
    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Up));
    QCOMPARE(m_widget->viewState().arrowPitchRate, 0.0);

    openPanorama();
    QCOMPARE(m_widget->viewState().arrowPitchRate, 0.0);
    PanoramaWidgetTester tester(*m_widget);
    const double rate = 0.6 * 90.0;
    tester.camera().velocityYaw = 100;
    tester.camera().animateOrientationTo(40, 0);

    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Right));
    // The right arrow turns the view right, and a key pan ends a fling and a turn.
    QCOMPARE(m_widget->viewState().arrowYawRate, -rate);
    QCOMPARE(m_widget->viewState().velocityYaw, 0.0);
    QVERIFY(!m_widget->viewState().orientationAnimating);
    QVERIFY(tester.animationTimer()->isActive());
    // The up key, held since before the panorama opened, is applied by this next key event.
    QCOMPARE(m_widget->viewState().arrowPitchRate, rate);
    QVERIFY(sendKey(w, QEvent::KeyRelease, Qt::Key_Up));
    QCOMPARE(m_widget->viewState().arrowPitchRate, 0.0);

    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Left));
    QCOMPARE(m_widget->viewState().arrowYawRate, 0.0);
    // An auto-repeated release keeps the key held.
    QVERIFY(sendKey(w, QEvent::KeyRelease, Qt::Key_Right, QString(), true));
    QCOMPARE(m_widget->viewState().arrowYawRate, 0.0);
    QVERIFY(sendKey(w, QEvent::KeyRelease, Qt::Key_Right));
    QCOMPARE(m_widget->viewState().arrowYawRate, rate);

    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Up));
    QCOMPARE(m_widget->viewState().arrowPitchRate, m_widget->viewState().fov * 0.6);
    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Down));
    QCOMPARE(m_widget->viewState().arrowPitchRate, 0.0);
    QVERIFY(sendKey(w, QEvent::KeyRelease, Qt::Key_Up));
    QVERIFY(m_widget->viewState().arrowPitchRate < 0.0);

    for (int key : { Qt::Key_Left, Qt::Key_Down })
        QVERIFY(sendKey(w, QEvent::KeyRelease, key));
    QCOMPARE(m_widget->viewState().arrowYawRate, 0.0);
    QCOMPARE(m_widget->viewState().arrowPitchRate, 0.0);
    QVERIFY(!sendKey(w, QEvent::KeyRelease, Qt::Key_A));
}

void TestPanoramaInput::focusLossReleasesArrowKeys()
{
    openPanorama();
    QWidget* w = m_widget.get();
    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Right));
    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Up));
    QVERIFY(m_widget->viewState().arrowYawRate < 0.0);
    QVERIFY(m_widget->viewState().arrowPitchRate > 0.0);

    // The releases go to another window: the view must stop turning all the same.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(w, &focusOut);
    QCOMPARE(m_widget->viewState().arrowYawRate, 0.0);
    QCOMPARE(m_widget->viewState().arrowPitchRate, 0.0);

    // A later press starts from no key held, not from the lost ones.
    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_Left));
    QVERIFY(m_widget->viewState().arrowYawRate > 0.0);
    QCOMPARE(m_widget->viewState().arrowPitchRate, 0.0);
}

void TestPanoramaInput::requestSignals_data()
{
    QTest::addColumn<bool>("withPanorama");
    QTest::newRow("no panorama") << false;
    QTest::newRow("panorama") << true;
}

void TestPanoramaInput::requestSignals()
{
    QFETCH(bool, withPanorama);
    if (withPanorama)
        openPanorama();
    QWidget* w = m_widget.get();
    QSignalSpy next(m_widget.get(), &PanoramaWidget::nextRequested);
    QSignalSpy previous(m_widget.get(), &PanoramaWidget::previousRequested);
    QSignalSpy fullScreen(m_widget.get(), &PanoramaWidget::fullScreenToggleRequested);
    QSignalSpy open(m_widget.get(), &PanoramaWidget::openRequested);

    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_PageDown));
    QCOMPARE(next.count(), 1);
    QVERIFY(sendKey(w, QEvent::KeyPress, Qt::Key_PageUp));
    QCOMPARE(previous.count(), 1);
    sendMouse(w, QEvent::MouseButtonPress, QPoint(10, 10), Qt::ForwardButton);
    QCOMPARE(next.count(), 2);
    sendMouse(w, QEvent::MouseButtonPress, QPoint(10, 10), Qt::BackButton);
    QCOMPARE(previous.count(), 2);
    sendMouse(w, QEvent::MouseButtonPress, QPoint(10, 10), Qt::MiddleButton);
    QCOMPARE(fullScreen.count(), 1);
    QVERIFY(open.isEmpty());
    QVERIFY(!PanoramaWidgetTester(*m_widget).dragging());
}

// Qt sends a double click as a second press to the press handler for other buttons.
void TestPanoramaInput::middleDoubleClickTogglesTwice()
{
    QSignalSpy fullScreen(m_widget.get(), &PanoramaWidget::fullScreenToggleRequested);
    sendMouse(m_widget.get(), QEvent::MouseButtonPress, QPoint(10, 10), Qt::MiddleButton);
    sendMouse(m_widget.get(), QEvent::MouseButtonRelease, QPoint(10, 10), Qt::MiddleButton);
    sendMouse(m_widget.get(), QEvent::MouseButtonDblClick, QPoint(10, 10), Qt::MiddleButton);
    QCOMPARE(fullScreen.count(), 2);
}

void TestPanoramaInput::contextMenuRequest()
{
    QSignalSpy menu(m_widget.get(), &PanoramaWidget::contextMenuRequested);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 30), QPoint(420, 330));
    QCoreApplication::sendEvent(m_widget.get(), &event);
    QCOMPARE(menu.count(), 1);
    QCOMPARE(menu.at(0).at(0).toPoint(), QPoint(420, 330));
    QVERIFY(event.isAccepted());
}

void TestPanoramaInput::doubleClickZoomsInAndBack()
{
    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    QWidget* w = m_widget.get();
    tester.camera().setYaw(20);
    tester.camera().setPitch(10);

    // At the centre the camera keeps its direction and zooms to the double-click field of view.
    sendMouse(w, QEvent::MouseButtonDblClick, QPoint(320, 180), Qt::LeftButton, 100);
    QVERIFY(m_widget->viewState().zoomed);
    QCOMPARE(m_widget->viewState().fovTarget, 30.0);
    QVERIFY(std::abs(m_widget->viewState().targetYaw - 20.0) < 1e-3);
    QVERIFY(std::abs(m_widget->viewState().targetPitch - 10.0) < 1e-3);
    QVERIFY(!tester.dragging());
    QTRY_COMPARE(m_widget->viewState().fov, 30.0);
    QTRY_VERIFY(!m_widget->viewState().orientationAnimating);

    // A second one, anywhere, goes back to the field of view before, without turning.
    sendMouse(w, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, 900);
    QVERIFY(!m_widget->viewState().zoomed);
    QCOMPARE(m_widget->viewState().fovTarget, 90.0);
    QVERIFY(!m_widget->viewState().orientationAnimating);
    QTRY_COMPARE(m_widget->viewState().fov, 90.0);

    // Off centre, the zoom turns towards the clicked point.
    tester.camera().setYaw(0);
    tester.camera().setPitch(0);
    sendMouse(w, QEvent::MouseButtonDblClick, QPoint(600, 40), Qt::LeftButton, 2000);
    QVERIFY(m_widget->viewState().targetYaw > 300.0);
    QVERIFY(m_widget->viewState().targetPitch > 20.0);
}

void TestPanoramaInput::clicksWithoutPanoramaAskToOpen()
{
    QSignalSpy open(m_widget.get(), &PanoramaWidget::openRequested);
    sendMouse(m_widget.get(), QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
    sendMouse(m_widget.get(), QEvent::MouseButtonRelease, QPoint(50, 50), Qt::LeftButton);
    QCOMPARE(open.count(), 1);
    sendMouse(m_widget.get(), QEvent::MouseButtonDblClick, QPoint(50, 50), Qt::LeftButton);
    QCOMPARE(open.count(), 2);
    QVERIFY(!PanoramaWidgetTester(*m_widget).dragging());
    QCOMPARE(m_widget->viewState().fovTarget, 90.0);
}

void TestPanoramaInput::cursorShapes()
{
    QWidget* w = m_widget.get();
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    openPanorama();
    QCOMPARE(w->cursor().shape(), Qt::OpenHandCursor);
    sendMouse(w, QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
    QCOMPARE(w->cursor().shape(), Qt::ClosedHandCursor);
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(50, 50), Qt::LeftButton);
    QCOMPARE(w->cursor().shape(), Qt::OpenHandCursor);
    m_widget->setNavMode(NavMode::Qtvr);
    QCOMPARE(w->cursor().shape(), Qt::SizeAllCursor);
    sendMouse(w, QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
    QCOMPARE(w->cursor().shape(), Qt::SizeAllCursor);
    sendMouse(w, QEvent::MouseButtonRelease, QPoint(50, 50), Qt::LeftButton);
    m_widget->clearPanorama();
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
}

void TestPanoramaInput::navModeSwitch()
{
    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    QSignalSpy changed(m_widget.get(), &PanoramaWidget::navModeChanged);
    m_widget->setNavMode(NavMode::Drag);
    QVERIFY(changed.isEmpty());

    tester.camera().velocityYaw = 50;
    m_widget->setNavMode(NavMode::Qtvr);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<NavMode>(), NavMode::Qtvr);
    QCOMPARE(m_widget->viewState().velocityYaw, 0.0);
    m_widget->setNavMode(NavMode::Qtvr);
    QCOMPARE(changed.count(), 1);
    m_widget->setNavMode(NavMode::Drag);
    QCOMPARE(changed.count(), 2);
}

void TestPanoramaInput::animatedTurns()
{
    // Without a panorama neither command moves the camera.
    m_widget->goToAngles(45, 10);
    m_widget->resetOrientationAnimated();
    QVERIFY(!m_widget->viewState().orientationAnimating);
    QCOMPARE(m_widget->viewState().fovTarget, 90.0);

    hl::ViewSettings settings;
    settings.maxMagnification = 1000.0;
    settings.defaultYaw = 10;
    settings.defaultPitch = -5;
    settings.defaultFov = 70;
    m_widget->setSettings(settings);
    openPanorama();
    PanoramaWidgetTester tester(*m_widget);
    tester.camera().zoomed = true;
    m_widget->goToAngles(-45, 100);
    QVERIFY(!m_widget->viewState().zoomed);
    QCOMPARE(m_widget->viewState().targetYaw, 315.0);
    QCOMPARE(m_widget->viewState().targetPitch, 90.0);
    QCOMPARE(m_widget->viewState().fovTarget, 70.0);
    QTRY_VERIFY(!m_widget->viewState().orientationAnimating);
    QCOMPARE(m_widget->viewState().yaw, 315.0);

    tester.camera().setFov(100);
    m_widget->resetOrientationAnimated();
    QCOMPARE(m_widget->viewState().fovTarget, 70.0);
    QTRY_VERIFY(!m_widget->viewState().isAnimating());
    QCOMPARE(m_widget->viewState().yaw, 10.0);
    QCOMPARE(m_widget->viewState().pitch, -5.0);
    QCOMPARE(m_widget->viewState().fov, 70.0);
    QTRY_VERIFY(!tester.animationTimer()->isActive());
}

void TestPanoramaInput::timerInterval_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("interval");

    QTest::newRow("60 Hz") << 60.0 << 16;
    QTest::newRow("59.94 Hz") << 59.94 << 16;
    QTest::newRow("144 Hz") << 144.0 << 6;
    QTest::newRow("30 Hz") << 30.0 << 33;
    QTest::newRow("2000 Hz") << 2000.0 << 1;
    QTest::newRow("1 Hz") << 1.0 << 16;
    QTest::newRow("no rate") << 0.0 << 16;
}

void TestPanoramaInput::timerInterval()
{
    QFETCH(double, rate);
    QFETCH(int, interval);
    QCOMPARE(PanoramaWidgetTester::intervalForRefreshRate(rate), interval);

    // The running timer takes the interval of the widget's own screen.
    openPanorama();
    m_widget->zoomBySteps(1);
    PanoramaWidgetTester tester(*m_widget);
    QVERIFY(tester.animationTimer()->isActive());
    QCOMPARE(tester.animationTimer()->interval(),
        PanoramaWidgetTester::intervalForRefreshRate(m_widget->screen()->refreshRate()));
}

void TestPanoramaInput::animationTimeStep()
{
    // A fresh widget, never painted and never animated: the first step is 1/60 s.
    PanoramaWidget fresh;
    PanoramaWidgetTester tester(fresh);
    QCOMPARE(tester.secondsSinceLastFrame(), 1.0 / 60.0);
    QCOMPARE(tester.secondsSinceLastFrame(), 1.0 / 60.0);

    fresh.openPanorama(m_path, true);
    tester.loader()->cancel();
    fresh.zoomBySteps(-1);
    QVERIFY(tester.animationTimer()->isActive());
    const double first = tester.secondsSinceLastFrame();
    QVERIFY(first >= 0.0 && first < 0.05);
    // After a pause the step is limited to 0.1 s; the stopped timer lets the pause happen.
    tester.animationTimer()->stop();
    QTest::qWait(150);
    QCOMPARE(tester.secondsSinceLastFrame(), 0.1);
}

// A hidden view gets no frames, so the timer's ticks move the camera themselves, and the timer
// stops once the motion is over.
void TestPanoramaInput::ticksAdvanceUnpaintedViews()
{
    openPanorama();
    m_widget->hide();
    PanoramaWidgetTester tester(*m_widget);
    m_widget->zoomBySteps(-1);
    const double target = m_widget->viewState().fovTarget;
    QVERIFY(target > 90.0);
    QVERIFY(tester.animationTimer()->isActive());
    QTRY_COMPARE(m_widget->viewState().fov, target);
    QTRY_VERIFY(!tester.animationTimer()->isActive());
}

void TestPanoramaInput::screenPointToAngles_data()
{
    QTest::addColumn<double>("cameraYaw");
    QTest::addColumn<double>("cameraPitch");
    QTest::addColumn<double>("cameraFov");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<double>("yaw");
    QTest::addColumn<double>("pitch");

    QTest::newRow("top left") << 0.0 << 0.0 << 90.0 << QPoint(0, 0) << 63.43 << 24.09;
    QTest::newRow("right of centre") << 0.0 << 0.0 << 90.0 << QPoint(600, 250) << -21.80 << 0.0;
    QTest::newRow("centre, yaw 350") << 350.0 << 0.0 << 90.0 << QPoint(500, 250) << -10.0 << 0.0;
    // Expected from the direction convention: the ray tilted by the pitch, then turned by the yaw.
    QTest::newRow("turned and tilted, top left")
        << 30.0 << 20.0 << 90.0 << QPoint(0, 0) << 103.36 << 31.55;
    QTest::newRow("turned and tilted, bottom right")
        << 30.0 << 20.0 << 90.0 << QPoint(1000, 500) << -27.35 << -14.12;
    // The ray follows the field of view on screen, not the one the camera eases towards.
    QTest::newRow("looking down, narrow and easing")
        << 200.0 << -60.0 << 60.0 << QPoint(250, 100) << -124.18 << -35.08;
}

void TestPanoramaInput::screenPointToAngles()
{
    QFETCH(double, cameraYaw);
    QFETCH(double, cameraPitch);
    QFETCH(double, cameraFov);
    QFETCH(QPoint, point);
    QFETCH(double, yaw);
    QFETCH(double, pitch);
    m_widget->resize(1000, 500);
    QTRY_COMPARE(m_widget->size(), QSize(1000, 500));
    PanoramaWidgetTester tester(*m_widget);
    tester.camera().setYaw(cameraYaw);
    tester.camera().setPitch(cameraPitch);
    tester.camera().fov = cameraFov;
    double outYaw = 0.0;
    double outPitch = 0.0;
    tester.screenPointToAngles(point, outYaw, outPitch);
    QVERIFY2(std::abs(outYaw - yaw) < 0.01, qPrintable(QString::number(outYaw)));
    QVERIFY2(std::abs(outPitch - pitch) < 0.01, qPrintable(QString::number(outPitch)));
}

int main(int argc, char** argv)
{
    return hl::test::runPanoramaTest<TestPanoramaInput>(argc, argv);
}

#include "test_panorama_input.moc"
