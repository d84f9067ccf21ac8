/*
 * Exercises hl::ViewState, a camera whose angles are in degrees and whose rates are in degrees per
 * second. Setters limit their input, drag and arrow calls set rates, and integrate(dt, inertia)
 * advances the camera by one frame and returns whether something changed. Each test builds its own
 * camera, so no state passes between them. Where a call must leave the camera alone, fields()
 * turns it into an array that is compared as a whole. Eased values are checked against the
 * exponential formulas written out in the tests.
 */
#include "model/view_state.h"

#include <QTest>

#include <array>
#include <cmath>
#include <limits>

using hl::ViewState;

namespace {

// Every field, so that "nothing changed" can be checked as a whole.
std::array<double, 19> fields(ViewState const& s)
{
    // newCameraDefaults lists its expected values by position, so a new field needs a place here,
    // a larger array and a value there. The two flags become 0 or 1. Arrays compare with ==, so
    // the doubles must match exactly.
    return { s.yaw, s.pitch, s.fov, s.fovTarget, s.minFov, s.velocityYaw, s.velocityPitch,
        s.qtvrBaseVelocityYaw, s.qtvrBaseVelocityPitch, s.arrowYawRate, s.arrowPitchRate,
        s.targetYaw, s.targetPitch, double(s.orientationAnimating), double(s.zoomed),
        s.zoomRestoreFov, s.dragSpeed, s.qtvrSpeed, s.inertia };
}

// A camera with every activity running, so that resets and no-ops have something to undo.
ViewState busyCamera()
{
    ViewState s;
    s.setMinFov(10);
    s.setYaw(123);
    s.setPitch(-20);
    s.setFov(70);
    // Comes after setFov, because beginZoom stores the field of view of that moment, 70, as the
    // one to return to. It also starts the turn to yaw 200 and pitch 30 and sets the field of view
    // target to 40.
    s.beginZoom(200, 30, 40);
    s.velocityYaw = 55;
    s.velocityPitch = -33;
    s.qtvrBaseVelocityYaw = 12;
    s.qtvrBaseVelocityPitch = -7;
    s.setArrowPan(1, -1);
    s.setInteractionSettings(2, 3, 0.5);
    return s;
}

// The tolerance is inclusive, and a NaN fails because its comparison is false.
bool near(double actual, double expected, double tolerance = 1e-9)
{
    return std::abs(actual - expected) <= tolerance;
}

// Prints 17 significant digits, enough to tell any two doubles apart. The arguments are evaluated
// more than once, so they must have no side effects.
#define QVERIFY_NEAR(actual, expected, tolerance)                                                  \
    QVERIFY2(near((actual), (expected), (tolerance)),                                              \
        qPrintable(QStringLiteral("%1 is %2, expected %3")                                         \
                       .arg(QLatin1String(#actual))                                                \
                       .arg((actual), 0, 'g', 17)                                                  \
                       .arg((expected), 0, 'g', 17)))

// Integrates until the orientation animation ends and returns every yaw it passed.
QList<double> yawsUntilArrival(ViewState& s, double dt)
{
    QList<double> yaws;
    // The limit of 1000 frames keeps an animation that never arrives from hanging the test. The
    // caller has to check orientationAnimating to tell the two endings apart.
    for (int i = 0; i < 1000 && s.orientationAnimating; ++i) {
        s.integrate(dt, true);
        yaws.append(s.yaw);
    }
    return yaws;
}

} // namespace

class TestViewState : public QObject
{
    Q_OBJECT

private slots:
    void newCameraDefaults();
    void wrapYaw_data();
    void wrapYaw();
    void clampPitch_data();
    void clampPitch();
    void fovClamping_data();
    void fovClamping();
    void setMinFovLimits_data();
    void setMinFovLimits();
    void raisingMinFovWidensAtOnce();
    void sameMinFovChangesNothing();
    void interactionSettings_data();
    void interactionSettings();
    void resetToDefaultsStopsEverythingButTarget();
    void resetHonoursMinFov();
    void stopPanAndStopOrientation();
    void nonPositiveFrameTimeIsNoOp_data();
    void nonPositiveFrameTimeIsNoOp();
    void orientationTakesShortWay_data();
    void orientationTakesShortWay();
    void orientationStepAndArrival();
    void flingDecay_data();
    void flingDecay();
    void zeroInertiaStopsAfterOneStep();
    void inertiaOffKeepsVelocity();
    void slowVelocitySnapsToZero();
    void pitchStop_data();
    void pitchStop();
    void dragByPixels_data();
    void dragByPixels();
    void dragVelocity_data();
    void dragVelocity();
    void releaseAfterRest_data();
    void releaseAfterRest();
    void qtvrSteering();
    void arrowPan();
    void isAnimatingThresholds_data();
    void isAnimatingThresholds();
    void fovEasing();
    void innerStepsOnlyRaiseTheFlag();
    void doubleClickZoom();
};

void TestViewState::newCameraDefaults()
{
    ViewState const s;
    // In the order of fields(): fov and fovTarget are 90, minFov is 30, zoomRestoreFov is 90, and
    // the last three are the factors for drag, qtvr and inertia.
    std::array<double, 19> const expected
        = { 0, 0, 90, 90, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 90, 1, 1, 1 };
    QCOMPARE(fields(s), expected);
    QVERIFY(!s.isAnimating());
}

void TestViewState::wrapYaw_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");
    QTest::newRow("725") << 725.0 << 5.0;
    QTest::newRow("-30") << -30.0 << 330.0;
    QTest::newRow("360") << 360.0 << 0.0;
    QTest::newRow("-360") << -360.0 << 0.0;
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("359.5") << 359.5 << 359.5;
    // Three full turns are added: -725 + 1080 = 355.
    QTest::newRow("-725") << -725.0 << 355.0;
    // Adding 360 to -1e-15 rounds to exactly 360, which lies outside the range, so the result has
    // to be brought back to 0.
    QTest::newRow("tiny negative") << -1e-15 << 0.0;
}

void TestViewState::wrapYaw()
{
    QFETCH(double, input);
    QFETCH(double, expected);
    double const wrapped = ViewState::wrapYaw(input);
    // The range is checked apart from the value, because the tolerance below would accept a result
    // just under 0.
    QVERIFY(wrapped >= 0.0 && wrapped < 360.0);
    QVERIFY_NEAR(wrapped, expected, 1e-9);

    ViewState s;
    s.setYaw(input);
    QCOMPARE(s.yaw, wrapped);
}

void TestViewState::clampPitch_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");
    // Pitch is held at the pole where yaw would wrap: 100 becomes 90 and does not turn over to 80.
    QTest::newRow("100") << 100.0 << 90.0;
    QTest::newRow("-100") << -100.0 << -90.0;
    QTest::newRow("45") << 45.0 << 45.0;
    QTest::newRow("-90") << -90.0 << -90.0;
}

