#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "sdk/AdSdk.h"

// The only code that talks to the ad SDK: initialises it, loads and shows rewarded videos, and
// answers its callbacks. No callback pays a reward; the reward notice only marks it due
// (GameAdManager's delivery step) for the frame loop.
class RewardVideoAdExample {
  public:
    class RewardVideoAdListener;
    class RewardAdInteractionListener;
    class RewardAgainAdInteractionListener;
    class RewardAdPlayAgainController;
    class AppDownloadListener;

    // What the manager does when a video closes (load the next) and when a reward notice arrives
    // (mark it due); passed in so the glue below the manager does not call up into it.
    struct Events {
        std::function<void()> closed;
        std::function<void()> rewardArrived;
    };

    RewardVideoAdExample(std::shared_ptr<sdk::AdSdk> sdk, Events events);

    void InitSdk(const std::string& appId, const std::string& appName, bool logEnable);
    void LoadReward(const std::string& codeId);
    void ShowReward();
    // The shown ad's bids, cache and load records, through the SDK's own log.
    static void LogMediationInfo(RewardVideoAdExample& example);

    // The loaded video ready to show; empty when none, or once shown and closed.
    std::shared_ptr<sdk::RewardVideoAd> rewardAd;

    sdk::AdSdk& adSdk() { return *sdk_; }
    // The text of "on main thread: {0}" in the log lines.
    std::string MainThreadText() const;

  private:
    void SdkInitCallback(bool success, const std::string& message);
    sdk::AdPrivacyConfig GetPrivacyConfiguration() const;
    sdk::AdMediationConfig GetMediationConfig() const;

    std::shared_ptr<sdk::AdSdk> sdk_;
    Events events_;
    std::thread::id mainThread_;
};

// The ad module's log lines: one tag for all of them.
namespace adlog {
inline constexpr const char* kTag = "[GameAd] ";
void Info(const std::string& text);
void Error(const std::string& text);
inline const char* Bool(bool b) {
    return b ? "True" : "False";
}
}  // namespace adlog
