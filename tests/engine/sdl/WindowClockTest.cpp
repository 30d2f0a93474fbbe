#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "core/Game.h"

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

// The frame rate the player picks while playing is the rate shown: started at 30 a second and
// switched to 60, the window shows 60 (it once kept to the rate it opened with).
TEST(WindowClock, AFrameRateChosenWhilePlayingIsTheRateShown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::EngineServices services = engine::EngineServices::Null();
    engine::sdl::Settings settings;
    settings.frameCap = 30;
    std::string error;
    ASSERT_TRUE(engine::sdl::InstallWindow(services, settings, error)) << error;
    GameConfig config;
    config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
    Game game(std::move(services), config);
    using clock = std::chrono::steady_clock;
    constexpr int kTimed = 60;
    int frames = 0;
    clock::time_point from;
    engine::sdl::RunLoop(
        game.engine(),
        [&](float dt) {
            game.Frame(dt);
            if (++frames == 5) settings.frameCap = 60;
            if (frames == 10) from = clock::now();
            return frames < 10 + kTimed;
        },
        settings);
    const double seconds = std::chrono::duration<double>(clock::now() - from).count();
    EXPECT_GE(seconds, kTimed / 60.0 - 0.02) << "never faster than the cap";
    EXPECT_LT(seconds, kTimed / 60.0 * 1.6) << "60 a second, not the 30 it opened with";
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
