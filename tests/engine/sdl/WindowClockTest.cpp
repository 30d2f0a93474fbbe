#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/sdl/Sdl.h"
#include "engine/sdl/Window.h"
#include "model/GameModel.h"
#include "tests/support/AdHarness.h"

namespace {

struct FakeMonotonic final : engine::MonotonicClock {
    double now = 1000;
    double Now() const override { return now; }
};

TEST(EngineClock, FollowingAMonotonicClockCarriesOnFromTheTimeReached) {
    engine::Clock clock;
    clock.Advance(2.5f);
    auto mono = std::make_shared<FakeMonotonic>();
    clock.Follow(mono);
    EXPECT_DOUBLE_EQ(clock.realtimeExact(), 2.5);
    mono->now += 40;
    clock.Advance(1.0f / 3);  // a capped frame after a stall: motion moves a third of a second
    EXPECT_DOUBLE_EQ(clock.realtimeExact(), 42.5);
    EXPECT_FLOAT_EQ(clock.deltaTime(), 1.0f / 3);
    clock.Follow(nullptr);  // back to stepping, from where it stood
    clock.Advance(0.5f);
    EXPECT_DOUBLE_EQ(clock.realtimeExact(), 43.0);
}

TEST(WindowClock, TheWindowLoopFollowsTheMonotonicClock) {
    TestGame t;
    EXPECT_FALSE(t.engine().clock().followsMonotonic()) << "stepped headless and in tests";
    int frames = 0;
    engine::sdl::RunLoop(t.engine(), [&](float) { return ++frames < 3; }, {});
    EXPECT_TRUE(t.engine().clock().followsMonotonic());
}

SDL_Event WindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// A window run whose real time follows an injected monotonic clock: frames as the loop runs
// them, then the window minimised for N seconds with no frames at all.
TEST(WindowClock, TimeMinimisedRunsOnTheTrustedClockAndPaysOfflineEarnings) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (int away : {300, 600, 7200}) {
        SCOPED_TRACE(away);
        AdGame g;
        std::string error;
        auto window = engine::sdl::WindowBackend::Open({}, error);
        ASSERT_TRUE(window) << error;
        auto mono = std::make_shared<FakeMonotonic>();
        auto& e = g.t.engine();
        e.clock().Follow(mono);
        auto& model = GameModel::Instance();
        model.SetServerTime(1700000000);
        g.t.EnterPlay();
        for (int i = 0; i < 150; ++i) {
            mono->now += 1.0 / 60;
            g.t.Step();
        }
        const int before = model.GetDateTimeStamp();
        const int last = model.Get_LastLoginTime();
        ASSERT_GT(last, 1700000000) << "the running game keeps the last login current";
        window->Handle(e, WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
        mono->now += away;
        window->Handle(e, WindowEvent(SDL_WINDOWEVENT_RESTORED));
        EXPECT_EQ(model.GetDateTimeStamp(), before + away);
        const int t = before + away - last;
        if (away >= 600) {
            ASSERT_EQ(g.notices->alerts.size(), 1u);
            const std::string shown = t > 3600 ? std::to_string(t / 3600) + "小时" : "";
            EXPECT_EQ(g.notices->alerts[0].rfind("离线时长：<color=#00FF00>" + shown, 0), 0u)
                << g.notices->alerts[0];
            EXPECT_GT(model.coin, 0);
        } else {
            EXPECT_TRUE(g.notices->alerts.empty());
        }
        // The next frames move the game by a frame, not by the time away.
        mono->now += 1.0 / 60;
        g.t.Step();
        EXPECT_LT(e.clock().deltaTime(), 0.1f);
        g.t.StepSeconds(1.1f);
        EXPECT_GE(model.Get_LastLoginTime(), before + away);
    }
}

}  // namespace
