#include <gtest/gtest.h>

#include "services/RewardVideoAdExample.h"
#include "tests/support/AdHarness.h"

namespace {

using Behaviour = sdk::StandInAdSdk::Behaviour;

// Short times keep the steps in the tests simple: 1 s covers a 0.5 s load, and 5 s covers a 2 s
// video together with the load that follows it.
Behaviour Quick() {
    Behaviour b;
    b.loadDelaySeconds = 0.5;
    b.videoSeconds = 2;
    return b;
}

TEST(Ads, DebugModePaysAtOnceWithoutAnAdvertisement) {
    AdGame g(Quick());
    GameManager::IsDebug() = true;
    int paid = 0;
    g.gm().PlayAwardAds([&] { ++paid; });
    // No frame has been stepped yet, so the payment happened inside the call itself.
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(g.adsNumber(), 1);
    EXPECT_TRUE(g.notices->tips.empty());
    // With no callback kept, the step at the end has nothing left to pay a second time.
    EXPECT_FALSE(g.ads().awardAdsCallback);
    EXPECT_EQ(g.ads().rewardErrorNumber, 0);
    EXPECT_TRUE(g.sdk->loads.empty());
    g.t.Step();
    EXPECT_EQ(paid, 1);
}

TEST(Ads, ALoadedVideoPaysOnTheFrameAfterItsRewardNoticeOnce) {
    AdGame g(Quick());
    g.InitSdk();
    g.LoadVideo();
    ASSERT_TRUE(g.ads().rewardVideoAdExample->rewardAd);
    int paid = 0;
    g.gm().PlayAwardAds([&] { ++paid; });
    EXPECT_TRUE(g.sdk->playing());
    EXPECT_EQ(g.sdk->registered, (std::vector<std::string>{"reward", "again", "download",
                                                           "interaction", "playAgain"}));
    ASSERT_TRUE(g.StepUntilTrace("OnRewardArrived"));
    EXPECT_EQ(paid, 0) << "never from inside the SDK's callback";
    g.t.Step();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(g.adsNumber(), 1);
    ASSERT_TRUE(g.StepUntilTrace("OnAdClose"));
    // One load came from LoadVideo, the other from the close.
    const std::size_t loads = g.sdk->loads.size();
    EXPECT_EQ(loads, 2u) << "closing starts the next load";
    g.t.StepSeconds(5);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(g.adsNumber(), 1);
    EXPECT_TRUE(g.ads().rewardVideoAdExample->rewardAd) << "the next video is ready";
    EXPECT_TRUE(g.notices->tips.empty());
    EXPECT_TRUE(g.t.engine().log().Contains("[GameAd] OnRewardArrived verify:True rewardType:0"));
    EXPECT_TRUE(g.t.engine().log().Contains("[GameAd] sdk初始化结束：success: True, message: "));
    EXPECT_TRUE(g.t.engine().log().Contains("[AdSdk] GetShowEcpm: "));
}

// How the viewer treats the video, what the show listeners hear, and what the game pays.
TEST(Ads, EveryWayAVideoEndsPaysAtMostOnce) {
    // The trace is compared whole, so an extra, missing or reordered notice fails the case. The
    // paid figure is checked twice, against the callback's runs and against adsNumber.
    struct Case {
        const char* name;
        std::string viewer;
        bool watchAgain;
        bool rewardValid;
        std::vector<std::string> trace;
        int paid;
    } cases[] = {
        {"watched",
         "watch",
         false,
         true,
         {"OnAdShow", "OnVideoComplete", "OnRewardArrived", "OnAdClose"},
         1},
        {"notice says invalid",
         "watch",
         false,
         false,
         {"OnAdShow", "OnVideoComplete", "OnRewardArrived", "OnAdClose"},
         1},
        {"skipped", "skip", false, true, {"OnAdShow", "OnVideoSkip", "OnAdClose"}, 0},
        // The second video's reward comes after the first was paid: nothing more is paid.
        {"watched again",
         "watch",
         true,
         true,
         {"OnAdShow", "OnVideoComplete", "OnRewardArrived", "again OnAdShow",
          "again OnVideoComplete", "again OnRewardArrived", "again OnAdClose", "OnAdClose"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Behaviour b = Quick();
        b.viewer = c.viewer;
        b.watchAgain = c.watchAgain;
        b.rewardValid = c.rewardValid;
        AdGame g(b);
        g.InitSdk();
        g.LoadVideo();
        int paid = 0;
        g.gm().PlayAwardAds([&] { ++paid; });
        // Long enough for two 2 s videos in a row, the payment and the next load, so a late second
        // payment would show up.
        g.t.StepSeconds(10);
        EXPECT_FALSE(g.sdk->playing());
        EXPECT_EQ(g.sdk->trace, c.trace);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(g.adsNumber(), c.paid);
        // The mark set by the reward notice has been used up, so nothing is left due for a later
        // frame.
        EXPECT_FALSE(g.ads().isCallback);
    }
}

// Presses that find no video (the SDK is never configured, so no load succeeds).
TEST(Ads, PressesWithoutAVideoCountTowardsPayingWithoutOne) {
    const std::string wait = "广告加载中请稍后再点击";
    auto skip = [](int n) { return "广告加载中请稍后,无响应超过10次可跳过" + std::to_string(n); };
    std::vector<float> elevenPresses;
    std::vector<std::string> tenTips = {wait};
    // Presses at 4, 8 and so on up to 44 s, each far enough from the last to be counted.
    for (int i = 1; i <= 11; ++i) elevenPresses.push_back(4.0f * static_cast<float>(i));
    // The first press gives the plain wait text and presses 2 to 10 give skip(1) to skip(9). The
    // eleventh gives no tip because it pays, which makes ten tips for eleven presses.
    for (int i = 1; i <= 9; ++i) tenTips.push_back(skip(i));
    struct Case {
        const char* name;
        bool reachable;
        std::vector<float> pressAt;  // real time since start-up
        std::vector<std::string> tips;
        int count;
        int paid;
    } cases[] = {
        {"eleven presses 4 s apart", true, elevenPresses, tenTips, 0, 1},
        {"two presses 2 s apart count once", true, {4, 6}, {wait, wait}, 1, 0},
        {"a press in the first 3 s is not counted", true, {2}, {wait}, 0, 0},
        {"the third press counts", true, {4, 8, 12}, {wait, skip(1), skip(2)}, 3, 0},
        {"no network: nothing counted",
         false,
         {4, 8},
         {"广告加载失败，请检查网络", "广告加载失败，请检查网络"},
         0,
         0},
    };
    // The tip follows the count, not the number of presses. In the case {4, 6} the second press
    // comes too soon, the count stays at 1 and the plain wait text is shown again; with {4, 8, 12}
    // the count reaches 3 and the last tip is skip(2).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdGame g(Quick());
        g.t.platform().reachable = c.reachable;
        int paid = 0;
        for (float at : c.pressAt) {
            while (g.t.engine().clock().realtimeSinceStartup() < at) g.t.Step();
            g.gm().PlayAwardAds([&] { ++paid; });
        }
        // Gives a payment that is due the frame it needs before the totals are read.
        g.t.Step();
        EXPECT_EQ(g.notices->tips, c.tips);
        // Paying sets the count back to 0, so the eleven-press case ends at 0 and not at 11.
        EXPECT_EQ(g.ads().rewardErrorNumber, c.count);
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(g.sdk->loads.size(), c.pressAt.size()) << "every press starts a load";
    }
}

TEST(Ads, ADeliveryInTheFirstSecondIsIgnored) {
    AdGame g(Quick());
    g.t.StepSeconds(0.5f);
    // Half a second after start-up the delivery is dropped without a mark; the same call at one
    // second is taken.
    g.ads().CallBackRewardAd();
    EXPECT_FALSE(g.ads().isCallback);
    g.t.StepSeconds(0.5f);
    // Any count above zero would do: it shows that an accepted delivery also clears the presses
    // counted so far.
    g.ads().rewardErrorNumber = 4;
    g.ads().CallBackRewardAd();
    EXPECT_TRUE(g.ads().isCallback);
    EXPECT_EQ(g.ads().rewardErrorNumber, 0);
}

TEST(Ads, AVideoClosedBeforeItsRewardLeavesTheCallbackForTheNextVideo) {
    Behaviour b = Quick();
    b.viewer = "skip";
    AdGame g(b);
    g.InitSdk();
    g.LoadVideo();
    int paid = 0;
    g.gm().PlayAwardAds([&] { ++paid; });
    ASSERT_TRUE(g.StepUntilTrace("OnAdClose"));
    // A skipped video pays nothing, but the callback stays in place for the next reward notice.
    EXPECT_TRUE(g.ads().awardAdsCallback);
    // Changes the SDK already in use, so the next video is watched to its end within the same
    // game.
    g.sdk->behaviour.viewer = "watch";
    g.t.StepSeconds(1);  // the load started by the close
    ASSERT_TRUE(g.ads().rewardVideoAdExample->rewardAd);
    // Called directly because PlayAwardAds would replace the waiting callback with a new one, and
    // the test is about the old one.
    g.ads().ShowRewardAd();  // a press that finds the video, with the old reward waiting
    g.t.StepSeconds(5);
    EXPECT_EQ(paid, 1);
}

TEST(Ads, TwoFeaturesInARowPayOnlyTheSecond) {
    AdGame g(Quick());
    // No LoadVideo here: both presses must find no video, so that neither shows one and the second
    // callback takes the place of the first.
    g.InitSdk();
    int first = 0, second = 0;
    g.gm().PlayAwardAds([&] { ++first; });
    g.gm().PlayAwardAds([&] { ++second; });
    g.t.StepSeconds(1);  // the loads the presses started
    g.ads().ShowRewardAd();
    g.t.StepSeconds(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(g.adsNumber(), 1);
}

TEST(Ads, InitialisationHandsTheSdkThePrivacyAndMediationSettings) {
    AdGame g(Quick());
    g.InitSdk();
    // Stops the test if the SDK was handed no settings, since the next line reads through the
    // pointer.
    ASSERT_TRUE(g.sdk->config);
    const sdk::AdConfig& c = *g.sdk->config;
    EXPECT_EQ(c.appId, "5001234");
    EXPECT_EQ(c.appName, "tarvin");
    EXPECT_TRUE(c.useMediation);
    EXPECT_FALSE(c.debug);
    EXPECT_FALSE(c.privacy.canUsePhoneState);
    EXPECT_FALSE(c.privacy.canUseLocation);
    EXPECT_DOUBLE_EQ(c.privacy.latitude, 39.4);
    EXPECT_DOUBLE_EQ(c.privacy.longitude, 115.7);
    EXPECT_TRUE(c.privacy.canUseWriteExternal && c.privacy.canUseWifiState && c.privacy.appList &&
                c.privacy.canUseAndroidId);
    EXPECT_FALSE(c.privacy.canUseOaid);
    EXPECT_FALSE(c.privacy.limitPersonalAds);
    EXPECT_FALSE(c.privacy.programmaticRecommend);
    EXPECT_FALSE(c.privacy.forbiddenCaid);
    EXPECT_EQ(c.mediation.userInfo.age, 18);
    EXPECT_EQ(c.mediation.userInfo.gender, "male");
    EXPECT_EQ(c.mediation.userInfo.customInfos.at("customKey"), "customValue");
    EXPECT_NE(c.mediation.localConfig.find("\"networks\""), std::string::npos)
        << "the asset, handed over unchanged";
    EXPECT_TRUE(g.sdk->started);
    // The slot's values are recorded only when a load is asked for, so they cannot be checked
    // straight after InitSdk.
    g.LoadVideo();
    ASSERT_EQ(g.sdk->loads.size(), 1u);
    const sdk::AdSlot& slot = g.sdk->loads[0];
    EXPECT_EQ(slot.userId, "user123");
    EXPECT_EQ(slot.rewardName, "银币");
    EXPECT_EQ(slot.rewardAmount, 777);
    EXPECT_EQ(slot.scenarioId, "reward-m-scenarioId");
    EXPECT_EQ(slot.extraObject.size(), 2u);
}

// The glue's own answers: a show with nothing loaded, the play-again offer, the listeners'
// log lines.
TEST(Ads, GlueLogsWithTheModuleTag) {
    AdGame g(Quick());
    auto& log = g.t.engine().log();
    // Nothing is loaded, so the glue answers with a log line and the call never reaches the SDK,
    // as the count of shows confirms.
    g.ads().rewardVideoAdExample->ShowReward();
    EXPECT_TRUE(log.Contains("[GameAd] 请先加载广告"));
    EXPECT_EQ(g.sdk->shows, 0);
    // InitSdk was not called, so this load has to fail; the one-second step gives the 0.5 s load
    // delay time to pass and the error to reach the listener.
    g.ads().LoadRewardAd();
    g.t.StepSeconds(1);
    EXPECT_TRUE(log.Contains("[GameAd] OnRewardError:SDK not initialised on main thread:True"));
}

}  // namespace
