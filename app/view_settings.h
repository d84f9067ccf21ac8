#pragma once

// The user's viewing preferences and the navigation mode, shared as plain values between the
// main window (owner, settings store, dialog) and the panorama view.

#include <QString>
#include <cstdint>

namespace hl {

struct ViewSettings
{
    double dragSpeedMultiplier = 1.0;
    double qtvrSpeedMultiplier = 1.0;
    double inertiaMultiplier = 1.0;
    double maxMagnification = 200.0;
    double doubleClickFov = 30.0;
    bool resetOrientation = true;
    double defaultYaw = 0.0;
    double defaultPitch = 0.0;
    double defaultFov = 90.0;
    bool animateTileLoading = true;
    QString language;
};

enum class NavMode : std::int32_t {
    Drag = 0,
    Qtvr = 1,
};

} // namespace hl
