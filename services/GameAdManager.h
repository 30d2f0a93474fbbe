#pragma once
#include "core/Callback.h"

// The rewarded-video manager. The frame loop pays a due reward from these two fields, so that
// the reward always runs on the main thread, at most one per frame.
class GameAdManager {
  public:
    static GameAdManager& Instance();

    bool isCallback = false;    // a video finished and its reward is due
    Callback awardAdsCallback;  // the reward to give, or empty
};