void TestViewState::clampPitch()
{
    QFETCH(double, input);
    QFETCH(double, expected);
    QCOMPARE(ViewState::clampPitch(input), expected);
    ViewState s;
    s.setPitch(input);
    QCOMPARE(s.pitch, expected);
}

void TestViewState::fovClamping_data()
{
    QTest::addColumn<double>("minFov");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");
    QTest::newRow("above 130") << 30.0 << 150.0 << 130.0;
    QTest::newRow("below minFov") << 30.0 << 5.0 << 30.0;
    QTest::newRow("inside") << 30.0 << 60.0 << 60.0;
    QTest::newRow("low limit") << 0.1 << 0.0 << 0.1;
}

void TestViewState::fovClamping()
{
    QFETCH(double, minFov);
    QFETCH(double, input);
    QFETCH(double, expected);

    ViewState s;
    // The lower bound of clampFov is the camera's own minFov: an input of 5 gives 30 with a limit
    // of 30, and an input of 0 gives 0.1 with a limit of 0.1. The upper bound stays at 130.
    s.setMinFov(minFov);
    QCOMPARE(s.clampFov(input), expected);

    // Each setter works on its own copy of the same camera. setFovTarget moves only the target and
    // leaves fov to be eased, setFov moves both at once, and setFovImmediate must equal setFov in
    // every field.
    ViewState target = s;
    target.setFovTarget(input);
    QCOMPARE(target.fovTarget, expected);
    QCOMPARE(target.fov, s.fov);

    ViewState immediate = s;
    immediate.setFov(input);
    QCOMPARE(immediate.fov, expected);
    QCOMPARE(immediate.fovTarget, expected);

    ViewState alias = s;
    alias.setFovImmediate(input);
    QCOMPARE(fields(alias), fields(immediate));
}

void TestViewState::setMinFovLimits_data()
{
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");
    // The minimum cannot pass the upper bound of 130, or the range would have no valid value.
    QTest::newRow("200") << 200.0 << 130.0;
    QTest::newRow("0") << 0.0 << 0.1;
    QTest::newRow("-5") << -5.0 << 0.1;
    QTest::newRow("45") << 45.0 << 45.0;
}

void TestViewState::setMinFovLimits()
{
    QFETCH(double, input);
    QFETCH(double, expected);
    ViewState s;
    s.setMinFov(input);
    QCOMPARE(s.minFov, expected);
    // In the row "200" this needs setMinFov to widen the default 90 to 130 as well.
    QVERIFY(s.fov >= s.minFov && s.fov <= 130.0);
}

void TestViewState::raisingMinFovWidensAtOnce()
{
    ViewState s;
    // The limit has to come down first, since the default of 30 would hold the following
    // setFov(20) at 30.
    s.setMinFov(10);
    s.setFov(20);
    s.beginZoom(0, 0, 15);
    QCOMPARE(s.zoomRestoreFov, 20.0);

    // Raises three values at once: fov from 20, its target from 15 and the stored zoomRestoreFov
    // from 20. Without the last, ending the zoom would aim below the limit.
    s.setMinFov(100);
    QCOMPARE(s.fov, 100.0);
    QCOMPARE(s.fovTarget, 100.0);
    QCOMPARE(s.zoomRestoreFov, 100.0);

    // Lowering the limit again does not narrow what is already on screen.
    s.setMinFov(50);
    QCOMPARE(s.fov, 100.0);
    QCOMPARE(s.fovTarget, 100.0);
}

