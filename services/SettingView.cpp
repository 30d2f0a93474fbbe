#include "services/SettingView.h"

#include "core/Accessibility.h"
#include "core/AdReward.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "services/WebPage.h"

bool SettingView::qqOpen() {
    return AdReward::GroupOffered();
}

std::string SettingView::qqString() {
    return Game::Current().config().qqGroup;
}

void SettingView::Awake() {
    BaseView::Awake();
    idBtn = BindNode("idBtn");
    giftBtn = BindNode("giftBtn");
    qqBtn = BindNode("qqBtn");
    idBtnTxt = Bind<engine::Text>("idBtnTxt");
    qqBtnTxt = Bind<engine::Text>("qqBtnTxt");
    soundBtnTxt = Bind<engine::Text>("soundBtnTxt");
    shadowBtnTxt = Bind<engine::Text>("shadowBtnTxt");
    Handler("idBtnHandler", [this] { idBtnHandler(); });
    Handler("qqBtnHandler", [this] { qqBtnHandler(); });
    Handler("soundBtnHandler", [this] { soundBtnHandler(); });
    Handler("shadowBtnHandler", [this] { shadowBtnHandler(); });
    Handler("resetGameHandler", [this] { resetGameHandler(); });
    Handler("giftBtnHandler", [this] { giftBtnHandler(); });
    Handler("DescBtnHandler", [this] { DescBtnHandler(); });
    desktopPage = BindNode("desktopPage");
    textScaleTxt = Bind<engine::Text>("textScaleTxt");
    accessModeTxt = Bind<engine::Text>("accessModeTxt");
    motionTxt = Bind<engine::Text>("motionTxt");
    frameRateTxt = Bind<engine::Text>("frameRateTxt");
    Handler("desktopBtnHandler", [this] { ShowDesktopPage(true); });
    Handler("backBtnHandler", [this] { ShowDesktopPage(false); });
    Handler("textScaleHandler", [this] {
        ChangeAccess(
            [](Accessibility& a) { a.textScale = a.textScale >= 150 ? 100 : a.textScale + 25; });
    });
    Handler("accessModeHandler",
            [this] { ChangeAccess([](Accessibility& a) { a.namesStates = !a.namesStates; }); });
    Handler("motionHandler",
            [this] { ChangeAccess([](Accessibility& a) { a.reducedMotion = !a.reducedMotion; }); });
    notifyTxt = Bind<engine::Text>("notifyTxt");
    Handler("notifyHandler",
            [this] { ChangeAccess([](Accessibility& a) { a.notifications = !a.notifications; }); });
    Handler("statsBtnHandler", [] { GameManager::Instance().OpenView("StatsView"); });
    Handler("frameRateHandler", [this] {
        ChangeAccess([](Accessibility& a) { a.frameRate = a.frameRate == 30 ? 60 : 30; });
    });
}

void SettingView::ShowDesktopPage(bool shown) {
    if (desktopPage) desktopPage->SetActive(shown);
}

void SettingView::ChangeAccess(const std::function<void(Accessibility&)>& change) {
    Accessibility& a = Accessibility::Instance();
    change(a);
    if (a.changed) a.changed();
}

void SettingView::Start() {
    if (idBtnTxt) idBtnTxt->text = Format("用户ID:{0}\n（点击复制）", GameModel::Instance().userId);
    if (qqBtnTxt) qqBtnTxt->text = Format("玩家Q群：{0}\n（点击复制）", qqString());
    if (qqBtn) qqBtn->SetActive(qqOpen());
}

// The switches' labels follow the state, so the handlers leave them alone.
void SettingView::Update(float) {
    const auto& model = GameModel::Instance();
    if (soundBtnTxt) soundBtnTxt->text = model.sound ? "声音：开" : "声音：关";
    if (shadowBtnTxt) shadowBtnTxt->text = model.shadow ? "阴影：开" : "阴影：关";
    if (!desktopPage || !desktopPage->activeSelf()) return;
    const Accessibility& a = Accessibility::Instance();
    if (textScaleTxt) textScaleTxt->text = Format("文字大小：{0}%", a.textScale);
    if (accessModeTxt) accessModeTxt->text = a.namesStates ? "无障碍模式：开" : "无障碍模式：关";
    if (motionTxt) motionTxt->text = a.reducedMotion ? "减少动效：开" : "减少动效：关";
    if (frameRateTxt) frameRateTxt->text = Format("帧率：{0}", a.frameRate);
    if (notifyTxt) notifyTxt->text = a.notifications ? "桌面通知：开" : "桌面通知：关";
}

void SettingView::idBtnHandler() {
    engine().platform().SetClipboard(std::to_string(GameModel::Instance().userId));
    Notices::Instance().ShowTips("用户ID已复制");
}

void SettingView::qqBtnHandler() {
    engine().platform().SetClipboard(qqString());
    Notices::Instance().ShowTips("QQ群已复制");
}

void SettingView::soundBtnHandler() {
    auto& model = GameModel::Instance();
    model.Set_sound(!model.sound);
}

void SettingView::shadowBtnHandler() {
    auto& model = GameModel::Instance();
    model.Set_shadow(!model.shadow);
}

void SettingView::resetGameHandler() {
    GameManager::Instance().OpenView("DeleteView");
}

void SettingView::giftBtnHandler() {
    GameManager::Instance().OpenView("GiftView");
}

void SettingView::DescBtnHandler() {
    OpenWebPage(Game::Current().config().pages.guide);
}
