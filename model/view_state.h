#pragma once

// The virtual camera at the centre of the panorama sphere: direction, field of view and the
// motion that changes them over time (easing, fling inertia, arrow pan, animated turns, the
// double-click zoom). A plain value held and driven by the panorama widget; the renderer and the
// main window read its public fields directly.

namespace hl {

class ViewState
{
public:
    double yaw = 0.0;
    double pitch = 0.0;
    double fov = 90.0;
    double fovTarget = 90.0;
    double minFov = 30.0;
    double velocityYaw = 0.0;
    double velocityPitch = 0.0;
    double qtvrBaseVelocityYaw = 0.0;
    double qtvrBaseVelocityPitch = 0.0;
    double arrowYawRate = 0.0;
    double arrowPitchRate = 0.0;
    double targetYaw = 0.0;
    double targetPitch = 0.0;
    bool orientationAnimating = false;
    bool zoomed = false;
    double zoomRestoreFov = 90.0;
    double dragSpeed = 1.0;
    double qtvrSpeed = 1.0;
    double inertia = 1.0;

    static double wrapYaw(double yaw);
    static double clampPitch(double pitch);
    double clampFov(double fov) const;

    void setYaw(double yaw);
    void setPitch(double pitch);
    void setFov(double fov);
    void setFovImmediate(double fov);
    void setFovTarget(double fov);
    void setMinFov(double minimum);
    void setInteractionSettings(
        double dragSpeedMultiplier, double qtvrSpeedMultiplier, double inertiaMultiplier);
    void resetToDefaults(double yaw, double pitch, double fov);
    void reset();

    void stopPan();
    void stopOrientation();
    void animateOrientationTo(double yaw, double pitch);

    void beginZoom(double yaw, double pitch, double zoomFov);
    void endZoom();
    void cancelZoom();

    void dragByPixels(double dx, double dy, double dt);
    void beginQtvrDrag();
    void releaseDrag(double secondsAtRest);
    void setQtvrVelocityFromDisplacement(double dx, double dy);
    void setArrowPan(double horizontal, double vertical);

    bool isAnimating() const;
    bool easeFov(double dt);
    void easeFovInto(double dt, bool& changed);
    void easeOrientationInto(double dt, bool& changed);
    bool integrate(double dt, bool inertiaEnabled);
};

} // namespace hl
