#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/AdReward.h"
#include "core/Callback.h"
#include "engine/Http.h"
#include "sdk/AdSdk.h"

class RewardVideoAdExample;

// The rewarded-video manager: fetches the ad ids at start-up, initialises the SDK, keeps one
// video preloaded and counts presses that found none. The frame loop pays a due reward from
// isCallback and awardAdsCallback, so a reward always runs on the main thread, at most one per
// frame, and never inside an SDK callback.
class GameAdManager {
  public:
    GameAdManager();
    ~GameAdManager();
    static GameAdManager& Instance();

    // The ad-configuration request; nothing waits for it.
    void HttpRequest();
    void InitSdk();
    void LoadRewardAd();
    void ShowRewardAd();
    // The delivery step: marks the reward due (the frame loop pays it).
    void CallBackRewardAd();
    // PlayAwardAds past the debug path: the reward waits for the next completed video.
    void Request(Callback callback);

    // Replaces the SDK (tests script their own); before the configuration answers.
    void UseSdk(std::shared_ptr<sdk::AdSdk> sdk);
    sdk::AdSdk& adSdk() { return *sdk_; }
    bool sdkInitialised() const { return initialised_; }

    bool logEnable = false;
    std::string appName = "tarvin";
    std::string appId;
    std::string awardId;
    std::string httpUrl;
    std::unique_ptr<RewardVideoAdExample> rewardVideoAdExample;
    // Kept in the context's AdReward, below this manager, where the frame loop pays from.
    Callback& awardAdsCallback = AdReward::Instance().awardAdsCallback;
    bool& isCallback = AdReward::Instance().isCallback;
    std::int32_t rewardErrorNumber = 0;
    float rewardClickTime = 0;
    float checkSkipTime = 0;

    // Presses this far apart count towards paying without a video; after this many the next
    // press pays.
    static constexpr float kPressGapSeconds = 3;
    static constexpr int kPressesToSkip = 10;
    static constexpr const char* kPath = "/server/tarvin/ad";

  private:
    static float Now();
    std::shared_ptr<sdk::AdSdk> sdk_;
    engine::HttpCall request_;
    bool initialised_ = false;
};
