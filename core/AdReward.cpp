/*
 * Keeps the count of delivered rewards in the engine's prefs, read as 0 until one is stored; the
 * reward still due is held in the context's AdReward object.
 */
#include "core/AdReward.h"

#include <limits>

#include "core/Game.h"

namespace {

constexpr const char* kAdsNumber = "adsNumber";

}  // namespace

AdReward& AdReward::Instance() {
    return Game::Current().Get<AdReward>();
}

int AdReward::AdsNumber() {
    return Game::Current().engine().prefs().GetInt(kAdsNumber, 0);
}

void AdReward::CountAd() {
    const int n = AdsNumber();
    if (n == std::numeric_limits<int>::max()) return;  // a damaged save: hold, never wrap
    Game::Current().engine().prefs().SetInt(kAdsNumber, n + 1);
}
