/*
 * Drives the start screen against service processes and checks how a press of Enter becomes a
 * server time and then an entered game. Each test starts its services with flags that choose the
 * time and the failures, gives their addresses to a StartupGame, presses, steps frames, and reads
 * back the time, the requests sent per path and the log. The first request leaves with the press;
 * the second leaves half a second later if no time has come by then. An answer from the first sets
 * the time whenever it arrives, one from the second only while none is set.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "services/CreateView.h"
#include "services/PlatformAccountManager.h"
#include "tests/support/Screens.h"
#include "tests/support/StartupHarness.h"

namespace {

const std::string kPath1 = CreateView::kPath1;
const std::string kPath2 = CreateView::kPath2;

// The digest is compared as uppercase hex, so a lowercase result fails. With MD5's padding the two
// longest inputs, 62 and 80 characters, no longer fit one 64-byte block and so also cover the step
// into a second block.
TEST(CreateView, Md5MatchesRfc1321Vectors) {
    struct Case {
        const char* in;
        const char* md5;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& c : cases) EXPECT_EQ(CreateView::GetMD5Hash(c.in), c.md5) << c.in;
}

TEST(CreateView, FirstServiceAnsweringInTimeWinsAndSecondIsNeverSent) {
    ServicesProcess s({"--time-ms", "1700000000123"});
    ASSERT_TRUE(s.running());
    StartupGame g({.ts1 = s.url(), .ts2 = s.url()});
    ASSERT_TRUE(g.PressEnter());
    // 1.5 s is well past the half-second wait, so a count of zero on the second path means the
    // fallback was dropped, not that it was still pending.
    g.t().StepSeconds(1.5f);
    EXPECT_EQ(g.serverTime(), 1700000000) << "milliseconds to whole seconds";
    EXPECT_EQ(g.entered, 1);
    EXPECT_FALSE(g.onStartScreen());
    EXPECT_EQ(g.Sent(kPath1), 1);
    EXPECT_EQ(g.Sent(kPath2), 0);
}

TEST(CreateView, FirstServiceFailingLetsSignedSecondStartTheGame) {
    ServicesProcess s({"--time-ms", "1700000000123", "--ts1", "fail"});
    ASSERT_TRUE(s.running());
    StartupGame g({.ts1 = s.url(), .ts2 = s.url()});
    auto& log = g.t().engine().log();
    ASSERT_TRUE(g.PressEnter());
    // The first request has already failed by now, yet the failure does not bring the fallback
    // forward: nothing is sent at 0.45 s, and the request is out by 0.65 s.
    g.t().StepSeconds(0.45f);
    EXPECT_EQ(g.Sent(kPath2), 0) << "the fallback waits half a second";
    EXPECT_EQ(log.CountContaining("HttpRequestTimestamp1"), 1u) << "the failure is logged once";
    g.t().StepSeconds(0.2f);
    EXPECT_EQ(g.Sent(kPath2), 1);
    EXPECT_EQ(g.serverTime(), 1700000000) << "the service accepted our signature";
    EXPECT_EQ(g.entered, 1);
    EXPECT_TRUE(log.Contains("HttpRequestTimestamp2：1700000000123"));
    // The key signs the request but must not reach the log, even though the answer is logged.
    EXPECT_FALSE(log.Contains(kTestSignKey));
}

TEST(CreateView, WrongSigningKeyIsRefusedByTheService) {
    // The first path fails so that only the signed request could supply a time; the wrong key is
    // then the one thing that keeps the game on the start screen.
    ServicesProcess s({"--ts1", "fail"});
    ASSERT_TRUE(s.running());
    StartupGame g({.ts1 = s.url(), .ts2 = s.url(), .signKey = "notTheRight!"});
    ASSERT_TRUE(g.PressEnter());
    g.t().StepSeconds(1.0f);
    EXPECT_EQ(g.Sent(kPath2), 1);
    EXPECT_EQ(g.serverTime(), 0);
    EXPECT_TRUE(g.onStartScreen()) << "no time, no play";
}

TEST(CreateView, LateSecondAnswerIsIgnoredAfterTheFirstSetTheTime) {
    // The two times differ so that the value shows who set it: 1700000000 comes from a, 1800000000
    // from b.
    ServicesProcess a({"--time-ms", "1700000000000", "--ts1", "slow:300"});
    ServicesProcess b({"--time-ms", "1800000000000", "--ts2", "slow:700"});
    ASSERT_TRUE(a.running() && b.running());
    // Free stepping: game time runs on while both requests are out, as in a live run. The
    // check never passes, so the screen (and its requests) stay for the late answer.
    StartupGame g({.ts1 = a.url(),
                   .ts2 = b.url(),
                   .platform = {.delaySeconds = 0.1, .complianceCode = 1100},
                   .storedPass = false,
                   .httpWait = 0});
    ASSERT_TRUE(g.PressEnter());
    g.t().StepSeconds(0.55f);
    ASSERT_EQ(g.Sent(kPath2), 1) << "the first had not answered by half a second";
    // Both asserts fix the starting point: two requests out and no time yet. Without that the test
    // would pass without any race having taken place.
    ASSERT_EQ(g.serverTime(), 0);
    g.Settle();
    EXPECT_EQ(g.serverTime(), 1700000000);
    EXPECT_TRUE(g.onStartScreen());
    // The second answer leaves no log line either, so it was dropped before being handled, not
    // handled and then overruled.
    EXPECT_FALSE(g.t().engine().log().Contains("HttpRequestTimestamp2"));
}

TEST(CreateView, LateFirstAnswerReplacesTheTimeWithoutASecondStart) {
    ServicesProcess a({"--time-ms", "1700000000000", "--ts1", "slow:500"});
    ServicesProcess b({"--time-ms", "1800000000000"});
    ASSERT_TRUE(a.running() && b.running());
    // The check never passes, so the screen (and its requests) stay.
    StartupGame g({.ts1 = a.url(),
                   .ts2 = b.url(),
                   .platform = {.delaySeconds = 0.1, .complianceCode = 1100},
                   .storedPass = false,
                   .httpWait = 0});
    ASSERT_TRUE(g.PressEnter());
    g.t().StepSeconds(0.55f);
    // Stops at the first time to arrive, which is b's because a is held back longer. Settle below
    // then lets a's answer in.
    ASSERT_TRUE(g.StepUntil([&] { return g.serverTime() != 0; }));
    EXPECT_EQ(g.serverTime(), 1800000000);
    // Logins serve as the counter for StartGame: a second run caused by the late answer would
    // raise this number.
    const int logins = g.sdk().logins;
    EXPECT_EQ(logins, 2) << "one when shown, one from StartGame";
    g.Settle();
    EXPECT_EQ(g.serverTime(), 1700000000) << "the last answer wins";
    EXPECT_EQ(g.sdk().logins, logins) << "StartGame ran once";
    EXPECT_EQ(g.entered, 0);
    EXPECT_TRUE(g.onStartScreen());
}

// Presses come at 0, 0.6 and 1.2 s. The ignored press must not restart the guard: the last one is
// only 0.6 s after it and counts because the second is measured from the press that was sent. The
// compliance code keeps the screen open to receive them all.
TEST(CreateView, PressGuardIgnoresWithinOneSecond) {
    ServicesProcess s;
    ASSERT_TRUE(s.running());
    StartupGame g({.ts1 = s.url(),
                   .ts2 = s.url(),
                   .platform = {.delaySeconds = 0.1, .complianceCode = 1100},
                   .storedPass = false});
    ASSERT_TRUE(g.PressEnter());
    EXPECT_EQ(g.Sent(kPath1), 1) << "the very first press counts";
    g.t().StepSeconds(0.6f);
    g.PressEnter();
    EXPECT_EQ(g.Sent(kPath1), 1) << "0.6 s after: ignored";
    g.t().StepSeconds(0.6f);
    g.PressEnter();
    EXPECT_EQ(g.Sent(kPath1), 2) << "1.2 s after the first: sent again";
}

TEST(CreateView, StoredPassEntersInTheFrameOfTheTimeAnswer) {
    // The 999 ms tell cutting from rounding: rounding would give 1700000001.
    ServicesProcess s({"--time-ms", "1700000000999"});
    ASSERT_TRUE(s.running());
    StartupGame g({.ts1 = s.url(), .ts2 = s.url()});
    ASSERT_TRUE(g.PressEnter());
    // Leaves the loop on the very frame that sets the time, with no step between that and the
    // checks below, so a start put off to the next frame would fail. The limit of 60 frames keeps
    // a silent service from hanging the test.
    for (int i = 0; i < 60 && g.serverTime() == 0; ++i) {
        EXPECT_EQ(g.entered, 0);
        g.t().Step();
    }
    EXPECT_EQ(g.serverTime(), 1700000000);
    EXPECT_EQ(g.entered, 1) << "same frame";
    EXPECT_EQ(g.gm().FindView("CreateView"), nullptr);
}

TEST(CreateView, ClosingTheScreenAbandonsItsRequests) {
    ServicesProcess s({"--ts1", "slow:200"});
    ASSERT_TRUE(s.running());
    StartupGame g({.ts1 = s.url(), .ts2 = s.url(), .httpWait = 0});
    ASSERT_TRUE(g.PressEnter());
    g.gm().CloseView("CreateView");
    g.t().Step();
    EXPECT_EQ(g.t().engine().http().InFlight(), 0u);
    // Long enough for the half-second fallback to have fired had it outlived the screen.
    g.t().StepSeconds(1.0f);
    EXPECT_EQ(g.serverTime(), 0);
    EXPECT_EQ(g.Sent(kPath2), 0) << "its fallback timer went with it";
}

// Both of a press's requests failed: a tip says so and that pressing again retries; one
// failure alone, or a time from either, shows nothing. The request rules stay as they are.
TEST(CreateView, BothRequestsFailingShowATipAndAPressRetries) {
    // "garbage" and "empty" cover a service that replies but gives no usable time; that has to
    // count as a failure just like "fail".
    struct Case {
        const char* ts1;
        const char* ts2;
        bool tip;
    } cases[] = {{"fail", "fail", true},
                 {"garbage", "empty", true},
                 {"fail", "ok", false},
                 {"ok", "fail", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ts1) + " / " + c.ts2);
        ServicesProcess s({"--time-ms", "1700000000123", "--ts1", c.ts1, "--ts2", c.ts2});
        ASSERT_TRUE(s.running());
        StartupGame g({.ts1 = s.url(), .ts2 = s.url()});
        ASSERT_TRUE(g.PressEnter());
        g.t().StepSeconds(0.45f);
        EXPECT_FALSE(g.t().IsShown("CreateView", "tips")) << "the fallback is still to come";
        // Brings the total to 0.55 s, so the second request is out before Settle waits for the
        // answers.
        g.t().StepSeconds(0.1f);
        g.Settle();
        g.t().Step();
        // One usable answer is enough to enter the game, so the tip checks below apply only to the
        // cases where both fail.
        if (!c.tip) {
            EXPECT_EQ(g.entered, 1);
            continue;
        }
        EXPECT_TRUE(g.onStartScreen());
        ASSERT_TRUE(g.t().IsShown("CreateView", "tips"));
        EXPECT_EQ(g.t().TextOf("CreateView", "tipsTxt"), CreateView::kNetworkTip);
        auto painter = screens::MakePainter();
        SDL_Surface* shot = screens::Shoot(g.t(), *painter, "start-network-tip");
        screens::ExpectDrawn(g.t(), shot, "CreateView", {"tipsTxt"});
        // Being shown is not enough: the drawn text must also lie within the tip's panel, which
        // catches a message too long for it.
        screens::ExpectInkInside(
            screens::TextInk(g.t(), *painter,
                             *g.t().Widget("CreateView", "tipsTxt")->GetComponent<engine::Text>()),
            g.t().Widget("CreateView", "tips")->ScreenRect(), 8);
        EXPECT_EQ(g.Sent(kPath1), 1);
        EXPECT_EQ(g.Sent(kPath2), 1);
        g.t().StepSeconds(CreateView::kTipSeconds);
        EXPECT_FALSE(g.t().IsShown("CreateView", "tips")) << "the tip goes after a while";
        // This press counts only because the tip's stay has also outlasted the one-second press
        // guard. It starts a fresh round, so both paths go from one request to two.
        ASSERT_TRUE(g.PressEnter());
        g.t().StepSeconds(0.6f);
        g.Settle();
        g.t().Step();
        EXPECT_EQ(g.Sent(kPath1), 2) << "pressing again sends again";
        EXPECT_EQ(g.Sent(kPath2), 2);
        EXPECT_TRUE(g.t().IsShown("CreateView", "tips")) << "and says so again";
    }
}

}  // namespace
