/*
 * Connects the activity panels and the game's seams to the code that serves them. The panels are
 * registered under the names later used to look them up, then three seams are set: a finished wave
 * fills the result screen, a won challenge is recorded for target 0, and the offline earnings are
 * paid on request.
 */
#include "activities/Register.h"

#include "activities/ActivityItem.h"
#include "activities/ActivityView.h"
#include "activities/BuffView.h"
#include "activities/DiceItem.h"
#include "activities/DicePanel.h"
#include "activities/GiftView.h"
#include "activities/LotteryView.h"
#include "activities/OffLineExp.h"
#include "activities/ResultView.h"
#include "activities/TargetItem.h"
#include "activities/TargetView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Panel.h"

void RegisterActivities(Game& game) {
    RegisterPanel<ActivityView>(game, "ActivityView");
    RegisterPanel<TargetView>(game, "TargetView");
    RegisterPanelClass<ResultView>(game, "ResultView");
    RegisterPanelClass<ActivityItem>(game, "ActivityItem");
    RegisterPanelClass<TargetItem>(game, "TargetItem");
    RegisterPanel<LotteryView>(game, "LotteryView");
    RegisterPanelClass<DicePanel>(game, "DicePanel");
    RegisterPanelClass<DiceItem>(game, "DiceItem");
    RegisterPanel<BuffView>(game, "BuffView");
    RegisterPanel<GiftView>(game, "GiftView");

    auto& s = game.seams();
    // The wave step has just opened the screen for the finished wave.
    s.openResult = [](SceneType sceneId) {
        // A missing view, or one of another class, makes the cast null and the result is dropped;
        // the 1 stands for the single attempt just played.
        if (auto* view = dynamic_cast<ResultView*>(GameManager::Instance().FindView("ResultView")))
            view->SetData(sceneId, 1);
    };
    s.challengeWon = [] { TargetItem::ChallBossComplete(); };
    s.openOffLineExpView = [] { offline::OpenOffLineExpView(); };
}