void TestViewState::sameMinFovChangesNothing()
{
    ViewState s;
    // Fields set behind the limit's back show whether a repeated call limits them again.
    s.fov = 10;
    s.fovTarget = 12;
    s.zoomRestoreFov = 140;
    auto const before = fields(s);
    // 30 is already the limit of a new camera, so the call must return without touching 10, 12 or
    // 140.
    s.setMinFov(30);
    QCOMPARE(fields(s), before);
    // A different limit applies again, even a lower one: 10 and 12 rise to 20, and 140 drops to
    // 130.
    s.setMinFov(20);
    QCOMPARE(s.fov, 20.0);
    QCOMPARE(s.fovTarget, 20.0);
    QCOMPARE(s.zoomRestoreFov, 130.0);
}

void TestViewState::interactionSettings_data()
{
    QTest::addColumn<double>("drag");
    QTest::addColumn<double>("qtvr");
    QTest::addColumn<double>("inertia");
    QTest::addColumn<double>("expectedDrag");
    QTest::addColumn<double>("expectedQtvr");
    QTest::addColumn<double>("expectedInertia");
    QTest::newRow("inside") << 1.5 << 0.5 << 2.0 << 1.5 << 0.5 << 2.0;
    // Both speeds are held between 0.2 and 4, while inertia may go down to 0. So 0.1, 0 and -1
    // become 0.2, 0.2 and 0.
    QTest::newRow("too low") << 0.1 << 0.0 << -1.0 << 0.2 << 0.2 << 0.0;
    QTest::newRow("too high") << 5.0 << 10.0 << 9.0 << 4.0 << 4.0 << 4.0;
    QTest::newRow("zero inertia") << 1.0 << 1.0 << 0.0 << 1.0 << 1.0 << 0.0;
    // A small inertia is kept as given and is neither raised to the floor of the speeds nor taken
    // as 0.
    QTest::newRow("small inertia") << 1.0 << 1.0 << 0.01 << 1.0 << 1.0 << 0.01;
}

void TestViewState::interactionSettings()
{
    QFETCH(double, drag);
    QFETCH(double, qtvr);
    QFETCH(double, inertia);
    ViewState s;
    s.setInteractionSettings(drag, qtvr, inertia);
    // QTEST compares with the named column of the current row, so the expected columns need no
    // QFETCH.
    QTEST(s.dragSpeed, "expectedDrag");
    QTEST(s.qtvrSpeed, "expectedQtvr");
    QTEST(s.inertia, "expectedInertia");
}

void TestViewState::resetToDefaultsStopsEverythingButTarget()
{
    ViewState s = busyCamera();
    QVERIFY(s.isAnimating());
    double const targetYaw = s.targetYaw;
    double const targetPitch = s.targetPitch;

    // The arguments pass through the usual limits: yaw -30 wraps to 330, pitch 120 stops at 90,
    // and a field of view of 5 is held at this camera's minimum of 10.
    s.resetToDefaults(-30, 120, 5);
    QCOMPARE(s.yaw, 330.0);
    QCOMPARE(s.pitch, 90.0);
    QCOMPARE(s.fov, 10.0);
    QCOMPARE(s.fovTarget, 10.0);
    QVERIFY(!s.orientationAnimating);
    QVERIFY(!s.zoomed);
    // Goes back to the fixed 90, neither the 70 that the zoom had stored nor the new field of view
    // of 10.
    QCOMPARE(s.zoomRestoreFov, 90.0);
    for (double motion : { s.velocityYaw, s.velocityPitch, s.qtvrBaseVelocityYaw,
             s.qtvrBaseVelocityPitch, s.arrowYawRate, s.arrowPitchRate })
        QCOMPARE(motion, 0.0);
    // The old target stays in place but has no effect, because orientationAnimating is off.
    QCOMPARE(s.targetYaw, targetYaw);
    QCOMPARE(s.targetPitch, targetPitch);
    // The limit and the interaction settings are not motion, so a reset keeps them.
    QCOMPARE(s.minFov, 10.0);
    QCOMPARE(s.dragSpeed, 2.0);
    QVERIFY(!s.isAnimating());
}

void TestViewState::resetHonoursMinFov()
{
    ViewState s = busyCamera();
    s.reset();
    QCOMPARE(s.yaw, 0.0);
    QCOMPARE(s.pitch, 0.0);
    QCOMPARE(s.fov, 90.0);
    QVERIFY(!s.isAnimating());

    // The plain reset aims for 90, which the limit of 110 overrides.
    s.setMinFov(110);
    s.reset();
    QCOMPARE(s.fov, 110.0);
    QCOMPARE(s.fovTarget, 110.0);
}

void TestViewState::stopPanAndStopOrientation()
{
    ViewState s = busyCamera();
    double const yaw = s.yaw;
    // Clears the six rates but not the turn to a target. stopOrientation then ends that turn where
    // the camera stands, without a jump to the target, and the zoom stays marked as active through
    // both.
    s.stopPan();
    for (double motion : { s.velocityYaw, s.velocityPitch, s.qtvrBaseVelocityYaw,
             s.qtvrBaseVelocityPitch, s.arrowYawRate, s.arrowPitchRate })
        QCOMPARE(motion, 0.0);
    QVERIFY(s.orientationAnimating);
    s.stopOrientation();
    QVERIFY(!s.orientationAnimating);
    QCOMPARE(s.yaw, yaw);
    QVERIFY(s.zoomed);
}

void TestViewState::nonPositiveFrameTimeIsNoOp_data()
{
    QTest::addColumn<double>("dt");
    QTest::newRow("0") << 0.0;
    QTest::newRow("-0.01") << -0.01;
}

