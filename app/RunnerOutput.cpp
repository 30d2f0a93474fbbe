/*
 * Prints a run's errors, story lines, progress and summary to two streams that may share one
 * terminal. Step can leave an unfinished line on out_, marked by progressShown_, so Error and Line
 * erase it before printing, while Summary and Finish end it with a newline. Repeated errors are
 * held in repeats_ until a different error, Summary or Finish prints their count.
 */
#include "app/RunnerOutput.h"

#include <cmath>

namespace {
// How often the terminal's progress line is redrawn.
constexpr auto kRedraw = std::chrono::milliseconds(100);
}  // namespace

RunnerOutput::RunnerOutput(std::FILE* out, std::FILE* err, bool quiet, bool terminal)
    : out_(out), err_(err), quiet_(quiet), terminal_(terminal) {}

// Drops the fraction and lets the hours grow past two digits: 3725.9 gives 1:02:05.
std::string RunnerOutput::Clock(double seconds) {
    const auto s = static_cast<long long>(seconds);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

void RunnerOutput::ClearProgress() {
    if (!progressShown_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    progressShown_ = false;
}

// Must run before lastError_ is replaced, since the count is printed with the text it belongs to.
void RunnerOutput::FlushRepeats() {
    if (repeats_ == 0) return;
    std::fprintf(err_, "[error] %s (%lld more times)\n", lastError_.c_str(), repeats_);
    repeats_ = 0;
}

namespace {
// The line with every run of digits as one '#': a retry that took 4 ms instead of 0 is the
// same error.
std::string Shape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (!digit) {
            out += text[i];
        } else if (out.empty() || out.back() != '#') {
            // Only the first digit of a run adds a '#', so "took 12 ms" and "took 4 ms" both
            // become "took # ms".
            out += '#';
        }
    }
    return out;
}
}  // namespace

void RunnerOutput::Error(std::string_view text) {
    std::string shape = Shape(text);
    if (!lastError_.empty() && shape == lastShape_) {
        ++repeats_;
        return;
    }
    ClearProgress();
    FlushRepeats();
    lastShape_ = std::move(shape);
    lastError_ = std::string(text);
    std::fprintf(err_, "[error] %s\n", lastError_.c_str());
    std::fflush(err_);
}

void RunnerOutput::Line(std::string_view text) {
    if (quiet_) return;
    ClearProgress();
    std::fprintf(out_, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(out_);
}

void RunnerOutput::Step(const Progress& p) {
    if (quiet_) return;
    const double speed = p.wall > 0 ? p.simulated / p.wall : 0;
    if (!terminal_) {
        // The small allowance lets a sum of frame times that rounds to just under 3600 still count
        // as hour 1.
        if (p.simulated + 1e-9 < static_cast<double>(nextHour_) * 3600) return;
        ++nextHour_;
        std::fprintf(out_, "simulated %lld h of %.0f h: chapter %d, level %d, %.0fx real time\n",
                     static_cast<long long>(std::floor(p.simulated / 3600 + 1e-9)),
                     std::ceil(p.total / 3600), p.chapter, p.level, speed);
        std::fflush(out_);
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The frame that reaches the total is drawn even inside the 100 ms, so the line left standing
    // shows the end.
    if (now < nextDraw_ && p.simulated < p.total) return;
    nextDraw_ = now + kRedraw;
    std::fprintf(out_, "\rsimulated %s of %s · %.0fx real time · chapter %d · level %d\x1b[K",
                 Clock(p.simulated).c_str(), Clock(p.total).c_str(), speed, p.chapter, p.level);
    std::fflush(out_);
    progressShown_ = true;
}

void RunnerOutput::Summary(std::string_view text) {
    if (progressShown_) {
        // The progress line stays as the run's last word on it.
        std::fputc('\n', out_);
        progressShown_ = false;
    }
    FlushRepeats();
    std::fprintf(out_, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(out_);
}

// The destructor calls this too; a second call finds the flag and the count reset and only
// flushes.
void RunnerOutput::Finish() {
    if (progressShown_) {
        std::fputc('\n', out_);
        progressShown_ = false;
    }
    FlushRepeats();
    std::fflush(out_);
    std::fflush(err_);
}
