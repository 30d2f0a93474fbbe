#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/Notices.h"
#include "sdk/StandInAdSdk.h"
#include "services/GameAdManager.h"
#include "tests/support/TestGame.h"

// Notices that remember the tips and alerts shown.
class AdNotices final : public Notices {
  public:
    void ShowTips(const std::string& msg) override { tips.push_back(msg); }
    void ShowAlert(const std::string& text, Callback, bool) override { alerts.push_back(text); }
    std::vector<std::string> tips;
    std::vector<std::string> alerts;
};

// A booted game whose ad manager runs on a fresh stand-in with the given behaviour, with its
// tips and alerts recorded.
class AdGame {
  public:
    explicit AdGame(sdk::StandInAdSdk::Behaviour b = {}, TestGame::Setup setup = {})
        : t(std::move(setup)) {
        auto n = std::make_unique<AdNotices>();
        notices = n.get();
        t.game().seams().notices = std::move(n);
        auto s = std::make_shared<sdk::StandInAdSdk>(t.engine(), std::move(b));
        sdk = s.get();
        ads().UseSdk(std::move(s));
    }
    GameAdManager& ads() { return GameAdManager::Instance(); }
    GameManager& gm() { return t.game().manager(); }
    // The SDK initialised (as a good configuration answer does) and started.
    void InitSdk() {
        ads().appId = "5001234";
        ads().awardId = "945678901";
        ads().InitSdk();
        t.Step();
    }
    // A video loaded and ready.
    void LoadVideo() {
        ads().LoadRewardAd();
        t.StepSeconds(static_cast<float>(sdk->behaviour.loadDelaySeconds) + 0.1f);
    }
    // Steps frames until the trace holds entry (false after limit seconds).
    bool StepUntilTrace(const std::string& entry, float limit = 60) {
        for (float s = 0; s < limit; s += 1.0f / 60) {
            for (const auto& e : sdk->trace)
                if (e == entry) return true;
            t.Step();
        }
        return false;
    }
    int adsNumber() { return t.prefs().GetInt("adsNumber", 0); }

    TestGame t;
    AdNotices* notices;
    sdk::StandInAdSdk* sdk;
};
