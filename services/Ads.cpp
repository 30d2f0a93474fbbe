/*
 * Fills three of the game's ad seams with calls to GameAdManager, looked up afresh on each call,
 * not captured.
 */
#include "services/Ads.h"

#include "core/Game.h"
#include "services/GameAdManager.h"

void RegisterAds(Game& game) {
    auto& s = game.seams();
    s.requestAdConfig = [] { GameAdManager::Instance().HttpRequest(); };
    s.loadRewardAd = [] { GameAdManager::Instance().LoadRewardAd(); };
    s.playAwardAds = [](Callback callback) {
        GameAdManager::Instance().Request(std::move(callback));
    };
}
