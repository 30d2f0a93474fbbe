#pragma once
#include "core/Callback.h"

// GameAdManager.isCallback and awardAdsCallback. They sit below the ad manager because the frame
// loop pays a due reward from them, so the reward always runs on the main thread, at most one
// per frame.
struct AdReward {
    static AdReward& Instance();

    // The stored "adsNumber": rewarded-ad rewards delivered on this device, debug ones included.
    static int AdsNumber();
    static void CountAd();
    // The players' group is offered once more than four rewards have been delivered (the
    // settings panel's and the HUD's group buttons both follow this).
    static bool GroupOffered() { return AdsNumber() > 4; }

    bool isCallback = false;    // a video finished and its reward is due
    Callback awardAdsCallback;  // the reward to give, or empty
};
