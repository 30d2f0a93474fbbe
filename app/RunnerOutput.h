#pragma once
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

// What a run prints, all in one place. Errors go to err; an error the same as the one before
// (numbers aside) is counted, not printed, and its count follows once another error comes or
// the run ends. A
// simulated run's progress goes to out: on a terminal one line rewritten in place, otherwise a
// line per simulated hour. Quiet keeps only errors and the summary.
class RunnerOutput {
  public:
    struct Progress {
        double simulated = 0;  // seconds of game time so far
        double total = 0;
        double wall = 0;  // seconds of wall time so far
        int chapter = 0;
        int level = 0;
    };

    RunnerOutput(std::FILE* out, std::FILE* err, bool quiet, bool terminal);
    ~RunnerOutput() { Finish(); }
    RunnerOutput(const RunnerOutput&) = delete;
    RunnerOutput& operator=(const RunnerOutput&) = delete;

    void Error(std::string_view text);
    // A line of the run's story ("chapter N reached …"): not when quiet.
    void Line(std::string_view text);
    // After a frame of a simulated run; cheap when nothing is due.
    void Step(const Progress& p);
    // The closing lines: always.
    void Summary(std::string_view text);
    // Ends the progress line and gives the count of the last repeated error.
    void Finish();

    // The last error seen (for the line saying why a run never reached play).
    const std::string& lastError() const { return lastError_; }

    // "H:MM:SS" of a number of seconds.
    static std::string Clock(double seconds);

  private:
    void ClearProgress();
    void FlushRepeats();

    std::FILE* out_;
    std::FILE* err_;
    bool quiet_;
    bool terminal_;
    bool progressShown_ = false;
    long long nextHour_ = 1;
    std::chrono::steady_clock::time_point nextDraw_{};
    std::string lastError_;
    std::string lastShape_;
    long long repeats_ = 0;
};
