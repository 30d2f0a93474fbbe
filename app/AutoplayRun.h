#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/Report.h"

class Game;
class RunnerOutput;

// What a simulated run does beyond watching: the autoplayer (--autoplay), the hourly report
// (--report) and its chart (--report-png).
class AutoplayRun {
  public:
    AutoplayRun(const Options& options, std::uint64_t seed);
    // Whether the options ask for any of it.
    static bool Wanted(const Options& options);

    // After each frame of a simulated run; frame counts from 1 at 60 frames a second. Prints a
    // line the first time each chapter is reached.
    void Frame(Game& game, long long frame, RunnerOutput& out);
    // Writes the report and the chart; the run's exit code (2 when a file could not be written).
    int Finish(Game& game, double seconds, std::FILE* err);

    const Autoplay* autoplay() const { return autoplay_ ? &*autoplay_ : nullptr; }

    static constexpr long long kFramesPerSample = 3600LL * 60;

  private:
    const AutoplayCounts* counts() const { return autoplay_ ? &autoplay_->counts() : nullptr; }

    const Options& options_;
    std::uint64_t seed_;
    std::optional<Autoplay> autoplay_;
    Report report_;
    int chapter_ = 0;  // the highest chapter announced
};
