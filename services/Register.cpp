/*
 * Registers the panels under the names OpenView uses and fills three of the game's seams, so code
 * below can enter play, fetch the ad configuration or ask for a rewarded video without including
 * these services. The seam lambdas look up their managers when called, so nothing is opened or
 * requested during registration.
 */
#include "services/Register.h"

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Panel.h"
#include "hud/StoryView.h"
#include "services/CheatView.h"
#include "services/CreateView.h"
#include "services/DeleteView.h"
#include "services/GameAdManager.h"
#include "services/MoreGameView.h"
#include "services/PrivacyView.h"
#include "services/SettingView.h"
#include "services/StatsView.h"
#include "services/Startup.h"

void RegisterServices(Game& game) {
    RegisterPanelClass<CreateView>(game, "CreateView");
    RegisterPanel<SettingView>(game, "SettingView");
    RegisterPanel<StatsView>(game, "StatsView");
    RegisterPanel<MoreGameView>(game, "MoreGameView");
    RegisterPanel<CheatView>(game, "CheatView");
    RegisterPanel<DeleteView>(game, "DeleteView");
    // Shown by name, as a screenshot wants; PrivacyView::OpenView is the gate in front of launch.
    RegisterPanel<PrivacyView>(game, "PrivacyView");

    auto& s = game.seams();
    s.enterGame = [] {
        // StartPlay is handed to the story as its callback, not called here.
        StoryView::ShowStory(Callback::Bound(GameManager::Instance(), [] { StartPlay(); }));
    };
    s.requestAdConfig = [] { GameAdManager::Instance().HttpRequest(); };
    s.playAwardAds = [](Callback callback) {
        GameAdManager::Instance().Request(std::move(callback));
    };
}
