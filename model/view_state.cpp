/*
 * Keeps a view direction and field of view in degrees and moves them over time. Input methods
 * mostly set velocities, rates or targets, and integrate applies these for each elapsed time step,
 * in seconds: arrow pan, fling, field of view, then animated turn. isAnimating tests the same
 * thresholds as integrate, so it tells whether a further positive step would still change
 * something. Changes to yaw and pitch pass through wrapYaw and clampPitch, which hold them to 0 up
 * to but excluding 360, and to -90 to 90.
 */
#include "model/view_state.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

constexpr double kMaxFov = 130.0;
constexpr double kMinFovFloor = 0.1;
constexpr double kMaxVelocity = 720.0;
constexpr double kMinSpeed = 0.2;
constexpr double kMaxSpeed = 4.0;
constexpr double kMaxInertia = 4.0;
constexpr double kVelocityEpsilon = 0.05;
constexpr double kArrowEpsilon = 1e-9;
constexpr double kFovEpsilon = 0.001;
constexpr double kFovSnap = 0.05;
constexpr double kArrivalEpsilon = 0.05;
constexpr double kMinDragDt = 0.0001;
constexpr double kMaxFlingRest = 0.1;

// Upper bound first, then lower, so that a lower bound above the upper one wins.
double limit(double value, double low, double high)
{
    return std::max(std::min(value, high), low);
}

double limitVelocity(double velocity)
{
    return limit(velocity, -kMaxVelocity, kMaxVelocity);
}

} // namespace

double ViewState::wrapYaw(double yaw)
{
    // The remainder keeps the sign of the input: 730 gives 10, while -30 stays -30 and becomes 330
    // below.
    double const r = std::fmod(yaw, 360.0);
    if (r < 0.0) {
        // A tiny negative remainder plus 360 rounds to 360 itself, which is outside the range.
        double const wrapped = r + 360.0;
        return wrapped >= 360.0 ? 0.0 : wrapped;
    }
    return r;
}

double ViewState::clampPitch(double pitch)
{
    return limit(pitch, -90.0, 90.0);
}

double ViewState::clampFov(double value) const
{
    return limit(value, minFov, kMaxFov);
}

void ViewState::setYaw(double value)
{
    yaw = wrapYaw(value);
}

void ViewState::setPitch(double value)
{
    pitch = clampPitch(value);
}

void ViewState::setFov(double value)
{
    fov = clampFov(value);
    // The target moves along with the value, so no easing is left to pull the view away again.
    fovTarget = fov;
}

void ViewState::setFovImmediate(double value)
{
    setFov(value);
}

void ViewState::setFovTarget(double value)
{
    fovTarget = clampFov(value);
}

void ViewState::setMinFov(double minimum)
{
    double const m = limit(minimum, kMinFovFloor, kMaxFov);
    if (m == minFov)
        return;
    minFov = m;
    // Raising the minimum lifts all three stored values at once: with fov and target at 35, a new
    // minimum of 40 sets both to 40 without easing. Lowering it changes none of them.
    zoomRestoreFov = limit(zoomRestoreFov, m, kMaxFov);
    fov = limit(fov, m, kMaxFov);
    fovTarget = limit(fovTarget, m, kMaxFov);
}

void ViewState::setInteractionSettings(
    double dragSpeedMultiplier, double qtvrSpeedMultiplier, double inertiaMultiplier)
{
    dragSpeed = limit(dragSpeedMultiplier, kMinSpeed, kMaxSpeed);
    qtvrSpeed = limit(qtvrSpeedMultiplier, kMinSpeed, kMaxSpeed);
    // Zero, negative and NaN all become 0, which integrate treats as no fling.
    inertia = inertiaMultiplier > 0.0 ? std::min(inertiaMultiplier, kMaxInertia) : 0.0;
}

