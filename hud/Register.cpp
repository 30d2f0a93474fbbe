#include "hud/Register.h"

#include "core/Game.h"
#include "core/Notices.h"
#include "core/Panel.h"
#include "hud/BottomUI.h"
#include "hud/MainUI.h"
#include "hud/SoundManager.h"
#include "hud/StoryView.h"

namespace {

// The notices of the game below the HUD, answered by the overlay, the HUD and the sound. A
// notice while its panel is not open is dropped, as the panels' own Instance() reads null.
class HudNotices : public Notices {
  public:
    void ShowTips(const std::string& msg) override {
        if (BottomUI* o = BottomUI::Instance()) o->ShowTips(msg);
    }
    void ShowAlert(const std::string& text, Callback okFunc, bool hideCloseBtn) override {
        if (BottomUI* o = BottomUI::Instance()) o->ShowAlert(text, std::move(okFunc), hideCloseBtn);
    }
    void ShowSystemTips(const std::string& msg) override {
        if (BottomUI* o = BottomUI::Instance()) o->ShowSystemTips(msg);
    }
    void DelayShowSystemTips(const std::string& msg) override {
        BottomUI::delaySystemTips() = msg;  // kept for the overlay's next opening too
    }
    void ShowFight(float change) override {
        if (BottomUI* o = BottomUI::Instance()) o->ShowFight(change);
    }
    void ShowHpTxt1(engine::Vec3 pos, const std::string& text) override {
        if (BottomUI* o = BottomUI::Instance()) o->ShowHpTxt1(pos, text);
    }
    void ShowHpTxt2(engine::Vec3 pos, const std::string& text) override {
        if (BottomUI* o = BottomUI::Instance()) o->ShowHpTxt2(pos, text);
    }
    void SetMyHp(float hp) override {
        if (MainUI* hud = MainUI::Instance()) hud->Set_myHp(hp);
    }
    void SetOtherHp(float hp) override {
        if (MainUI* hud = MainUI::Instance()) hud->Set_otherHp(hp);
    }
    void PlayAttack() override { SoundManager::Instance().PlayAttack(); }
    void PlaySuccess() override { SoundManager::Instance().PlaySuccess(); }
    void PlayDice() override { SoundManager::Instance().PlayDice(); }
};

}  // namespace

void RegisterHud(Game& game) {
    RegisterPanelClass<StoryView>(game, "StoryView");
    RegisterPanelClass<BottomUI>(game, "BottomUI");
    RegisterPanelClass<MainUI>(game, "MainUI");

    auto& s = game.seams();
    s.notices = std::make_unique<HudNotices>();
    s.soundSetEnable = [](bool value) { SoundManager::Instance().SetEnable(value); };
    // Made with the scene, so its first frame silences the start screen and the story.
    SoundManager::Create(game.engine());
}
