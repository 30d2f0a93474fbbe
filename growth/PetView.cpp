/*
 * Runs the pet panel and answers the pet questions other code asks, such as whether a red point is
 * due. The panel's buttons change the game model or the stored play mark and then call UpdateData,
 * which redraws everything from those two sources. The daily play is remembered in the engine's
 * preferences under a key made from the date, while level, experience and essence live in the
 * model.
 */
#include "growth/PetView.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "growth/GoodsTips.h"
#include "model/GameModel.h"
#include "model/PetStats.h"

namespace {

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

engine::Prefs& Store() {
    return Game::Current().engine().prefs();
}

}  // namespace

// Level 0 means the pet has not hatched, so the egg panel opens instead.
void PetView::OpenView() {
    GameManager::Instance().OpenView(GameModel::Instance().pet_lev != 0 ? "PetView" : "PetEggView");
}

bool PetView::GetRedPoint() {
    if (GameModel::Instance().lev < open_lev) return false;
    return GetRedPoint1() || GetRedPoint2(false);
}

bool PetView::GetRedPoint1() {
    return GameModel::Instance().Get_goodsNum(good_id) > 0;
}

// The date is part of the key, so a new day reads a key not yet written and the play is free again
// without any reset.
std::string PetView::InteractKey() {
    const DateTime d = GameModel::Instance().GetNowDateTime();
    return Format("pet_{0}_{1}_{2}_{3}", 1, d.year, d.month, d.day);
}

// With isSet the mark is written before it is read, so the result is then false.
bool PetView::GetRedPoint2(bool isSet) {
    const std::string key = InteractKey();
    if (isSet) Store().SetInt(key, 1);
    return Store().GetInt(key, 0) == 0;
}

std::vector<ProVo> PetView::GetProList(int next) {
    return pet::GetProList(next);
}

void PetView::Awake() {
    BaseView::Awake();
    petIcon = Bind<engine::Image>("petIcon");
    nameTxt = Bind<engine::Text>("nameTxt");
    bar = Bind<engine::Image>("bar");
    barTxt = Bind<engine::Text>("barTxt");
    proTxt1 = Bind<engine::Text>("proTxt1");
    proTxt2 = Bind<engine::Text>("proTxt2");
    followTxt = Bind<engine::Text>("followTxt");
    goodsTxt = Bind<engine::Text>("goodsTxt");
    redPoint = BindNode("redPoint");
    interactBtn = BindNode("interactBtn");
    Handler("upBtnHandler", [this] { upBtnHandler(); });
    Handler("interactBtnHandler", [this] { interactBtnHandler(); });
    Handler("followBtnHandler", [this] { followBtnHandler(); });
}

// Redraws the open panel when the record changes from elsewhere, for example when essence is paid
// out.
void PetView::Start() {
    OnRecordChanged([this] { UpdateData(); });
}

void PetView::ShowSelf() {
    BaseView::ShowSelf();
    UpdateData();
}

std::string PetView::Sprite(int petLev) {
    const int band = petLev >= 10 ? 3 : petLev >= 5 ? 2 : 1;
    return "Textures/pet/" + std::to_string(band);
}

void PetView::UpdateData() {
    auto& model = GameModel::Instance();
    const int need = model.petUpLevExp();
    if (petIcon) petIcon->sprite = Sprite(model.pet_lev);
    if (nameTxt) nameTxt->text = Format("{0}阶", model.pet_lev);
    // The casts keep the fraction: 30 of 120 fills 0.25, where integer division would give 0.
    if (bar) bar->fillAmount = static_cast<float>(model.pet_exp) / static_cast<float>(need);
    if (barTxt) barTxt->text = Format("{0}/{1}", model.pet_exp, need);
    // The left text is for the current level, the right one for the level after it.
    if (proTxt1) proTxt1->text = ProVo::GetProStr(GetProList(0));
    if (proTxt2) proTxt2->text = ProVo::GetProStr(GetProList(1));
    goodsNumber = model.Get_goodsNum(good_id);
    if (goodsTxt) goodsTxt->text = Format("宠物精华（{0}）", ProVo::ShowNeedNumber(goodsNumber, 1));
    if (followTxt) followTxt->text = model.pet_followId <= 0 ? "跟随" : "取消跟随";
    Show(redPoint, GetRedPoint1());
    Show(interactBtn, GetRedPoint2(false));
}

void PetView::upBtnHandler() {
    auto& model = GameModel::Instance();
    // Every essence held, counted now: the count shown may be older than a payout or a spend.
    goodsNumber = model.Get_goodsNum(good_id);
    if (goodsNumber < 1) {
        Notices::Instance().ShowTips("宠物精华不足");
        // The tooltip tells where essence comes from.
        if (auto* tips = GameManager::Instance().OpenView<GoodsTips>("GoodsTips"))
            tips->SetData(GoodsInfo(good_id, 0));
        return;
    }
    const int before = model.pet_lev;
    // The product is formed in 64 bits and capped before narrowing: 5 essence give 50 experience,
    // while 300,000,000 would give 3,000,000,000 and are held at 2,147,483,647.
    const auto gain = static_cast<int>(std::min<std::int64_t>(
        static_cast<std::int64_t>(goodsNumber) * 10, std::numeric_limits<std::int32_t>::max()));
    model.Add_goods(good_id, -goodsNumber);
    model.Add_PetExp(gain);
    // The level noted before the experience was added tells whether it brought an advance or just
    // progress.
    Notices::Instance().ShowTips(model.pet_lev > before ? std::string("进阶成功")
                                                        : "进阶经验+" + std::to_string(gain));
    Notices::Instance().PlaySuccess();
    UpdateData();
}

void PetView::interactBtnHandler() {
    auto& model = GameModel::Instance();
    Notices::Instance().PlaySuccess();
    // Marked as used before UpdateData, which then hides the button.
    GetRedPoint2(true);
    // A tenth of what the current level needs, rounded down: 255 gives 25.
    model.Add_PetExp(model.petUpLevExp() / 10);
    UpdateData();
    // The HUD's red point depends on the play mark, which is kept in the preferences and not in
    // the model.
    RefreshHud();
    Notices::Instance().ShowTips("互动成功，经验+10%");
}

void PetView::followBtnHandler() {
    auto& model = GameModel::Instance();
    // Zero and negative ids both count as not following, the same test that UpdateData uses for
    // the button's text.
    if (model.pet_followId <= 0) {
        Notices::Instance().ShowTips("已跟随");
        model.Set_PetFollowId(1);
    } else {
        Notices::Instance().ShowTips("已取消跟随");
        model.Set_PetFollowId(0);
    }
    UpdateData();
}