void TestViewState::nonPositiveFrameTimeIsNoOp()
{
    QFETCH(double, dt);
    // With every activity running, a step that ran in spite of the frame time would show up in one
    // of the fields.
    ViewState s = busyCamera();
    auto const before = fields(s);
    QVERIFY(!s.integrate(dt, true));
    QCOMPARE(fields(s), before);
}

void TestViewState::orientationTakesShortWay_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<double>("turn");
    // The turn is signed: from 350 up through 0 to 10 is +20, where the plain difference would be
    // -340.
    QTest::newRow("350 to 10 through 0") << 350.0 << 10.0 << 20.0;
    QTest::newRow("10 to 350 through 0") << 10.0 << 350.0 << -20.0;
    // At exactly 180 degrees both ways are equally long, and the rule is to turn up. The next row
    // shows the same from the other side: 190 + 180 = 370, which is 10.
    QTest::newRow("10 to 190 opposite turns up") << 10.0 << 190.0 << 180.0;
    QTest::newRow("190 to 10 opposite turns up") << 190.0 << 10.0 << 180.0;
    QTest::newRow("100 to 90") << 100.0 << 90.0 << -10.0;
}

void TestViewState::orientationTakesShortWay()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(double, turn);

    ViewState s;
    s.setYaw(from);
    // The target pitch equals the starting pitch, so only yaw moves.
    s.animateOrientationTo(to, 0);
    // Each frame covers 1 - exp(-10/60) of the rest, about 15 percent. A turn of 180 degrees gets
    // within 0.05 after about 50 frames, far below the limit of 1000.
    QList<double> const yaws = yawsUntilArrival(s, 1.0 / 60.0);
    QVERIFY(!s.orientationAnimating);
    QCOMPARE(s.yaw, to);

    // Unwrapping the path must give a monotonic turn of exactly the short way.
    double travelled = 0.0;
    double previous = from;
    for (double yaw : yaws) {
        QVERIFY(yaw >= 0.0 && yaw < 360.0);
        // Crossing 0 makes the raw difference too large: from 355 to 2 it is -353, and adding 360
        // gives the real step of 7. This holds as long as no frame turns by more than 180 degrees.
        double step = yaw - previous;
        if (step > 180.0)
            step -= 360.0;
        if (step < -180.0)
            step += 360.0;
        // Each step must go the way of the turn or stand still, so passing the target and coming
        // back would fail.
        QVERIFY2(turn > 0 ? step >= 0.0 : step <= 0.0, qPrintable(QString::number(yaw)));
        travelled += step;
        previous = yaw;
    }
    QVERIFY_NEAR(travelled, turn, 1e-9);
}

void TestViewState::orientationStepAndArrival()
{
    ViewState s;
    s.setYaw(0);
    s.setPitch(0);
    // The target is limited when it is set: yaw -40 wraps to 320 and pitch 120 stops at 90.
    s.animateOrientationTo(-40, 120);
    QCOMPARE(s.targetYaw, 320.0);
    QCOMPARE(s.targetPitch, 90.0);
    double const fovBefore = s.fov;

    double const dt = 0.05;
    // The share of the remaining way covered in one frame, here 1 - exp(-0.5), about 0.393. Yaw
    // goes down from 0 by 15.7 to about 344.3, and pitch rises to about 35.4.
    double const f = 1.0 - std::exp(-10.0 * dt);
    QVERIFY(s.integrate(dt, true));
    QVERIFY_NEAR(s.yaw, 360.0 - 40.0 * f, 1e-9);
    QVERIFY_NEAR(s.pitch, 90.0 * f, 1e-9);
    QCOMPARE(s.fov, fovBefore);

    // Within 0.05 in both axes the camera lands exactly on the target in one step.
    s.yaw = 320.04;
    s.pitch = 89.96;
    QVERIFY(s.integrate(dt, true));
    QCOMPARE(s.yaw, 320.0);
    QCOMPARE(s.pitch, 90.0);
    QVERIFY(!s.orientationAnimating);
    QVERIFY(!s.isAnimating());
    // The landing step still reported a change. With nothing left to do the next one returns
    // false.
    QVERIFY(!s.integrate(dt, true));
}

void TestViewState::flingDecay_data()
{
    QTest::addColumn<double>("inertia");
    QTest::addColumn<double>("dt");
    QTest::newRow("inertia 1") << 1.0 << 0.016;
    QTest::newRow("inertia 4") << 4.0 << 0.016;
    QTest::newRow("inertia 0.5, long frame") << 0.5 << 0.1;
}

void TestViewState::flingDecay()
{
    QFETCH(double, inertia);
    QFETCH(double, dt);
    ViewState s;
    // Only inertia differs from a new camera here; both speeds stay at 1.
    s.setInteractionSettings(1, 1, inertia);
    s.setYaw(10);
    s.velocityYaw = 100;
    s.velocityPitch = -50;

    QVERIFY(s.integrate(dt, true));
    // The step moves with the velocity from before the decay.
    QVERIFY_NEAR(s.yaw, 10.0 + 100.0 * dt, 1e-9);
    QVERIFY_NEAR(s.pitch, -50.0 * dt, 1e-9);
    // Inertia divides the exponent, so a larger value slows the decay. After one frame of 0.016 s,
    // 100 falls to about 93.8 with inertia 1 and to about 98.4 with inertia 4.
    double const decay = std::exp(-4.0 * dt / inertia);
    QVERIFY_NEAR(s.velocityYaw, 100.0 * decay, 1e-9);
    QVERIFY_NEAR(s.velocityPitch, -50.0 * decay, 1e-9);

    // A fling always dies out, and then the camera stops asking for frames.
    for (int i = 0; i < 10000 && s.isAnimating(); ++i)
        s.integrate(dt, true);
    QVERIFY(!s.isAnimating());
    // QCOMPARE allows doubles a relative error, which against 0 is none, so the velocity must end
    // at 0 itself and not just near it.
    QCOMPARE(s.velocityYaw, 0.0);
    QCOMPARE(s.velocityPitch, 0.0);
}

