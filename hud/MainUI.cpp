/*
 * Draws the HUD at two rates. Every frame Update polls the buff time, the experience and the
 * conditions of two buttons, while level, chapter, currencies, scene and the feature icons' red
 * points wait for the shared gameUpdate flag, which Refresh clears. Health is not polled: callers
 * push it through Set_myHp and Set_otherHp as a fraction of 1. Awake binds the widgets and
 * handlers before it publishes the HUD, so whoever gets it from Instance() then finds them bound.
 */
#include "hud/MainUI.h"

#include <cmath>

#include "activities/ActivityItem.h"
#include "activities/BuffView.h"
#include "activities/DicePanel.h"
#include "battle/SceneModel.h"
#include "core/AdReward.h"
#include "core/DescView.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/GameStatics.h"
#include "core/PanelOpeners.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "growth/PetView.h"
#include "growth/RoleTitleItem.h"
#include "hud/HudStatics.h"
#include "model/GameModel.h"
#include "model/ProVo.h"

namespace {
// Accepts a missing node and calls SetActive only on a real change, as Update comes here several
// times a frame.
void Show(engine::Node* n, bool on) {
    if (n && n->activeSelf() != on) n->SetActive(on);
}
// As the panel's own opener does; without one, by its resource name.
void Open(const char* name) {
    if (!PanelOpeners::Instance().Open(name)) GameManager::Instance().OpenView(name);
}
}  // namespace

MainUI* MainUI::Instance() {
    if (!Game::HasCurrent()) return nullptr;
    return Game::Current().Get<HudStatics>().mainUI.get();
}

bool& MainUI::gameUpdate() {
    return Game::Current().Get<GameStatics>().gameUpdate;
}

void MainUI::Awake() {
    BaseView::Awake();
    levTxt = Bind<engine::Text>("levTxt");
    moneyTxt = Bind<engine::Text>("moneyTxt");
    coinTxt = Bind<engine::Text>("coinTxt");
    layerTxt = Bind<engine::Text>("layerTxt");
    hpBar1 = Bind<engine::Image>("hpBar1");
    hpBar2 = Bind<engine::Image>("hpBar2");
    hpTxt1 = Bind<engine::Text>("hpTxt1");
    hpTxt2 = Bind<engine::Text>("hpTxt2");
    sceneTxt = Bind<engine::Text>("sceneTxt");
    buffTxt = Bind<engine::Text>("buffTxt");
    buffRedPoint = BindNode("buffRedPoint");
    iconRedPoint2 = BindNode("iconRedPoint2");
    iconRedPoint3 = BindNode("iconRedPoint3");
    iconRedPoint4 = BindNode("iconRedPoint4");
    iconRedPoint6 = BindNode("iconRedPoint6");
    lotteryPoint = BindNode("lotteryPoint");
    expBar = Bind<engine::Image>("expBar");
    cheatBtn = BindNode("cheatBtn");
    descBtn = BindNode("descBtn");
    moreBtn = BindNode("moreBtn");
    qqBtn = BindNode("qqBtn");
    Handler("btn1Handler", [this] { btn1Handler(); });
    Handler("btn2Handler", [this] { btn2Handler(); });
    Handler("btn3Handler", [this] { btn3Handler(); });
    Handler("btn4Handler", [this] { btn4Handler(); });
    Handler("btn5Handler", [this] { btn5Handler(); });
    Handler("btn6Handler", [this] { btn6Handler(); });
    Handler("lotteryHandler", [this] { lotteryHandler(); });
    Handler("buffHandler", [this] { buffHandler(); });
    Handler("settingBtnHandler", [this] { settingBtnHandler(); });
    Handler("qqBtnHandler", [this] { qqBtnHandler(); });
    Handler("cheatBtnHandler", [this] { cheatBtnHandler(); });
    Handler("DescBtnHandler", [this] { DescBtnHandler(); });
    Handler("moreBtnHandler", [this] { moreBtnHandler(); });
    Game::Current().Get<HudStatics>().mainUI = handle<MainUI>();
    // Both bars start full, at 100%, until the first real health value is pushed.
    Set_myHp(1);
    Set_otherHp(1);
}

void MainUI::OnDestroy() {
    auto& statics = Game::Current().Get<HudStatics>();
    // A newer HUD may have registered itself by now; its handle must stay.
    if (statics.mainUI.get() == this) statics.mainUI.reset();
}

