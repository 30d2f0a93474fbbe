/*
 * Runs one goal ladder: shows the current rung, leads to the challenge or pays the award, then
 * moves up. Progress lives in the saved preferences, and SetData rebuilds the fields and buttons
 * from it, so it must follow each change to the store. For target 0 the rung travels through
 * challBossLev: EnterChallenge sets it, and ChallBossComplete saves it after a win.
 */
#include "activities/TargetItem.h"

#include <algorithm>
#include <cstdint>

#include "activities/DungeonStatics.h"
#include "battle/FightModel.h"
#include "battle/SceneModel.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "model/ProVo.h"

namespace {

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

engine::Prefs& Store() {
    return Game::Current().engine().prefs();
}

std::string GetKey(int id) {
    return Format("target_get_{0}", id);
}
std::string CompleteKey(int id) {
    return Format("target_complete_{0}", id);
}

// The lowest level of one kind over all six pieces.
template <class Level>
int Lowest(Level level) {
    // The weakest piece decides, since a rung asks for the whole set: strengths of 7, 5 and 9 meet
    // rung 5 but not 6. An empty list returns this start value.
    int lowest = 999999999;
    for (const auto& piece : GameModel::Instance().equipList)
        lowest = std::min(lowest, level(*piece));
    return lowest;
}

}  // namespace

// Held with the running game and not in the preferences, so it does not outlast the run.
int& TargetItem::challBossLev() {
    return Game::Current().Get<DungeonStatics>().challBossLev;
}

void TargetItem::ChallBossComplete() {
    // Only a challenge entered from target 0 this run counts, and a rung once won stays won.
    const int lev = challBossLev();
    // With 4 saved, a won 5 is stored while a repeated 4 changes nothing; 0 can't count, as it is
    // also the default.
    if (lev > Store().GetInt(CompleteKey(0), 0)) Store().SetInt(CompleteKey(0), lev);
}

void TargetItem::Awake() {
    BaseView::Awake();
    nameTxt = Bind<engine::Text>("nameTxt");
    goBtn = BindNode("goBtn");
    awardBtn = BindNode("awardBtn");
    completeTxt = BindNode("completeTxt");
    openTxt = BindNode("openTxt");
    Handler("goBtnHandler", [this] { goBtnHandler(); });
    Handler("awardBtnHandler", [this] { awardBtnHandler(); });
}

void TargetItem::SetData(int id) {
    targetId = id;
    completeLev = Store().GetInt(CompleteKey(id), 0);
    getLev = Store().GetInt(GetKey(id), 0);
    currLev = getLev + 1;
    // Hidden first because the item is refilled after a claim; at most one of the four is shown
    // again below.
    for (engine::Node* n : {goBtn, awardBtn, completeTxt, openTxt}) Show(n, false);
    auto& model = GameModel::Instance();
    const int n = currLev;
    std::string text;
    bool met = false;
    switch (id) {
        case 0: {
            auto& fight = FightModel::Instance();
            text =
                Format("进入第<color=#00FF00>{0}章</color>         推荐战力：{1}", model.layer + 1,
                       ProVo::ShowColorNumber(static_cast<int>(fight.fight),
                                              static_cast<int>(fight.GetLayerFight(1))));
            // Judged by the recorded challenge wins, not by the chapter named in the text, so the
            // two may differ.
            met = completeLev >= n;
            Show(met ? awardBtn : goBtn, true);
            if (nameTxt) nameTxt->text = text;
            return;
        }
        case 1:
            text = Format("全身装备强化+{0}", n);
            met = Lowest([](const GoodsInfo& g) { return g.strength; }) >= n;
            break;
        case 2:
            text = Format("全身装备{0}阶", n);
            met = Lowest([](const GoodsInfo& g) { return g.step; }) >= n;
            break;
        case 3:
            text =
                Format("全身装备{0}", Format("<color=#{0}>{1}</color>", GoodsInfo::GetColorStr(n),
                                             GoodsInfo::GetColorName(n)));
            met = Lowest([](const GoodsInfo& g) { return g.color; }) >= n;
            break;
        case 4:
            text = Format("洗炼{0}/{1}次", model.GetWashTimes(), n * 100);
            // Compared in 64 bits so that a high rung can't overflow; rung 3 needs 300 washes.
            met = static_cast<std::int64_t>(model.GetWashTimes()) >=
                  static_cast<std::int64_t>(n) * 100;
            break;
        case 5:
            text = Format("等级达到{0}", n * 30);
            met = static_cast<std::int64_t>(model.lev) >= static_cast<std::int64_t>(n) * 30;
            break;
        default:
            if (nameTxt) nameTxt->text.clear();
            return;
    }
    if (nameTxt) nameTxt->text = text;
    Show(met ? awardBtn : openTxt, true);
}

void TargetItem::goBtnHandler() {
    auto& scene = SceneModel::Instance();
    if (scene.sceneId == SceneType::HangUp) {
        EnterChallenge();
        return;
    }
    // Outside the hang-up scene the challenge starts only from the alert's callback, as leaving
    // forfeits the current gains.
    Notices::Instance().ShowAlert(
        Format("当前在{0}中，中途退出将失去收益，是否退出前往？", scene.GetSceneName()),
        Callback::Bind(*this, &TargetItem::EnterChallenge), false);
}

void TargetItem::EnterChallenge() {
    // Copied before the panel closes, so no field of this item is read afterwards.
    const int rung = currLev;
    auto& manager = GameManager::Instance();
    manager.CloseView("TargetView");
    manager.EnterScene(SceneType::Chall);
    challBossLev() = rung;
}

void TargetItem::awardBtnHandler() {
    // Saved before SetData reads it back, otherwise the same rung would be offered again: claiming
    // rung 5 stores 5 and the ladder shows 6. Whether the rung is met was decided when SetData
    // showed the button.
    Store().SetInt(GetKey(targetId), currLev);
    GameModel::Instance().Add_Money(kAward);
    SetData(targetId);
    Notices::Instance().ShowTips("领取成功");
    Notices::Instance().PlaySuccess();
}