void ViewState::resetToDefaults(double yawValue, double pitchValue, double fovValue)
{
    yaw = wrapYaw(yawValue);
    pitch = clampPitch(pitchValue);
    fov = clampFov(fovValue);
    fovTarget = fov;
    orientationAnimating = false;
    zoomed = false;
    zoomRestoreFov = 90.0;
    stopPan();
}

void ViewState::reset()
{
    resetToDefaults(0.0, 0.0, std::max(90.0, minFov));
}

// Stops panning only; a running turn or field of view easing goes on.
void ViewState::stopPan()
{
    velocityYaw = 0.0;
    velocityPitch = 0.0;
    qtvrBaseVelocityYaw = 0.0;
    qtvrBaseVelocityPitch = 0.0;
    arrowYawRate = 0.0;
    arrowPitchRate = 0.0;
}

void ViewState::stopOrientation()
{
    orientationAnimating = false;
}

void ViewState::animateOrientationTo(double yawValue, double pitchValue)
{
    targetYaw = wrapYaw(yawValue);
    targetPitch = clampPitch(pitchValue);
    orientationAnimating = true;
}

void ViewState::beginZoom(double yawValue, double pitchValue, double zoomFov)
{
    // A second zoom while zoomed must not overwrite the stored value, or endZoom would return to
    // the zoomed view.
    if (!zoomed)
        zoomRestoreFov = fov;
    zoomed = true;
    animateOrientationTo(yawValue, pitchValue);
    fovTarget = clampFov(zoomFov);
}

void ViewState::endZoom()
{
    if (!zoomed)
        return;
    zoomed = false;
    // Only the field of view goes back; the direction stays where the zoom turned it.
    fovTarget = clampFov(zoomRestoreFov);
}

void ViewState::cancelZoom()
{
    // The field of view and its target stay as they are, and a later endZoom does nothing.
    zoomed = false;
}

void ViewState::dragByPixels(double dx, double dy, double dt)
{
    // Degrees per pixel shrink with the field of view: at speed 1 it is 0.12 at 90 degrees and
    // 0.04 at 30.
    double const k = 0.12 * dragSpeed * limit(fov / 90.0, 0.05, 5.0);
    yaw = wrapYaw(yaw + k * dx);
    pitch = clampPitch(pitch + k * dy);
    // The view follows the pointer in any case, but dividing by a tiny dt would give a wild
    // velocity, so the previous one is kept. At k = 0.12, 100 pixels in 0.05 s give 240 degrees
    // per second.
    if (dt > kMinDragDt) {
        velocityYaw = limitVelocity(k * dx / dt);
        velocityPitch = limitVelocity(k * dy / dt);
    }
}

void ViewState::beginQtvrDrag()
{
    // Motion already under way becomes the base that setQtvrVelocityFromDisplacement adds to. That
    // method works from the base each time, so repeated calls do not pile up.
    qtvrBaseVelocityYaw = velocityYaw;
    qtvrBaseVelocityPitch = velocityPitch;
    arrowYawRate = 0.0;
    arrowPitchRate = 0.0;
}

void ViewState::releaseDrag(double secondsAtRest)
{
    // The velocity is that of the last movement; a pointer held still since then stopped the
    // view on purpose, and flinging it on would undo that.
    if (secondsAtRest > kMaxFlingRest) {
        velocityYaw = 0.0;
        velocityPitch = 0.0;
    }
}

void ViewState::setQtvrVelocityFromDisplacement(double dx, double dy)
{
    velocityYaw = limitVelocity(qtvrBaseVelocityYaw - 0.24 * qtvrSpeed * dx);
    velocityPitch = limitVelocity(qtvrBaseVelocityPitch - 0.24 * qtvrSpeed * dy);
}

void ViewState::setArrowPan(double horizontal, double vertical)
{
    // Pan speed follows the field of view: full deflection gives 54 degrees per second at 90 and
    // 18 at 30.
    double const rate = 0.6 * fov;
    arrowYawRate = -horizontal * rate;
    arrowPitchRate = vertical * rate;
}

