#pragma once
#include "core/AdReward.h"
#include "core/Callback.h"

// The rewarded-video manager. The two fields the frame loop pays from live in the context's
// AdReward, so the manager below it can read them.
class GameAdManager {
  public:
    static GameAdManager& Instance();

    bool& isCallback = AdReward::Instance().isCallback;
    Callback& awardAdsCallback = AdReward::Instance().awardAdsCallback;
};
