#pragma once
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The engine log: information and error lines, never shown to the player. The last lines are
// kept in memory (bounded) so tests and the debug view can read them.
class Log {
public:
    enum class Level { Info, Error };
    struct Line {
        Level level;
        std::string text;
    };

    void Info(std::string_view text) { Write(Level::Info, text); }
    void Error(std::string_view text) { Write(Level::Error, text); }

    // Where lines are echoed; nullptr keeps them in memory only.
    void SetEcho(std::FILE* out, bool infoToo) {
        echo_ = out;
        echoInfo_ = infoToo;
    }
    // Takes the echo instead of a file (the runner folds repeated lines).
    void SetSink(std::function<void(Level, std::string_view)> sink) { sink_ = std::move(sink); }
    const std::deque<Line>& lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    std::size_t CountContaining(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

    static constexpr std::size_t kKeep = 256;

private:
    void Write(Level level, std::string_view text);
    std::deque<Line> lines_;
    std::FILE* echo_ = nullptr;
    bool echoInfo_ = false;
    std::function<void(Level, std::string_view)> sink_;
};

}  // namespace engine