void TestViewState::zeroInertiaStopsAfterOneStep()
{
    ViewState s;
    s.setInteractionSettings(1, 1, 0);
    s.velocityYaw = 100;
    // The frame still moves by the old velocity, 100 * 0.01 = 1 degree, and then drops it
    // entirely. The second call therefore finds nothing to do.
    QVERIFY(s.integrate(0.01, true));
    QVERIFY_NEAR(s.yaw, 1.0, 1e-9);
    QCOMPARE(s.velocityYaw, 0.0);
    QVERIFY(!s.integrate(0.01, true));
    QVERIFY_NEAR(s.yaw, 1.0, 1e-9);
}

void TestViewState::inertiaOffKeepsVelocity()
{
    ViewState s;
    // With the inertia argument false there is no decay: ten frames of 0.1 s at -30 turn the
    // camera by -30 degrees, to 330.
    s.velocityYaw = -30;
    for (int i = 0; i < 10; ++i)
        QVERIFY(s.integrate(0.1, false));
    QCOMPARE(s.velocityYaw, -30.0);
    QVERIFY_NEAR(s.yaw, 330.0, 1e-9);
}

void TestViewState::slowVelocitySnapsToZero()
{
    ViewState s;
    s.velocityYaw = 0.06;
    s.velocityPitch = 2.0;
    // After the decay, 0.06 * exp(-0.4) is about 0.04, below the limit of 0.05, so yaw stops.
    // Pitch falls to about 1.34 and carries on, since each axis is judged by itself.
    QVERIFY(s.integrate(0.1, true));
    QCOMPARE(s.velocityYaw, 0.0);
    QVERIFY_NEAR(s.velocityPitch, 2.0 * std::exp(-0.4), 1e-12);

    // Exactly 0.05 is not moving: the step leaves the camera alone.
    ViewState still;
    still.velocityYaw = 0.05;
    still.velocityPitch = -0.05;
    auto const before = fields(still);
    QVERIFY(!still.integrate(0.1, true));
    QCOMPARE(fields(still), before);
}

void TestViewState::pitchStop_data()
{
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("velocityPitch");
    QTest::addColumn<double>("velocityYaw");
    QTest::addColumn<bool>("inertiaFlag");
    QTest::addColumn<bool>("yawKept");
    QTest::addColumn<bool>("stops");
    // 89 + 200 * 0.016 would be 92.2, so pitch is held at 90 and its velocity is dropped. The yaw
    // velocity only decays, to about 9.4.
    QTest::newRow("up, fast yaw") << 89.0 << 200.0 << 10.0 << true << true << true;
    QTest::newRow("down, fast yaw") << -89.0 << -200.0 << -10.0 << true << true << true;
    // The decay still applies to yaw in the frame that hits the pole: 0.051 * exp(-0.064) is about
    // 0.048, below 0.05, so it becomes 0. In the next row there is no decay and 0.051 survives.
    QTest::newRow("up, slow yaw") << 89.0 << 200.0 << 0.051 << true << false << true;
    QTest::newRow("up, no inertia") << 89.0 << 200.0 << 0.051 << false << true << true;
    QTest::newRow("already at pole") << 90.0 << 5.0 << 3.0 << true << true << true;
    // Only a velocity towards the pole stops: a fling away from it carries on.
    QTest::newRow("leaving the top") << 90.0 << -100.0 << 3.0 << true << true << false;
    QTest::newRow("leaving the bottom") << -90.0 << 100.0 << 3.0 << false << true << false;
}

void TestViewState::pitchStop()
{
    QFETCH(double, pitch);
    QFETCH(double, velocityPitch);
    QFETCH(double, velocityYaw);
    QFETCH(bool, inertiaFlag);
    QFETCH(bool, yawKept);
    QFETCH(bool, stops);

    ViewState s;
    s.setPitch(pitch);
    s.velocityPitch = velocityPitch;
    s.velocityYaw = velocityYaw;
    QVERIFY(s.integrate(0.016, inertiaFlag));
    if (!stops) {
        // From 90 at -100 degrees per second, one frame leads to 88.4, and the velocity must keep
        // its direction.
        QVERIFY_NEAR(s.pitch, pitch + velocityPitch * 0.016, 1e-9);
        QVERIFY(std::abs(s.velocityPitch) > 0.05);
        QCOMPARE(s.velocityPitch > 0.0, velocityPitch > 0.0);
        return;
    }
    // The absolute value lets one check serve both poles.
    QCOMPARE(std::abs(s.pitch), 90.0);
    QCOMPARE(s.velocityPitch, 0.0);
    if (yawKept)
        QVERIFY(std::abs(s.velocityYaw) >= 0.05);
    else
        QCOMPARE(s.velocityYaw, 0.0);
}

