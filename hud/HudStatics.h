#pragma once
#include <string>

#include "engine/Handle.h"

class BottomUI;
class MainUI;

// What the HUD and the overlay keep as statics, held per context.
struct HudStatics {
    engine::Handle<BottomUI> bottomUI;  // BottomUI.Instance
    engine::Handle<MainUI> mainUI;      // MainUI.Instance
    std::string delaySystemTips;        // BottomUI.delaySystemTips
};
