#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class Game;
struct AutoplayCounts;

// One look at the player's progress.
struct ReportSample {
    std::int64_t seconds = 0;  // game time since the run began
    int level = 0;
    int experience = 0;
    int chapter = 0;
    double fightPower = 0;
    int coins = 0;
    int diamonds = 0;
    std::int64_t goodsHeld = 0;  // items in the bag, all kinds together
    int equipLowest = 0;         // strength of the weakest and strongest piece
    int equipHighest = 0;
    int titlesUnlocked = 0;
    int petLevel = 0;
    int buffLeft = 0;  // seconds
    std::int64_t kills = 0;
    std::int64_t dungeonRuns = 0;
    std::int64_t draws = 0;
    std::int64_t rolls = 0;
    std::map<std::string, std::int64_t> presses;  // per panel
};

// `--report FILE.json`: a sample each simulated hour and the totals at the end. Nothing in it
// depends on the wall clock, so the same seed, pinned service time and config give the same file
// byte for byte.
class Report {
  public:
    struct Header {
        std::uint64_t seed = 0;
        std::int64_t serviceTime = 0;  // the trusted time the start screen got, Unix seconds
        double simulatedSeconds = 0;
    };

    // Now, from the player record, the battle and what the autoplayer counted (may be null).
    static ReportSample Take(Game& game, std::int64_t seconds, const AutoplayCounts* counts);

    void Add(ReportSample s) { samples_.push_back(std::move(s)); }
    const std::vector<ReportSample>& samples() const { return samples_; }
    // The first game second at which the chapter was reached (or passed); the first call for a
    // chapter counts.
    void Reached(int chapter, std::int64_t seconds) { reached_.emplace(chapter, seconds); }

    // The whole file; totals are the last sample plus the autoplayer's counts.
    std::string Json(const Header& header, const ReportSample& end,
                     const AutoplayCounts* counts) const;

  private:
    std::vector<ReportSample> samples_;
    std::map<int, std::int64_t> reached_;
};