void TestViewState::dragByPixels_data()
{
    QTest::addColumn<double>("minFov");
    QTest::addColumn<double>("fov");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("degreesPerPixel");
    QTest::newRow("fov 90") << 30.0 << 90.0 << 1.0 << 0.12;
    // The step per pixel is 0.12 * fov / 90 * speed, so half the field of view at double speed
    // gives 0.12 again.
    QTest::newRow("fov 45, speed 2") << 30.0 << 45.0 << 2.0 << 0.12;
    QTest::newRow("fov 130") << 30.0 << 130.0 << 1.0 << 0.12 * 130.0 / 90.0;
    // 0.12 * 4.5 / 90 is 0.006, just at the smallest step. In the next row a field of view of 1
    // would give about 0.0013 and is held at 0.006.
    QTest::newRow("fov 4.5 at the floor") << 1.0 << 4.5 << 1.0 << 0.006;
    QTest::newRow("fov 1 held at the floor") << 0.1 << 1.0 << 1.0 << 0.006;
}

void TestViewState::dragByPixels()
{
    QFETCH(double, minFov);
    QFETCH(double, fov);
    QFETCH(double, speed);
    QFETCH(double, degreesPerPixel);

    ViewState s;
    // Must come before setFov, which would otherwise hold the narrow fields of view at the default
    // limit of 30.
    s.setMinFov(minFov);
    s.setFov(fov);
    s.setInteractionSettings(speed, 1, 1);
    s.setYaw(100);
    s.setPitch(0);
    // Right and down: the view turns left (yaw up) and the content follows the cursor down.
    s.dragByPixels(10, 5, 0.02);
    QVERIFY_NEAR(s.yaw, 100.0 + 10 * degreesPerPixel, 1e-9);
    QVERIFY_NEAR(s.pitch, 5 * degreesPerPixel, 1e-9);
    // The velocity is the movement over the frame time: at 0.12 per pixel, 1.2 degrees in 0.02 s
    // make 60 degrees per second.
    QVERIFY_NEAR(s.velocityYaw, 10 * degreesPerPixel / 0.02, 1e-9);
    QVERIFY_NEAR(s.velocityPitch, 5 * degreesPerPixel / 0.02, 1e-9);
}

void TestViewState::dragVelocity_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<double>("dt");
    QTest::addColumn<double>("expectedYaw");
    QTest::addColumn<double>("expectedVelocityYaw");
    QTest::addColumn<double>("expectedVelocityPitch");
    // The camera still moves by 1.2 degrees, but a time this short gives no usable velocity, so 7
    // and -3 stay. The next row shows that 0.0001 itself still counts as too short.
    QTest::newRow("dt 0 keeps velocity") << 10.0 << 0.0 << 0.0 << 1.2 << 7.0 << -3.0;
    QTest::newRow("dt at threshold keeps velocity") << 10.0 << 0.0 << 0.0001 << 1.2 << 7.0 << -3.0;
    // Only the velocity is limited, not the movement: the camera turns the full 120 degrees, while
    // 12000 degrees per second become 720.
    QTest::newRow("fast right limited") << 1000.0 << 0.0 << 0.01 << 120.0 << 720.0 << 0.0;
    // Yaw -120 wraps to 240. Pitch would reach 120 and is stopped at 90, yet its velocity is still
    // taken from the pointer.
    QTest::newRow("fast left limited") << -1000.0 << 1000.0 << 0.01 << 240.0 << -720.0 << 720.0;
}

void TestViewState::dragVelocity()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(double, dt);
    QFETCH(double, expectedYaw);

    ViewState s;
    s.velocityYaw = 7;
    s.velocityPitch = -3;
    s.dragByPixels(dx, dy, dt);
    QVERIFY_NEAR(s.yaw, expectedYaw, 1e-9);
    QTEST(s.velocityYaw, "expectedVelocityYaw");
    QTEST(s.velocityPitch, "expectedVelocityPitch");
    QVERIFY(s.pitch <= 90.0);

    // releaseDrag leaves the fling to integrate.
    auto const before = fields(s);
    s.releaseDrag(0.0);
    QCOMPARE(fields(s), before);
}

void TestViewState::releaseAfterRest_data()
{
    QTest::addColumn<double>("secondsAtRest");
    QTest::addColumn<bool>("flings");

    QTest::newRow("at once") << 0.0 << true;
    // The limit is inclusive: a rest of exactly 0.1 s still flings.
    QTest::newRow("0.1 s") << 0.1 << true;
    QTest::newRow("just over 0.1 s") << 0.1001 << false;
    QTest::newRow("3 s") << 3.0 << false;
    // Infinity stands for a rest of unknown length and compares as longer than the limit, so there
    // is no fling.
    QTest::newRow("unknown") << std::numeric_limits<double>::infinity() << false;
}

// A pointer held still before the release leaves no fling, and stops nothing else.
void TestViewState::releaseAfterRest()
{
    QFETCH(double, secondsAtRest);
    QFETCH(bool, flings);
    ViewState s = busyCamera();
    // A copy with at most the two velocities cleared, so the comparison also covers the arrow
    // rates, the stored base velocities, the turn and the zoom.
    ViewState expected = s;
    if (!flings) {
        expected.velocityYaw = 0.0;
        expected.velocityPitch = 0.0;
    }
    s.releaseDrag(secondsAtRest);
    QCOMPARE(fields(s), fields(expected));
}

