/*
 * Takes rewarded videos from configuration to reward. HttpRequest fetches the ids and then
 * initialises the SDK; Request stores the caller's callback and shows a video if one is loaded.
 * Without one, presses are counted, and enough of them earn the reward without a video. The glue's
 * reward event and the skip both end in CallBackRewardAd, which raises isCallback.
 */
#include "services/GameAdManager.h"

#include <algorithm>

#include "core/Format.h"
#include "core/Game.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Strings.h"
#include "sdk/StandInAdSdk.h"
#include "services/RewardVideoAdExample.h"

namespace {

std::shared_ptr<sdk::AdSdk> MakeStandIn() {
    const auto& c = Game::Current().config().ads.standIn;
    sdk::StandInAdSdk::Behaviour b;
    b.interactive = c.interactive;
    b.loadDelaySeconds = c.loadDelaySeconds;
    b.loadErrorCode = c.loadErrorCode;
    b.loadErrorMessage = c.loadErrorMessage;
    b.videoSeconds = c.videoSeconds;
    b.watchAgain = c.watchAgain;
    b.noNetwork = c.noNetwork;
    b.viewer = c.viewer;
    return std::make_shared<sdk::StandInAdSdk>(Game::Current().engine(), std::move(b));
}

void Tip(const std::string& msg) {
    Notices::Instance().ShowTips(msg);
}

}  // namespace

namespace {
// The glue's callbacks reach the context's manager, so they stay right if a test swaps the SDK.
std::unique_ptr<RewardVideoAdExample> MakeExample(std::shared_ptr<sdk::AdSdk> sdk) {
    return std::make_unique<RewardVideoAdExample>(
        std::move(sdk),
        RewardVideoAdExample::Events{[] { GameAdManager::Instance().LoadRewardAd(); },
                                     [] { GameAdManager::Instance().CallBackRewardAd(); }});
}
}  // namespace

GameAdManager::GameAdManager() : sdk_(MakeStandIn()) {
    const auto& config = Game::Current().config();
    // The configured ids hold until a well-formed answer to HttpRequest replaces them.
    appId = config.ads.appId;
    awardId = config.ads.slotId;
    httpUrl = config.services.adConfig + kPath;
    rewardVideoAdExample = MakeExample(sdk_);
}

GameAdManager::~GameAdManager() = default;

GameAdManager& GameAdManager::Instance() {
    return Game::Current().Get<GameAdManager>();
}

void GameAdManager::UseSdk(std::shared_ptr<sdk::AdSdk> sdk) {
    sdk_ = std::move(sdk);
    // The glue is built around one SDK, so a swap needs a new glue; an ad held by the old one goes
    // with it.
    rewardVideoAdExample = MakeExample(sdk_);
}

float GameAdManager::Now() {
    return Game::Current().engine().clock().realtimeSinceStartup();
}

void GameAdManager::HttpRequest() {
    engine::HttpRequest req;
    req.url = httpUrl;
    req.timeoutSeconds = Game::Current().config().services.timeoutSeconds;
    request_ = Game::Current().engine().http().Send(
        std::move(req), [this](const engine::HttpResponse& res) {
            if (!res.ok) {
                adlog::Error(res.error);
                return;
            }
            // The app id and the slot id joined by one underscore; any other body is ignored.
            if (std::count(res.body.begin(), res.body.end(), '_') != 1) return;
            // "123_456" gives app id 123 and slot id 456, while "a_b_c" was already turned away by
            // the count above.
            const std::size_t cut = res.body.find('_');
            appId = engine::Trim(res.body.substr(0, cut));
            awardId = engine::Trim(res.body.substr(cut + 1));
            adlog::Info(res.body);
            // Must come after both ids are set, since it passes appId on; a failed or malformed
            // answer never gets this far.
            InitSdk();
        });
}

void GameAdManager::InitSdk() {
    initialised_ = true;
    rewardVideoAdExample->InitSdk(appId, appName, logEnable);
}

void GameAdManager::LoadRewardAd() {
    rewardVideoAdExample->LoadReward(awardId);
}

void GameAdManager::Request(Callback callback) {
    awardAdsCallback = std::move(callback);
    ShowRewardAd();
}

void GameAdManager::ShowRewardAd() {
    if (rewardVideoAdExample->rewardAd) {
        rewardVideoAdExample->ShowReward();
        return;
    }
    if (rewardErrorNumber < kPressesToSkip) {
        if (!Game::Current().engine().platform().NetworkReachable()) {
            Tip("广告加载失败，请检查网络");
        } else {
            const float now = Now();
            // Quick repeated presses show the tip again but count once, so the skip cannot be
            // reached by hammering the button. Presses without a network do not count at all.
            if (now - rewardClickTime > kPressGapSeconds) {
                rewardErrorNumber += 1;
                rewardClickTime = now;
            }
            // The first counted press gets the plain tip; from the second on the tip shows the
            // count less one, so the third shows 2.
            if (rewardErrorNumber < 2)
                Tip("广告加载中请稍后再点击");
            else
                Tip(Format("广告加载中请稍后,无响应超过10次可跳过{0}", rewardErrorNumber - 1));
        }
    } else {
        // Enough counted presses: the reward is given without a video and the count starts over.
        rewardErrorNumber = 0;
        CallBackRewardAd();
    }
    // Reached on every press that found no ad, offline and skipping ones included, so a later
    // press may find one loaded.
    LoadRewardAd();
}

void GameAdManager::CallBackRewardAd() {
    // With checkSkipTime at 0 this ignores deliveries in the first second after start-up only.
    if (Now() - checkSkipTime < 1) return;
    rewardErrorNumber = 0;
    // Only raises the flag; awardAdsCallback is not run here.
    isCallback = true;
}
