/*
 * Fills one row of the activity list and runs its buttons. SetData picks a row's state from the
 * player's level and the used and allowed attempts; the button handlers change those counts in
 * GameModel and call SetData again, so the row is redrawn from the model. Id 0 is a claim with a
 * cooldown, which Update keeps counting down while claims are left. The other ids spend an attempt
 * in Enter and change scene. The static red point checks work without a row.
 */
#include "activities/ActivityItem.h"

#include "activities/DungeonStatics.h"
#include "activities/ResultView.h"
#include "battle/SceneModel.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "growth/GoodsItem.h"
#include "growth/PetView.h"
#include "model/GameModel.h"
#include "model/Ranges.h"

namespace {

// The reward kind each material dungeon's cell shows (ids 3..6).
constexpr int kRewardKind[ActivityItem::kCount] = {0, 0, 0, 2000, 3000, 4000, 6000};

// Takes null, so a widget that was not bound is skipped.
void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

}  // namespace

std::string ActivityItem::GetName(int actId) {
    static const char* const names[kCount] = {"领钻石",   "经验副本", "金币副本", "试炼副本",
                                              "进阶副本", "妖王首领", "宠物副本"};
    return actId >= 0 && actId < kCount ? names[actId] : "";
}

// An id outside the table gives 0, which reads as open from the start. Id 4 opens at level 10.
int ActivityItem::GetOpenLev(int actId) {
    static const int levels[kCount] = {5, 0, 0, 5, 10, 25, PetView::open_lev};
    return actId >= 0 && actId < kCount ? levels[actId] : 0;
}

void ActivityItem::Awake() {
    BaseView::Awake();
    nameTxt = Bind<engine::Text>("nameTxt");
    goodSlot = BindNode("good");
    goBtn = BindNode("goBtn");
    completeBtn = BindNode("completeBtn");
    moneyBtn = BindNode("moneyBtn");
    timesBtn = BindNode("timesBtn");
    moneyTxt = Bind<engine::Text>("moneyTxt");
    openTxt = Bind<engine::Text>("openTxt");
    completeTxt = BindNode("completeTxt");
    redPoint = BindNode("redPoint");
    if (engine::Node* num = node().Find("coinIcon/num")) numTxt = num->GetComponent<engine::Text>();
    Handler("moneyBtnHandler", [this] { moneyBtnHandler(); });
    Handler("goBtnHandler", [this] { goBtnHandler(); });
    Handler("timesBtnHandler", [this] { timesBtnHandler(); });
    Handler("completeBtnHandler", [this] { completeBtnHandler(); });
}

// Runs the countdown while SetData has left isUpdateMoneyTimes on, which happens for id 0 with
// claims left.
void ActivityItem::Update(float) {
    if (isUpdateMoneyTimes) UpdateMoneyTimes();
}

void ActivityItem::SetData(int id) {
    // Cleared before anything else, so a row whose last claim is gone stops having its text and
    // red point rewritten by Update.
    isUpdateMoneyTimes = false;
    actId = id;
    auto& model = GameModel::Instance();
    useTimes = model.GetActivityUseTimes(actId);
    maxTimes = model.GetActivityMaxTimes(actId);
    if (nameTxt) nameTxt->text = Format("{0}({1}/{2})", GetName(), useTimes, maxTimes);
    if (actId == 0) {
        const bool left = useTimes < maxTimes;
        Show(moneyBtn, left);
        Show(completeTxt, !left);
        if (left) {
            isUpdateMoneyTimes = true;
            UpdateMoneyTimes();
        }
        // Below the opening level the whole row is switched off, and ActivityView then skips it
        // when it places the rows.
        node().SetActive(model.lev >= GetOpenLev(0));
        // The claim grows by 10 with each one made before: after three claims it is activityMoney
        // + 30. moneyBtnHandler pays this stored amount, so the player gets the number on show.
        getMoney = GameModel::activityMoney + 10 * GetMoneyTimes();
        if (numTxt) numTxt->text = "+" + std::to_string(getMoney);
        UpdateRedPoint();
        return;
    }
    if (actId < kCount && kRewardKind[actId] != 0) {
        // The cell is made once and refilled on later calls; without the test each refresh would
        // stack another one in the slot.
        if (!good && goodSlot) good = GoodsItem::Create(*goodSlot);
        if (good) good->SetData(GoodsInfo(kRewardKind[actId], 0));
    }
    // Everything is hidden first, because the branches below only switch on the one widget that
    // fits: the opening level, the go button, or what an exhausted row shows.
    for (engine::Node* n : {goBtn, completeBtn, timesBtn, completeTxt}) Show(n, false);
    if (openTxt) Show(&openTxt->node(), false);
    if (model.lev < GetOpenLev(actId)) {
        if (openTxt) {
            Show(&openTxt->node(), true);
            openTxt->text = Format("{0}级开启", GetOpenLev(actId));
        }
    } else if (useTimes < maxTimes) {
        Show(goBtn, true);
    } else {
        // One purchase a day: once bought the allowance is 10 and an exhausted row is done.
        Show(maxTimes >= 6 ? completeTxt : timesBtn, true);
    }
    UpdateRedPoint();
}

// With cd at 125 the text reads 02:05. At zero or below it turns into the claim label and the red
// point lights.
void ActivityItem::UpdateMoneyTimes() {
    const int cd = GameModel::Instance().GetMoneyCdTime();
    if (cd <= 0) {
        if (moneyTxt) moneyTxt->text = "领取";
        Show(redPoint, true);
        return;
    }
    if (moneyTxt) moneyTxt->text = Format("{0:00}:{1:00}", cd / 60, cd % 60);
    Show(redPoint, false);
}