void TestViewState::qtvrSteering()
{
    ViewState s;
    s.setInteractionSettings(1, 2, 1);
    s.velocityYaw = 20;
    s.velocityPitch = -10;
    s.setArrowPan(1, 1);
    // Stores the current velocity as the base for steering and ends the arrow pan. It has to run
    // before the displacement calls, which build on that base.
    s.beginQtvrDrag();
    QCOMPARE(s.qtvrBaseVelocityYaw, 20.0);
    QCOMPARE(s.qtvrBaseVelocityPitch, -10.0);
    QCOMPARE(s.arrowYawRate, 0.0);
    QCOMPARE(s.arrowPitchRate, 0.0);

    // Right of and below the press point: the view turns right and looks down.
    s.setQtvrVelocityFromDisplacement(100, 50);
    // At qtvr speed 2 each pixel counts 0.48 degrees per second against the base: 20 - 48 = -28
    // for yaw and -10 - 24 = -34 for pitch.
    QVERIFY_NEAR(s.velocityYaw, 20.0 - 0.48 * 100, 1e-9);
    QVERIFY_NEAR(s.velocityPitch, -10.0 - 0.48 * 50, 1e-9);

    // Yaw would reach 20 + 2400 = 2420, so the limit of 720 applies, with the sign kept for each
    // axis.
    s.setQtvrVelocityFromDisplacement(-5000, 5000);
    QCOMPARE(s.velocityYaw, 720.0);
    QCOMPARE(s.velocityPitch, -720.0);

    // The displacement is measured from the press point and does not add up over calls, so 0
    // brings back the base of 20 even after the extreme one before.
    s.setQtvrVelocityFromDisplacement(0, 0);
    QCOMPARE(s.velocityYaw, 20.0);
    s.setYaw(0);
    QVERIFY(s.integrate(0.5, false));
    QVERIFY_NEAR(s.yaw, 10.0, 1e-9);
    QCOMPARE(s.velocityYaw, 20.0);
}

void TestViewState::arrowPan()
{
    ViewState s;
    s.setFov(50);
    s.setArrowPan(1, 1);
    // The rate is 0.6 times the field of view, so 50 gives 30. A positive horizontal direction
    // lowers yaw, while a positive vertical one raises pitch.
    QCOMPARE(s.arrowYawRate, -30.0);
    QCOMPARE(s.arrowPitchRate, 30.0);

    // A later zoom leaves the running rate alone until the next call.
    s.setFov(100);
    QCOMPARE(s.arrowYawRate, -30.0);

    // Half a second at 30 degrees per second is 15 degrees: yaw goes from 0 down to 345 and pitch
    // up to 15.
    QVERIFY(s.integrate(0.5, true));
    QVERIFY_NEAR(s.yaw, 345.0, 1e-9);
    QVERIFY_NEAR(s.pitch, 15.0, 1e-9);
    QVERIFY(s.isAnimating());

    // The new call reads the field of view again, now 100, which gives 60.
    s.setArrowPan(-1, -1);
    QCOMPARE(s.arrowYawRate, 60.0);
    QCOMPARE(s.arrowPitchRate, -60.0);

    s.setArrowPan(0, 0);
    QVERIFY(!s.isAnimating());
    QVERIFY(!s.integrate(0.5, true));
}

void TestViewState::isAnimatingThresholds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("animating");
    // The limits are exclusive: a value of exactly 0.05 counts as still, and so do 1e-9 for the
    // arrow rates and 0.001 for the field of view gap.
    QTest::newRow("velocityYaw 0.05") << "velocityYaw" << 0.05 << false;
    QTest::newRow("velocityYaw 0.0501") << "velocityYaw" << 0.0501 << true;
    QTest::newRow("velocityPitch -0.05") << "velocityPitch" << -0.05 << false;
    QTest::newRow("velocityPitch -0.0501") << "velocityPitch" << -0.0501 << true;
    QTest::newRow("arrowYawRate 1e-9") << "arrowYawRate" << 1e-9 << false;
    QTest::newRow("arrowYawRate 2e-9") << "arrowYawRate" << 2e-9 << true;
    QTest::newRow("arrowPitchRate -2e-9") << "arrowPitchRate" << -2e-9 << true;
    QTest::newRow("fov gap 0.001") << "fovGap" << 0.001 << false;
    QTest::newRow("fov gap -0.001") << "fovGap" << -0.001 << false;
    QTest::newRow("fov gap 0.0011") << "fovGap" << 0.0011 << true;
    QTest::newRow("fov gap -0.0011") << "fovGap" << -0.0011 << true;
    QTest::newRow("orientation") << "orientationAnimating" << 1.0 << true;
}

void TestViewState::isAnimatingThresholds()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(bool, animating);
    ViewState s;
    // The row names the field to set. A name that matches none of the branches ends up at the
    // orientation flag, so a new field needs its own branch.
    if (field == "velocityYaw")
        s.velocityYaw = value;
    else if (field == "velocityPitch")
        s.velocityPitch = value;
    else if (field == "arrowYawRate")
        s.arrowYawRate = value;
    else if (field == "arrowPitchRate")
        s.arrowPitchRate = value;
    else if (field == "fovGap") {
        // From 0, so that the gap is exactly the value and not a rounded difference.
        s.fov = 0.0;
        s.fovTarget = value;
    } else
        s.orientationAnimating = value != 0.0;
    QCOMPARE(s.isAnimating(), animating);
}

