/*
 * Reads a script of timed input, plays it into the engine, and records live input in the same line
 * format. LoadReplay reads the file and ParseReplay turns its lines into events through
 * ParseEvent, stopping at the first bad line. ReplayPlayer::AfterFrame first writes the
 * screenshots owed from an earlier call, then hands the events now due to Apply. InputRecorder
 * takes engine events in See and writes them with Line; Close is where a failed write is reported.
 */
#include "app/Replay.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "app/BoundedFile.h"
#include "app/Options.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/Keys.h"
#include "engine/Strings.h"

namespace {

constexpr std::size_t kMaxReplayBytes = 1 << 20;
// A press that moves further than this before its release is a drag, not a tap.
constexpr float kTapSlop = 12;

// A finite decimal number, the whole of text.
bool Number(const std::string& text, double& v) {
    // The character test shuts out forms strtod would take: 1e3, 0x10, inf, nan and leading
    // blanks. A text such as 1-2 passes it but stops strtod short of the end and is refused.
    if (text.empty() || text.find_first_not_of("0123456789.-+") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    v = std::strtod(text.c_str(), &end);
    return *end == '\0' && errno == 0 && std::isfinite(v);
}

bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80             ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : -1;
        // A sequence cut off by the end of the text is refused: for a lone byte C3, i is 0, n is 1
        // and the size is 1. A zero byte is refused too.
        if (n < 0 || c == 0 || i + n >= s.size()) return false;
        for (int k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}

bool EndsWithPng(const std::string& s) {
    if (s.size() <= 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// One event line; false with why.
bool ParseEvent(const std::string& line, ReplayEvent& e, std::string& why) {
    std::istringstream in(line);
    std::string time, verb;
    in >> time >> verb;
    if (!Number(time, e.time) || e.time < 0 || e.time > kMaxSimulateSeconds)
        return why = "the line must start with a time in seconds", false;
    // The rest of the line after the verb and one space, as written.
    const auto at = line.find(verb, line.find(time) + time.size()) + verb.size();
    // In "3 text a  b" the verb ends at index 6, so rest starts at 7 and keeps both blanks; the
    // split into words below loses them.
    std::string rest = at < line.size() ? line.substr(at + 1) : "";
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (verb == "tap") {
        double x = 0, y = 0;
        // Two numbers are a point, a single word is a widget's name. The bounds leave out the far
        // edge: x = 720 is refused.
        if (words.size() == 2 && Number(words[0], x) && Number(words[1], y)) {
            if (x < 0 || x >= engine::Engine::kScreenWidth || y < 0 ||
                y >= engine::Engine::kScreenHeight)
                return why = "a tap must lie within 720×1280", false;
            e.kind = ReplayEvent::Kind::TapAt;
            e.p = {static_cast<float>(x), static_cast<float>(y)};
            return true;
        }
        if (words.size() != 1) return why = "a tap takes X Y or a widget's name", false;
        e.kind = ReplayEvent::Kind::TapName;
        e.arg = words[0];
        return true;
    }
    if (verb == "key") {
        e.kind = ReplayEvent::Kind::Key;
        // The whole rest is used, since a key name such as Keypad Enter holds a space. KeyName
        // gives an empty string for an unknown key.
        e.arg = engine::KeyName(engine::Trim(rest));
        if (e.arg.empty()) return why = "no key is named \"" + engine::Trim(rest) + "\"", false;
        return true;
    }
    if (verb == "wheel") {
        double dy = 0;
        if (words.size() != 1 || !Number(words[0], dy) || dy == 0 || std::fabs(dy) > 100)
            return why = "a wheel takes a number of notches from -100 to 100, not 0", false;
        e.kind = ReplayEvent::Kind::Wheel;
        e.notches = static_cast<float>(dy);
        return true;
    }
    if (verb == "text") {
        if (rest.empty() || !ValidUtf8(rest)) return why = "text must be UTF-8, not empty", false;
        e.kind = ReplayEvent::Kind::Text;
        e.arg = rest;
        return true;
    }
    if (verb == "shot") {
        e.arg = engine::Trim(rest);
        if (!EndsWithPng(e.arg)) return why = "a shot names a .png file", false;
        e.kind = ReplayEvent::Kind::Shot;
        return true;
    }
    return why = verb.empty() ? "an event is missing after the time"
                              : "unknown event \"" + verb + "\" (tap, key, wheel, text, shot)",
           false;
}

engine::Node* ShownIn(engine::Node& n, const std::string& name) {
    if (!n.IsAlive() || !n.activeSelf()) return nullptr;
    if (n.name() == name) return &n;
    for (const auto& c : n.children())
        if (engine::Node* hit = ShownIn(*c, name)) return hit;
    return nullptr;
}

std::string Fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

bool ParseReplay(const std::string& text, ReplayScript& script, std::string& error) {
    script = {};
    std::istringstream in(text);
    std::string raw;
    bool first = true;
    double last = 0;
    // Blank and comment lines are counted too, so n matches the line number in an editor.
    for (int n = 1; std::getline(in, raw); ++n) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string line = engine::Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (line == "from startup") {
            if (!first)
                return error = "line " + std::to_string(n) + ": \"from startup\" must come first",
                       false;
            script.fromStartup = true;
            first = false;
            continue;
        }
        first = false;
        ReplayEvent e;
        e.line = n;
        std::string why;
        if (!ParseEvent(line, e, why))
            return error = "line " + std::to_string(n) + ": " + why, false;
        // Equal times are allowed and keep their order in the file. AfterFrame relies on the times
        // not going back, since it stops at the first event not yet due.
        if (e.time < last)
            return error = "line " + std::to_string(n) + ": the time goes back", false;
        last = e.time;
        script.events.push_back(std::move(e));
    }
    return true;
}

bool LoadReplay(const std::string& path, ReplayScript& script, std::string& error) {
    std::string text, why;
    if (!ReadBoundedFile(path, kMaxReplayBytes, text, why)) {
        error = path + ": " + why;
        return false;
    }
    if (!ParseReplay(text, script, why)) {
        error = path + " " + why;
        return false;
    }
    return true;
}

engine::Node* FindShownWidget(engine::Engine& engine, const std::string& name) {
    auto panels = engine.PanelsInDrawOrder();
    // Goes through the draw order backwards: of two widgets with the same name, the one on the
    // upper panel is found.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (engine::Node* hit = ShownIn(**it, name)) return hit;
    return nullptr;
}

bool ReplayPlayer::Apply(Game& game, const ReplayEvent& e, std::string& error) {
    engine::Engine& engine = game.engine();
    switch (e.kind) {
        case ReplayEvent::Kind::TapName: {
            const engine::Node* w = FindShownWidget(engine, e.arg);
            if (!w) {
                error = "line " + std::to_string(e.line) +
                        ": no open panel shows a widget named \"" + e.arg + "\"";
                return false;
            }
            const engine::Rect r = w->ScreenRect();
            pointer_ = {r.x + r.w / 2, r.y + r.h / 2};
            engine.PointerDown(pointer_);
            engine.PointerUp(pointer_);
            return true;
        }
        case ReplayEvent::Kind::TapAt:
            pointer_ = e.p;
            engine.PointerDown(pointer_);
            engine.PointerUp(pointer_);
            return true;
        case ReplayEvent::Kind::Key:
            engine.KeyDown(e.arg);
            return true;
        case ReplayEvent::Kind::Wheel:
            // A wheel event has no position of its own; it acts where the last tap was.
            engine.Wheel(pointer_, e.notches);
            return true;
        case ReplayEvent::Kind::Text:
            engine.TextInput(e.arg);
            return true;
        case ReplayEvent::Kind::Shot:
            // The pointer leads into script_.events, which must not change while a shot is owed.
            owedShots_.push_back(&e);
            return true;
    }
    return true;
}

ReplayPlayer::Status ReplayPlayer::AfterFrame(Game& game, double now, const ShotWriter& shot,
                                              std::string& error) {
    // A shot asked for in one call is written in the next, so a frame can be drawn in between with
    // the earlier events applied.
    for (const ReplayEvent* e : owedShots_) {
        std::string why;
        if (!shot(e->arg, why)) {
            error = "line " + std::to_string(e->line) + ": " + e->arg + ": " + why;
            return Status::Failed;
        }
    }
    owedShots_.clear();
    // Without "from startup" the clock starts when the main view is first found: if that is at
    // 4.0, an event timed 1.0 is due at 5.0.
    if (!started_ && (script_.fromStartup || game.manager().FindView("MainUI"))) {
        started_ = true;
        origin_ = script_.fromStartup ? 0 : now;
    }
    if (!started_) return Status::Playing;
    // Half a frame of slack: a time written as 1.0 is due on the frame that reaches it.
    const double at = now - origin_ + 1e-6;
    while (next_ < script_.events.size() && script_.events[next_].time <= at) {
        if (!Apply(game, script_.events[next_], error)) return Status::Failed;
        ++next_;
    }
    // After a final shot event the answer is still Playing, so that one more call comes to write
    // it.
    return next_ == script_.events.size() && owedShots_.empty() ? Status::Done : Status::Playing;
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<InputRecorder> r(new InputRecorder(f));
    r->Line("# idlerpg input, recorded in the window");
    // See writes now_ with no start subtracted, so playback must count from 0 as well, not from
    // the main view.
    r->Line("from startup");
    return r;
}

InputRecorder::~InputRecorder() {
    if (file_) std::fclose(file_);
}

void InputRecorder::Line(const std::string& text) {
    // Flushed line by line, so that finished lines outlast a crash of the program. A failure
    // sticks in failed_ and comes out in Close.
    if (std::fputs((text + "\n").c_str(), file_) < 0 || std::fflush(file_) != 0) failed_ = true;
}

void InputRecorder::See(const engine::InputEvent& e) {
    using Kind = engine::InputEvent::Kind;
    const std::string t = Fixed(now_, 3) + " ";
    switch (e.kind) {
        case Kind::PointerDown:
            down_ = true;
            moved_ = false;
            downAt_ = e.p;
            return;
        case Kind::PointerMove: {
            const engine::Vec2 d = e.p - downAt_;
            // Stays set until the next press: a pointer that strays and comes back is still a
            // drag. With a slop of 12, an offset of 9 by 9 is about 12.7 and counts, while 8 by 8
            // is about 11.3 and does not.
            if (down_ && std::hypot(d.x, d.y) > kTapSlop) moved_ = true;
            return;
        }
        case Kind::PointerUp: {
            if (!down_) return;
            down_ = false;
            // Measured again on release, which may lie far away with no move reported in between.
            const engine::Vec2 d = e.p - downAt_;
            if (moved_ || std::hypot(d.x, d.y) > kTapSlop) {
                // The leading # makes this a comment, which ParseReplay skips.
                Line("# " + t + "drag " + Fixed(downAt_.x, 0) + " " + Fixed(downAt_.y, 0) + " to " +
                     Fixed(e.p.x, 0) + " " + Fixed(e.p.y, 0) + " (not replayed)");
                return;
            }
            // Off the game's picture (the bars around it) there is nothing to tap.
            if (downAt_.x < 0 || downAt_.y < 0 || downAt_.x >= engine::Engine::kScreenWidth ||
                downAt_.y >= engine::Engine::kScreenHeight)
                return;
            Line(t + "tap " + Fixed(downAt_.x, 0) + " " + Fixed(downAt_.y, 0));
            return;
        }
        case Kind::Key:
            Line(t + "key " + e.text);
            return;
        case Kind::Wheel:
            Line(t + "wheel " + Fixed(e.notches, 2));
            return;
        case Kind::Text:
            // ParseEvent refuses a text event with nothing after the verb, so none is written.
            if (!e.text.empty()) Line(t + "text " + e.text);
            return;
    }
}

bool InputRecorder::Close(std::string& error) {
    bool ok = !failed_ && std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
    // fclose stands first so that it runs even when ok is already false; the other way round the
    // file would stay open.
    ok = std::fclose(file_) == 0 && ok;
    // Null keeps the destructor from closing the file again. No further Line or second Close may
    // follow.
    file_ = nullptr;
    if (!ok) error = "the input record could not be written completely";
    return ok;
}
