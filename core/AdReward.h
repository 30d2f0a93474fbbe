#pragma once
#include "core/Callback.h"

// GameAdManager.isCallback and awardAdsCallback. They sit below the ad manager because the frame
// loop pays a due reward from them, so the reward always runs on the main thread, at most one
// per frame.
struct AdReward {
    static AdReward& Instance();

    bool isCallback = false;    // a video finished and its reward is due
    Callback awardAdsCallback;  // the reward to give, or empty
};
