#pragma once
#include <functional>

#include "core/Game.h"

// The player's accessibility choices as the game reads them, each off by default so the game
// looks and reads as it always has. The settings file fills them at start; the settings panel
// changes them and calls changed (which keeps them in the file and applies them).
struct Accessibility {
    int textScale = 100;       // percent of the layouts' text sizes, 100 to 150
    bool namesStates = false;  // names or marks what colour alone tells
    bool reducedMotion = false;
    int frameRate = 60;          // 60, or 30 for battery
    bool notifications = false;  // desktop notifications (services/DesktopNotices), opt-in
    std::function<void()> changed;

    static Accessibility& Instance() { return Game::Current().Get<Accessibility>(); }
};
