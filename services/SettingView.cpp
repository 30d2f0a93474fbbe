/*
 * Fills and drives the settings panel. Awake binds the nodes and labels and ties handler names to
 * methods, Start writes the two copy labels, and Update rewrites the switch labels from GameModel,
 * so a change made elsewhere shows here too. The handlers flip a model value, copy text to the
 * clipboard, or open another panel or page.
 */
#include "services/SettingView.h"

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
}

void SettingView::Start() {
    // Each label is checked before use, so one that was not bound is skipped. A userId of 42 gives
    // "用户ID:42" on the first line.
    if (idBtnTxt) idBtnTxt->text = Format("用户ID:{0}\n（点击复制）", GameModel::Instance().userId);
    if (qqBtnTxt) qqBtnTxt->text = Format("玩家Q群：{0}\n（点击复制）", qqString());
    // The group rule is read here and not in Update, so a payout made while the panel is open does
    // not reveal the button.
    if (qqBtn) qqBtn->SetActive(qqOpen());
}

// The switches' labels follow the state, so the handlers leave them alone.
void SettingView::Update(float) {
    const auto& model = GameModel::Instance();
    if (soundBtnTxt) soundBtnTxt->text = model.sound ? "声音：开" : "声音：关";
    if (shadowBtnTxt) shadowBtnTxt->text = model.shadow ? "阴影：开" : "阴影：关";
}

void SettingView::idBtnHandler() {
    // Copies the bare number, without the label's prefix or hint.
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
