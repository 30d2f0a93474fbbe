/*
 * Registers the dungeon panels and sets the two seams a battle reports through: one fills the
 * result screen, the other records a won challenge for target 0.
 */
#include "activities/RegisterDungeons.h"

#include "activities/ActivityItem.h"
#include "activities/ActivityView.h"
#include "activities/ResultView.h"
#include "activities/TargetItem.h"
#include "activities/TargetView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Panel.h"

void RegisterDungeons(Game& game) {
    RegisterPanel<ActivityView>(game, "ActivityView");
    RegisterPanel<TargetView>(game, "TargetView");
    RegisterPanelClass<ResultView>(game, "ResultView");
    RegisterPanelClass<ActivityItem>(game, "ActivityItem");
    RegisterPanelClass<TargetItem>(game, "TargetItem");
    auto& s = game.seams();
    // The manager has just opened the screen for the finished wave.
    s.openResult = [](SceneType sceneId) {
        // SetData works on an existing view, so the screen has to be open before this seam is
        // called; otherwise nothing happens.
        if (auto* view = dynamic_cast<ResultView*>(GameManager::Instance().FindView("ResultView")))
            view->SetData(sceneId, 1);
    };
    s.challengeWon = [] { TargetItem::ChallBossComplete(); };
}
