// Time away is paid once, and only for time away: restarts, moved clocks, a suspend.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "activities/OffLineExp.h"
#include "model/GameModel.h"
#include "tests/support/AdHarness.h"

namespace {

constexpr int kT0 = 1700000000;  // when the player last left
constexpr int kDay = 86400;
constexpr float kFrame = 1.0f / 64;  // exact in binary: whole seconds add up exactly

// What a start pays at chapter 1 (10000 coins a day) for an absence of t seconds.
int CoinsFor(int t) {
    return t < offline::kMinAwaySeconds ? 0 : offline::Compute(t, 0, 0, 1, 10000).coins;
}

// The save carried from one start of the game to the next.
struct Save {
    int lastLogin = kT0;
    int coin = 0;
};

// One start: the time services say `trusted`; the player plays `seconds` and quits.
// Returns the coins that start paid; the save moves on.
int Start(Save& save, int trusted, float seconds) {
    AdGame g;
    auto& prefs = g.t.prefs();
    prefs.SetInt("LastLoginTime", save.lastLogin);
    prefs.SetInt("coin", save.coin);
    prefs.SetInt("lev", 400);
    GameModel::Instance().SetServerTime(trusted);
    g.t.EnterPlay();  // the payment comes on the first frame; kills pay later
    const int paid = prefs.GetInt("coin") - save.coin;
    g.t.StepSeconds(seconds);
    save.lastLogin = prefs.GetInt("LastLoginTime");
    save.coin = prefs.GetInt("coin");
    return paid;
}

TEST(TimeAway, QuickRestartsPayTheAbsenceOnce) {
    Save save;
    EXPECT_EQ(Start(save, kT0 + 3600, 0.5f), CoinsFor(3600));
    EXPECT_EQ(save.lastLogin, kT0 + 3600) << "written with the payment, not a second later";
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Start(save, kT0 + 3600 + i, 0.5f), 0);
    }
}

// The time services' clock moved back and forth between starts, the true time running on.
TEST(TimeAway, AMovedServiceClockNeverPaysTimeTwiceNorMovesTheBaselineBack) {
    Save save;
    const int later = kT0 + 1260;          // the true time, 20 minutes after leaving
    const int ahead = later + 300 + kDay;  // five minutes on, the clock a day ahead
    struct Step {
        const char* name;
        int trusted;  // what the services say
        bool pays;
    } steps[] = {
        {"clock back a day: nothing, stored time kept", kT0 + 60 - kDay, false},
        {"true time 20 min later: only since the stored time", later, true},
        {"clock a day ahead: a day", ahead, true},
        {"true time again: nothing", later + 600, false},
        {"trusted time past the stored one: only beyond it", ahead + 905, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const int before = save.lastLogin;
        const int paid = Start(save, s.trusted, 5);
        EXPECT_EQ(paid > 0, s.pays);
        EXPECT_EQ(paid, CoinsFor(s.trusted - before));
        if (s.trusted + 5 < before)
            EXPECT_EQ(save.lastLogin, before) << "the baseline never goes back";
        else
            EXPECT_GE(save.lastLogin, s.trusted);
        EXPECT_LE(save.lastLogin, std::max(before, s.trusted + 5));
    }
    EXPECT_EQ(CoinsFor(ahead - later - 5), CoinsFor(kDay)) << "the step ahead pays a capped day";
}

TEST(TimeAway, ASystemClockJumpChangesNothingWhileTheTrustedTimeHolds) {
    AdGame g;
    g.t.prefs().SetInt("LastLoginTime", kT0);
    auto& model = GameModel::Instance();
    model.SetServerTime(kT0 + 5);
    g.t.deviceClock().now = kT0;
    g.t.EnterPlay();
    g.t.StepSeconds(2, kFrame);
    const int now = model.GetDateTimeStamp();
    const int coins = model.coin;
    for (double jump : {double(kDay), -2.0 * kDay}) {
        g.t.deviceClock().now += jump;
        g.t.StepSeconds(2, kFrame);
        g.gm().OnApplicationPause(false);  // even a return from the background
    }
    EXPECT_EQ(model.GetDateTimeStamp(), now + 4);
    EXPECT_EQ(model.coin, coins);
    const int last = g.t.prefs().GetInt("LastLoginTime");
    EXPECT_GE(last, now);
    EXPECT_LE(last, now + 4);
    EXPECT_TRUE(g.notices->alerts.empty());
}

// A boot-time clock the test moves: it runs on while the machine sleeps, the frames do not.
struct FakeBootClock final : engine::MonotonicClock {
    double now = 500;
    double Now() const override { return now; }
};

struct WindowRun {
    AdGame g;
    std::shared_ptr<FakeBootClock> boot = std::make_shared<FakeBootClock>();
    WindowRun() {
        g.t.engine().clock().Follow(boot);
        GameModel::Instance().SetServerTime(kT0);
        g.t.EnterPlay();
        Frames(128);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            boot->now += kFrame;
            g.t.Step(kFrame);
        }
    }
};

// The lid closed with the window open: no pause reaches the game, only real time jumps.
TEST(TimeAway, ASuspendWithTheWindowOpenIsPaidAsTimeAway) {
    struct Case {
        int suspended;
        bool paid;
    } cases[] = {{7200, true}, {601, true}, {300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suspended);
        WindowRun w;
        auto& model = GameModel::Instance();
        const int left = model.Get_LastLoginTime();
        const int coins = model.coin;
        w.boot->now += c.suspended;
        w.Frames(128);
        const int away = kT0 + 2 + c.suspended - left;  // the frame after waking pays
        if (c.paid) {
            ASSERT_EQ(w.g.notices->alerts.size(), 1u);
            EXPECT_EQ(model.coin - coins, CoinsFor(away));
            EXPECT_EQ(w.g.notices->alerts[0],
                      offline::AlertText(away, offline::Compute(away, left, 0, 1, 10000)));
        } else {
            EXPECT_TRUE(w.g.notices->alerts.empty());
            EXPECT_EQ(model.coin, coins);
        }
        EXPECT_EQ(model.GetDateTimeStamp(), kT0 + 4 + c.suspended) << "the trusted clock ran on";
    }
}

// A minimised window's return announces the time away; the frames after it pay nothing more.
TEST(TimeAway, AReturnFromTheBackgroundIsPaidOnce) {
    WindowRun w;
    auto& e = w.g.t.engine();
    e.SetPaused(true);
    w.boot->now += 7200;
    e.SetPaused(false);
    ASSERT_EQ(w.g.notices->alerts.size(), 1u);
    const int coins = GameModel::Instance().coin;
    w.Frames(192);
    EXPECT_EQ(w.g.notices->alerts.size(), 1u);
    EXPECT_EQ(GameModel::Instance().coin, coins);
}

TEST(TimeAway, TheClockReportsRealTimeBeyondTheFrames) {
    engine::Clock stepped;
    EXPECT_EQ(stepped.Advance(1.0f / 60), 0.0) << "stepped time has nothing beyond its steps";
    engine::Clock clock;
    auto boot = std::make_shared<FakeBootClock>();
    clock.Follow(boot);
    boot->now += 0.25;
    EXPECT_NEAR(clock.Advance(0.25f), 0.0, 1e-6);
    boot->now += 3600;
    EXPECT_NEAR(clock.Advance(1.0f / 60), 3600 - 1.0 / 60, 1e-6);
    boot->now += 900;
    clock.Resync();  // dealt with elsewhere (a minimised window's return)
    EXPECT_NEAR(clock.Advance(0), 0.0, 1e-6);
}

}  // namespace