bool ViewState::isAnimating() const
{
    return std::abs(velocityYaw) > kVelocityEpsilon || std::abs(velocityPitch) > kVelocityEpsilon
        || std::abs(arrowYawRate) > kArrowEpsilon || std::abs(arrowPitchRate) > kArrowEpsilon
        || std::abs(fovTarget - fov) > kFovEpsilon || orientationAnimating;
}

bool ViewState::easeFov(double dt)
{
    double const d = fovTarget - fov;
    if (std::abs(d) <= kFovEpsilon)
        return false;
    // The exponential makes the result independent of how time is split into steps. A step of 0.05
    // s covers about 45% of the remaining distance, taking 90 towards 30 down to roughly 63.
    fov += d * (1.0 - std::exp(-12.0 * dt));
    // Easing alone only creeps towards the target, so the last stretch is closed exactly.
    if (std::abs(fovTarget - fov) < kFovSnap)
        fov = fovTarget;
    return true;
}

void ViewState::easeFovInto(double dt, bool& changed)
{
    if (easeFov(dt))
        changed = true;
}

void ViewState::easeOrientationInto(double dt, bool& changed)
{
    if (!orientationAnimating)
        return;
    // Picks the shorter way round: from 350 to 10 the difference is 20, and from 10 to 350 it is
    // 340, turned into -20.
    double d = wrapYaw(targetYaw - yaw);
    if (d > 180.0)
        d -= 360.0;
    double const e = targetPitch - pitch;
    if (std::abs(d) <= kArrivalEpsilon && std::abs(e) <= kArrivalEpsilon) {
        yaw = wrapYaw(targetYaw);
        pitch = clampPitch(targetPitch);
        orientationAnimating = false;
    } else {
        double const f = 1.0 - std::exp(-10.0 * dt);
        yaw = wrapYaw(yaw + d * f);
        pitch = clampPitch(pitch + e * f);
    }
    changed = true;
}

bool ViewState::integrate(double dt, bool inertiaEnabled)
{
    if (dt <= 0.0)
        return false;
    bool changed = false;

    if (std::abs(arrowYawRate) > kArrowEpsilon || std::abs(arrowPitchRate) > kArrowEpsilon) {
        yaw = wrapYaw(yaw + arrowYawRate * dt);
        pitch = clampPitch(pitch + arrowPitchRate * dt);
        changed = true;
    }

    if (std::abs(velocityYaw) > kVelocityEpsilon || std::abs(velocityPitch) > kVelocityEpsilon) {
        yaw = wrapYaw(yaw + velocityYaw * dt);
        pitch = clampPitch(pitch + velocityPitch * dt);
        bool decayed = true;
        // Without inertia enabled the velocity does not decay and the view keeps turning steadily.
        // With it, a larger setting means a longer fling: after 0.1 s about 67% of the speed is
        // left at 1, and 82% at 2.
        if (inertiaEnabled) {
            if (inertia <= 0.0) {
                velocityYaw = 0.0;
                velocityPitch = 0.0;
                decayed = false;
            } else {
                double const decay = std::exp(-4.0 * dt / inertia);
                velocityYaw *= decay;
                velocityPitch *= decay;
            }
        }
        // At a pole clampPitch holds the view, so speed pushing further would change nothing and
        // yet keep isAnimating true.
        bool const pitchStop = decayed
            && ((pitch >= 90.0 && velocityPitch > 0.0) || (pitch <= -90.0 && velocityPitch < 0.0));
        if (pitchStop) {
            velocityPitch = 0.0;
            if (std::abs(velocityYaw) < kVelocityEpsilon)
                velocityYaw = 0.0;
        } else {
            if (std::abs(velocityYaw) < kVelocityEpsilon)
                velocityYaw = 0.0;
            if (std::abs(velocityPitch) < kVelocityEpsilon)
                velocityPitch = 0.0;
        }
        changed = true;
    }

    easeFovInto(dt, changed);

    if (orientationAnimating) {
        easeOrientationInto(dt, changed);
        return true;
    }
    return changed;
}

} // namespace hl