// The level is tested first, then the attempts used. The claim also needs its cooldown to be over;
// while it still runs, the call answers false and leaves a timer behind to ask again.
bool ActivityItem::GetRedPoint(int actId) {
    auto& model = GameModel::Instance();
    if (model.lev < GetOpenLev(actId)) return false;
    const int used = model.GetActivityUseTimes(actId);
    if (used > 5) return false;
    if (actId != 0) return true;
    if (used >= 5) return false;
    const int cd = model.GetMoneyCdTime();
    if (cd < 1) return true;
    // Ask the HUD again when the cooldown is over.
    auto& statics = Game::Current().Get<DungeonStatics>();
    // Repeated calls during one cooldown share a single timer, since a new one is made only when
    // the slot is null.
    if (!statics.moneyTime)
        statics.moneyTime = GameManager::Instance().AddTimer(
            [] {
                auto& s = Game::Current().Get<DungeonStatics>();
                // The slot is emptied before the HUD is refreshed, so a check made from then on
                // can start a timer for the next cooldown.
                GameManager::Instance().RemoveTimer(s.moneyTime);
                s.moneyTime.reset();
                RefreshHud();
            },
            static_cast<float>(cd), 1);
    return false;
}

// Id 0 comes first, so its cooldown timer is started even when a dungeon further on ends the loop
// with true.
bool ActivityItem::GetAllRedPoint() {
    for (int id = 0; id <= 5; ++id)
        if (GetRedPoint(id)) return true;
    return false;
}

void ActivityItem::UpdateRedPoint() {
    Show(redPoint, GetRedPoint(actId));
}

void ActivityItem::AddUseTimes(int times) {
    GameModel::Instance().AddActivityUseTimes(actId, times);
    UpdateRedPoint();
}

int ActivityItem::GetMoneyTimes() {
    // A damaged count reads as the nearest one play makes, so adding to it cannot overflow.
    return ranges::kCount.Clamp(Game::Current().engine().prefs().GetInt("money_times", 0));
}

// The sum is made in 64 bits and clamped before it is stored, so a count already at the top stays
// there instead of wrapping.
void ActivityItem::addMoneyTimes() {
    Game::Current().engine().prefs().SetInt(
        "money_times", ranges::kCount.Clamp(std::int64_t{GetMoneyTimes()} + 1));
}

// The ad rewards below pay even if the panel was closed while the video played; the row is
// refreshed only if it is still there.
void ActivityItem::moneyBtnHandler() {
    if (GameModel::Instance().GetMoneyCdTime() > 0) {
        Notices::Instance().ShowTips("冷却时间未到");
        return;
    }
    // The id and the amount are copied when the button is pressed, because the row may be gone by
    // the time the video ends. The row itself is held through a handle that then yields null.
    GameManager::Instance().PlayAwardAds(
        [id = actId, pay = getMoney, row = handle<ActivityItem>()] {
            auto& model = GameModel::Instance();
            // Cooldown, attempt and claim count are all written before SetData, which reads them
            // to show the countdown and the next, larger amount.
            model.SetMoneyCd();
            model.AddActivityUseTimes(id, 1);
            addMoneyTimes();
            model.Add_Money(pay);
            if (ActivityItem* r = row.get()) r->SetData(id);
        });
}

// From the HangUp scene the dungeon is entered at once. From another scene the player is asked
// first, and Enter runs only on the alert's callback.
void ActivityItem::goBtnHandler() {
    auto& scene = SceneModel::Instance();
    if (scene.sceneId == SceneType::HangUp) {
        Enter();
        return;
    }
    Notices::Instance().ShowAlert(
        Format("当前在{0}中，中途退出将失去收益，是否退出前往？", scene.GetSceneName()),
        Callback::Bind(*this, &ActivityItem::Enter), false);
}

// The attempt is spent on entry, whatever happens in the dungeon.
void ActivityItem::Enter() {
    AddUseTimes(1);
    // Read before the view is closed: the row belongs to that view, so nothing after CloseView
    // touches a member.
    const SceneType scene = GameModel::Instance().GetSceneIdByActId(actId);
    auto& manager = GameManager::Instance();
    manager.CloseView("ActivityView");
    manager.EnterScene(scene);
}

void ActivityItem::timesBtnHandler() {
    GameManager::Instance().PlayAwardAds([id = actId, row = handle<ActivityItem>()] {
        // An allowance of 5 with 5 used becomes 10 with 5 used, and SetData brings the go button
        // back.
        GameModel::Instance().AddActivityMaxTimes(id, 5);
        if (ActivityItem* r = row.get()) r->SetData(id);
    });
}

// The sweep: every attempt left today at once, paid by the result screen. No row state shows
// its button.
void ActivityItem::completeBtnHandler() {
    if (SceneModel::Instance().sceneId != SceneType::HangUp) {
        Notices::Instance().ShowAlert("当前副本中，无法扫荡", Callback(), false);
        return;
    }
    // Id 0 is a claim without a dungeon scene, so it cannot be swept.
    if (actId < 1 || actId >= kCount) return;
    GameManager::Instance().PlayAwardAds([id = actId, row = handle<ActivityItem>()] {
        auto& model = GameModel::Instance();
        // Counted when the video ends, not when the button was pressed, since attempts may have
        // been used in between. With 10 allowed and 7 used, 3 are swept; with none left nothing is
        // opened.
        const int left = model.GetActivityMaxTimes(id) - model.GetActivityUseTimes(id);
        if (left <= 0) return;
        model.AddActivityUseTimes(id, left);
        if (ActivityItem* r = row.get()) r->SetData(id);
        if (auto* result = GameManager::Instance().OpenView<ResultView>("ResultView")) {
            result->sweep = true;
            result->SetData(model.GetSceneIdByActId(id), left);
        }
    });
}