void MainUI::Update(float) {
    auto& model = GameModel::Instance();
    buffTime = model.GetBuffTime();
    if (buffTime != shownBuffTime_ && buffTxt) {
        shownBuffTime_ = buffTime;
        // Whole hours from 3600 seconds up, minutes and seconds below: 7300 shows 2小时 and 125
        // shows 02:05.
        buffTxt->text = buffTime >= 3600 ? Format("{0}小时", buffTime / 3600)
                                         : Format("{0:00}:{1:00}", buffTime / 60, buffTime % 60);
    }
    Show(buffRedPoint, buffTime < BuffView::maxTime);
    // Other code only raises the flag, so many changes within a frame cost a single redraw.
    if (gameUpdate()) Refresh();
    if (expBar) {
        // The requirement is asked for again only when the level changes; expLev_ starts at -1 so
        // that the first frame fetches it.
        if (model.lev != expLev_) {
            expLev_ = model.lev;
            upLevExp_ = model.upLevExp();
        }
        // Both sides are cast to float, since integer division would give 0 until the bar is full:
        // 50 of 200 gives 0.25.
        expBar->fillAmount = static_cast<float>(model.exp) / static_cast<float>(upLevExp_);
    }
    // The settings' own rule, until the button has been pressed once.
    Show(qqBtn, AdReward::GroupOffered() && engine().prefs().GetInt("qq_open", 0) == 0);
    // Checked every frame, so the button follows a change of the debug state without a refresh.
    Show(cheatBtn, GameManager::IsDebug());
}

// Redraws everything that depends on the flag. Setters skip texts that were not bound, so a layout
// without one of them still works.
void MainUI::Refresh() {
    auto& model = GameModel::Instance();
    if (sceneTxt) sceneTxt->text = SceneModel::Instance().GetMainUISceneName();
    Set_lev(model.lev);
    Set_layer(model.layer);
    Set_money(model.money);
    Set_coin(model.coin);
    Show(descBtn, false);
    Show(moreBtn, false);
    Show(iconRedPoint2, model.GetAllCompRedPoint());
    Show(iconRedPoint3, model.GetAllEquipRedPoint());
    Show(iconRedPoint4, ActivityItem::GetAllRedPoint());
    Show(iconRedPoint6, PetView::GetRedPoint());
    Show(lotteryPoint, DicePanel::GetRedPoint());
    RoleTitleItem::CheckOpen(false);
    // Cleared last, so a flag raised during this redraw is cleared with it and brings no second
    // one.
    gameUpdate() = false;
}

// Takes health as a fraction and treats anything below zero as zero. The percentage is rounded up,
// so a sliver such as 0.001 reads 1% and 0% appears only when nothing is left. Bar and text are
// each optional.
void MainUI::SetBar(engine::Image* bar, engine::Text* txt, float hp) {
    if (hp <= 0) hp = 0;
    if (bar) bar->fillAmount = hp;
    if (txt) txt->text = std::to_string(static_cast<long long>(std::ceil(hp * 100.0f))) + "%";
}

void MainUI::Set_myHp(float hp) {
    SetBar(hpBar1, hpTxt1, hp);
}
void MainUI::Set_otherHp(float hp) {
    SetBar(hpBar2, hpTxt2, hp);
}
void MainUI::Set_lev(int v) {
    if (levTxt) levTxt->text = ProVo::ShowValue(static_cast<float>(v)) + "级";
}
void MainUI::Set_layer(int v) {
    if (layerTxt) layerTxt->text = ProVo::ShowValue(static_cast<float>(v)) + "章";
}
void MainUI::Set_money(int v) {
    if (moneyTxt) moneyTxt->text = ProVo::ShowValue(static_cast<float>(v));
}
void MainUI::Set_coin(int v) {
    if (coinTxt) coinTxt->text = ProVo::ShowValue(static_cast<float>(v));
}

void MainUI::btn1Handler() {
    Open("RoleView");
}
void MainUI::btn2Handler() {
    Open("BagView");
}
void MainUI::btn3Handler() {
    Open("EquipView");
}
void MainUI::btn4Handler() {
    Open("ActivityView");
}
void MainUI::btn5Handler() {
    Open("TargetView");
}
// The pet panel is opened by its own static method and not through the shared Open helper.
void MainUI::btn6Handler() {
    PetView::OpenView();
}
void MainUI::lotteryHandler() {
    Open("LotteryView");
}
void MainUI::buffHandler() {
    Open("BuffView");
}
void MainUI::settingBtnHandler() {
    Open("SettingView");
}
// Leads to the settings panel. The stored 1 fails the test in Update, which hides this button on
// its next run and keeps it hidden as long as the preference stays.
void MainUI::qqBtnHandler() {
    settingBtnHandler();
    engine().prefs().SetInt("qq_open", 1);
}
void MainUI::cheatBtnHandler() {
    Open("CheatView");
}
// Stores that the guide was opened, marks the view as opened from the HUD if it did open, and
// hides the button at once without waiting for a refresh.
void MainUI::DescBtnHandler() {
    engine().prefs().SetInt("DescView", 1);
    if (auto* guide = GameManager::Instance().OpenView<DescView>("DescView"))
        guide->isMainOpen = true;
    Show(descBtn, false);
}
void MainUI::moreBtnHandler() {
    Open("MoreGameView");
}
