#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Game.h"
#include "engine/null/NullBackend.h"

// A fresh game context for one test: null backend, in-memory store, stepped clocks, a seeded
// random generator. Tests step frames and work the panels as a player would.
class TestGame {
  public:
    struct Setup {
        std::uint64_t seed = 12345;
        bool boot = true;
        std::function<void(GameConfig&)> configure;  // adjusts the config before the context
        std::unique_ptr<engine::Http> http{};        // null: offline
        bool drawn = false;  // frames are seen: poses and every tween step, as in the window
        double httpWaitSeconds = 0;  // > 0: Step holds game time for requests in flight
    };
    TestGame() : TestGame(Setup{}) {}
    // The set-up whose frames are drawn.
    static Setup Drawn() {
        Setup s;
        s.drawn = true;
        return s;
    }
    explicit TestGame(Setup setup);

    Game& game() { return *game_; }
    engine::Engine& engine() { return game_->engine(); }
    engine::MemoryPrefs& prefs() { return *prefs_; }
    engine::NullPlatform& platform() { return *platform_; }
    engine::NullAudio& audio() { return *audio_; }
    engine::FixedDeviceClock& deviceClock() { return *deviceClock_; }

    void Step(float deltaTime = 1.0f / 60.0f) {
        if (pacer_) pacer_->BeforeFrame(engine().http(), deltaTime);
        game_->Frame(deltaTime);
    }
    // Steps whole frames of deltaTime until that much time has gone by.
    void StepSeconds(float seconds, float deltaTime = 1.0f / 60.0f);

    // Into play as on a later start (the story already seen), past the first frame.
    void EnterPlay();

    // A widget of an open panel, by the panel's name and the widget's name (or path).
    engine::Node* Widget(const std::string& panel, const std::string& widget);
    // Clicks the button as a tap on it would; false if it is not there, hidden or not wired.
    bool Click(const std::string& panel, const std::string& widget);
    // Taps at the widget's centre through the engine's pointer input (what the top-most panel
    // under the pointer takes).
    void Tap(const std::string& panel, const std::string& widget);
    bool Type(const std::string& panel, const std::string& widget, const std::string& text);
    std::string TextOf(const std::string& panel, const std::string& widget);
    bool IsShown(const std::string& panel, const std::string& widget);

  private:
    engine::MemoryPrefs* prefs_;
    engine::NullPlatform* platform_;
    engine::NullAudio* audio_;
    engine::FixedDeviceClock* deviceClock_;
    std::optional<engine::HttpPacer> pacer_;
    std::unique_ptr<Game> game_;
};
