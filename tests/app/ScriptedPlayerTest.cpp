#include <gtest/gtest.h>

#include "app/ScriptedPlayer.h"
#include "tests/support/StartupHarness.h"

namespace {

// In the window the platform asks the player to log in and pass the age check; a simulated
// run's player must get through both and the start screen into play.
TEST(ScriptedPlayer, GetsThroughPlatformDialogsAndStartScreenIntoPlay) {
    ServicesProcess s({"--time-ms", "1700000000123"});
    ASSERT_TRUE(s.running());
    GameConfig::PlatformStandIn platform;
    platform.interactive = true;
    StartupGame g({.ts1 = s.url(), .ts2 = s.url(), .platform = platform, .storedPass = false});
    ScriptedPlayer player;
    const bool inPlay = g.StepUntil(
        [&] {
            player.Step(g.t().game());
            return !g.onStartScreen();
        },
        15);
    EXPECT_TRUE(inPlay);
    EXPECT_EQ(g.t().prefs().GetInt("hasCheckedCompliance", 0), 1);
    EXPECT_EQ(g.serverTime(), 1700000000);
    EXPECT_STREQ(ScriptedPlayer::Where(g.t().game()), "in play");
}

}  // namespace

#include "tests/support/AdHarness.h"

namespace {

// In the window the video waits for the player: the scripted one watches it to the end.
TEST(ScriptedPlayer, WatchesAFeaturesVideoToTheEnd) {
    sdk::StandInAdSdk::Behaviour b;
    b.interactive = true;
    b.loadDelaySeconds = 0.2;
    b.videoSeconds = 3;
    AdGame g(b);
    g.InitSdk();
    g.LoadVideo();
    int paid = 0;
    g.gm().PlayAwardAds([&] { ++paid; });
    ScriptedPlayer player;
    for (int i = 0; i < 60 * 8; ++i) {
        g.t.Step();
        player.Step(g.t.game());
    }
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(g.sdk->playing());
    EXPECT_EQ(g.sdk->trace,
              (std::vector<std::string>{"OnAdShow", "OnVideoComplete", "OnRewardArrived",
                                        "OnAdClose"}));
}

}  // namespace
