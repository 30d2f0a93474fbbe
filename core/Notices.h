#pragma once
#include <string>

#include "core/Callback.h"
#include "engine/Math.h"

// What the game below the HUD asks of the overlay, the HUD and the sound: tips, the message
// dialog, the fight-power notice, floating damage texts, the health bars and the effects. The
// HUD fills it when it registers; until then (and in tests that need no HUD) every call is
// dropped.
class Notices {
  public:
    virtual ~Notices() = default;

    // The context's notices: the HUD's, or one that does nothing.
    static Notices& Instance();

    // BottomUI.ShowTips: a short rising tip.
    virtual void ShowTips(const std::string& msg) {}
    // BottomUI.ShowAlert: the message dialog.
    virtual void ShowAlert(const std::string& text, Callback okFunc, bool hideCloseBtn) {}
    // BottomUI.ShowSystemTips and DelayShowSystemTips: the kill-reward line.
    virtual void ShowSystemTips(const std::string& msg) {}
    virtual void DelayShowSystemTips(const std::string& msg) {}
    // BottomUI.ShowFight: the fight-power change.
    virtual void ShowFight(float change) {}
    // BottomUI.ShowHpTxt1 / ShowHpTxt2: damage over a monster, over the hero (world points).
    virtual void ShowHpTxt1(engine::Vec3 pos, const std::string& text) {}
    virtual void ShowHpTxt2(engine::Vec3 pos, const std::string& text) {}
    // MainUI.Set_myHp / Set_otherHp: the health bars, 0..1.
    virtual void SetMyHp(float hp) {}
    virtual void SetOtherHp(float hp) {}
    // SoundManager: the hit, success and dice effects.
    virtual void PlayAttack() {}
    virtual void PlaySuccess() {}
    virtual void PlayDice() {}
};

// MainUI.gameUpdate = true: the HUD redraws its numbers and red points on its next frame.
void RefreshHud();