void TestViewState::fovEasing()
{
    ViewState s;
    s.setFovTarget(60);
    QCOMPARE(s.fov, 90.0);
    QVERIFY(s.isAnimating());

    double const dt = 0.016;
    QVERIFY(s.easeFov(dt));
    // exp(-0.192) is about 0.825, so the gap of 30 shrinks to about 24.8 and fov is about 84.8.
    QVERIFY_NEAR(s.fov, 90.0 - 30.0 * (1.0 - std::exp(-12.0 * dt)), 1e-12);

    // Closer than 0.05 after a step: the field of view snaps onto its target; farther, it eases.
    s.fov = 60.2;
    // The gap of 0.2 shrinks to about 0.165, still above 0.05, so no snap. Below, 0.055 shrinks to
    // about 0.045 and fov lands on 60.
    QVERIFY(s.easeFov(dt));
    QVERIFY_NEAR(s.fov, 60.0 + 0.2 * std::exp(-12.0 * dt), 1e-12);
    s.fov = 60.055;
    QVERIFY(s.easeFov(dt));
    QCOMPARE(s.fov, 60.0);
    QVERIFY(!s.easeFov(dt));
    QVERIFY(!s.isAnimating());

    // A gap of exactly 0.001 is already there (from 0, so that the gap is not a rounded one).
    ViewState edge;
    edge.fov = 0.0;
    edge.fovTarget = 0.001;
    QVERIFY(!edge.easeFov(dt));
    QCOMPARE(edge.fov, 0.0);

    // The same easing is step 4 of integrate, which then reports the change.
    s.setFovTarget(120);
    QVERIFY(s.integrate(dt, true));
    QVERIFY_NEAR(s.fov, 60.0 + 60.0 * (1.0 - std::exp(-12.0 * dt)), 1e-12);
    // The exact comparison can end the loop because the snap assigns the target itself. The count
    // keeps a failing run finite.
    for (int i = 0; i < 1000 && s.fov != s.fovTarget; ++i)
        s.integrate(dt, true);
    QCOMPARE(s.fov, 120.0);
}

void TestViewState::innerStepsOnlyRaiseTheFlag()
{
    ViewState s;
    // The flag goes in and out: a step may set it but must not clear it, so that several steps can
    // share one flag. Here nothing moves and it must stay true.
    bool changed = true;
    s.easeFovInto(0.016, changed);
    QVERIFY(changed);
    s.easeOrientationInto(0.016, changed);
    QVERIFY(changed);

    changed = false;
    s.easeFovInto(0.016, changed);
    s.easeOrientationInto(0.016, changed);
    QVERIFY(!changed);

    s.setFovTarget(50);
    s.easeFovInto(0.016, changed);
    QVERIFY(changed);
    // Lowered again so that the orientation step has to raise it by itself.
    changed = false;
    s.animateOrientationTo(10, 0);
    s.easeOrientationInto(0.016, changed);
    QVERIFY(changed);
    QVERIFY(s.yaw > 0.0 && s.yaw < 10.0);
}

void TestViewState::doubleClickZoom()
{
    ViewState s;
    s.setFov(80);
    // Sets the target apart from what is on screen, to show that beginZoom stores the visible 80
    // and not the 70 being approached.
    s.setFovTarget(70);
    s.beginZoom(30, 10, 20);
    QVERIFY(s.zoomed);
    QCOMPARE(s.zoomRestoreFov, 80.0);
    // The requested 20 lies below the default limit of 30 and is held there.
    QCOMPARE(s.fovTarget, 30.0);
    QVERIFY(s.orientationAnimating);
    QCOMPARE(s.targetYaw, 30.0);
    QCOMPARE(s.targetPitch, 10.0);

    s.fov = 40;
    // A second zoom while one is active changes the targets but keeps the stored 80. Storing the
    // 40 of that moment would make endZoom return to a half-finished zoom.
    s.beginZoom(-10, 0, 35);
    QCOMPARE(s.zoomRestoreFov, 80.0);
    QCOMPARE(s.fovTarget, 35.0);
    QCOMPARE(s.targetYaw, 350.0);

    s.endZoom();
    QVERIFY(!s.zoomed);
    QCOMPARE(s.fovTarget, 80.0);

    auto const before = fields(s);
    // Without an active zoom endZoom does nothing, so a repeated call leaves the camera as it is.
    s.endZoom();
    QCOMPARE(fields(s), before);

    s.beginZoom(0, 0, 30);
    // Unlike endZoom, this drops only the zoom mark: the field of view target and the turn under
    // way go on as set.
    s.cancelZoom();
    QVERIFY(!s.zoomed);
    QCOMPARE(s.fovTarget, 30.0);
    QVERIFY(s.orientationAnimating);
    s.fov = 30;
    // After the cancel this counts as a new zoom, so the current 30 is stored in place of the old
    // value.
    s.beginZoom(0, 0, 30);
    QCOMPARE(s.zoomRestoreFov, 30.0);
}

QTEST_GUILESS_MAIN(TestViewState)
#include "test_view_state.moc"
