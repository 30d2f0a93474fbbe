#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

class Game;

// Recorded input, one event a line, times in seconds of game time since play began (or since
// start-up after a first line "from startup"):
//   T tap X Y        a tap at X Y in 720×1280 game coordinates
//   T tap NAME       a tap at the centre of the widget NAME of the top-most panel that has one
//   T key NAME       a key, by SDL's name of it (Escape, Return, Tab, Space, 1, B…)
//   T wheel DY       wheel notches, positive away from the player (towards a list's start)
//   T text UTF8      typed text (the rest of the line)
//   T shot FILE.png  a screenshot of the frame drawn after the events up to T
//   # comment
struct ReplayEvent {
    enum class Kind { TapAt, TapName, Key, Wheel, Text, Shot };
    double time = 0;
    Kind kind = Kind::TapAt;
    engine::Vec2 p;
    float notches = 0;
    std::string arg;  // widget name, key name, text or file
    int line = 0;
};

struct ReplayScript {
    bool fromStartup = false;
    std::vector<ReplayEvent> events;  // in file order; times never go back
};

// False with "line N: why" at the first line that is not one of the above.
bool ParseReplay(const std::string& text, ReplayScript& script, std::string& error);
bool LoadReplay(const std::string& path, ReplayScript& script, std::string& error);

// Plays a script into a game stepped in fixed frames.
class ReplayPlayer {
  public:
    // Writes the frame just drawn to a PNG; false with why.
    using ShotWriter = std::function<bool(const std::string& path, std::string& error)>;
    enum class Status { Playing, Done, Failed };

    explicit ReplayPlayer(ReplayScript script) : script_(std::move(script)) {}

    // After each frame, with the game time since start-up: the shots that frame was owed, then
    // the events now due. Failed (with "line N: why") on a tap naming no shown widget or a
    // shot that could not be written; Done once every line has been played.
    Status AfterFrame(Game& game, double now, const ShotWriter& shot, std::string& error);
    // Whether the script's clock has started (play began, or at once "from startup").
    bool started() const { return started_; }

  private:
    bool Apply(Game& game, const ReplayEvent& e, std::string& error);

    ReplayScript script_;
    std::size_t next_ = 0;
    bool started_ = false;
    double origin_ = 0;
    std::vector<const ReplayEvent*> owedShots_;
    engine::Vec2 pointer_{engine::Engine::kScreenWidth / 2, engine::Engine::kScreenHeight / 2};
};

// Writes a game's input as a replay script "from startup", a line as each event arrives, so a
// game that crashes keeps what came before. A press and release in one place is a tap; a drag
// is written as a comment (the format has none).
class InputRecorder {
  public:
    static std::unique_ptr<InputRecorder> Open(const std::string& path, std::string& error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Game time since start-up of the events that follow.
    void SetTime(double now) { now_ = now; }
    void See(const engine::InputEvent& e);
    // Flushes and syncs; false with why when the file could not be written whole.
    bool Close(std::string& error);

  private:
    explicit InputRecorder(std::FILE* f) : file_(f) {}
    void Line(const std::string& text);

    std::FILE* file_;
    double now_ = 0;
    bool down_ = false;
    bool moved_ = false;
    engine::Vec2 downAt_;
    bool failed_ = false;
};

// The widget NAME of the top-most shown panel that has it shown; null when none has.
engine::Node* FindShownWidget(engine::Engine& engine, const std::string& name);
