#pragma once
#include <functional>

// Red points of feature panels that the HUD lights, for features that answer them through the
// composition root rather than a direct call. Empty: no red point.
struct HudHooks {
    static HudHooks& Instance();

    // SettingView.qqOpen (services/): the players' group is offered. Empty: never.
    std::function<bool()> qqOpen;
};
