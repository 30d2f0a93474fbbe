#include "hud/Register.h"

#include "core/Game.h"
#include "hud/BottomUI.h"
#include "hud/MainUI.h"

void RegisterHud(Game& game) {
    auto& s = game.seams();
    s.fillHealthBars = [] {
        if (MainUI* hud = MainUI::Instance()) {
            hud->Set_myHp(1);
            hud->Set_otherHp(1);
        }
    };
    s.showTips = [](const std::string& msg) {
        if (BottomUI* overlay = BottomUI::Instance()) overlay->ShowTips(msg);
    };
}
