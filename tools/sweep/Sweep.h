#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The balance sweep's arithmetic: many autoplayed players' reports read into one table.
namespace sweep {

struct Point {
    std::int64_t hour = 0;
    int level = 0;
    int chapter = 0;
    std::int64_t fightPower = 0;
};

struct Run {
    std::uint64_t seed = 0;
    std::vector<Point> hours;                     // one sample a simulated hour
    std::map<int, std::int64_t> chaptersReached;  // chapter -> first game second
};

// One report file's text; nullopt with the reason when it is not a report.
std::optional<Run> ReadReport(const std::string& json, std::string& error);

// Percentile p (0..100) by linear interpolation between the sorted values (the median of an even
// count is the mean of the middle two). Values of nullopt (never reached) sort last; a result
// that needs one of them is nullopt.
std::optional<double> Percentile(std::vector<std::optional<double>> values, double p);

// Hours until the run first reached the chapter; nullopt when it never did.
std::optional<double> HoursTo(const Run& run, int chapter);

// seed,hour,level,chapter,fightPower, one row a run and hour, runs by seed.
std::string Csv(const std::vector<Run>& runs);

struct Band {
    std::int64_t hour = 0;
    double p10 = 0, p50 = 0, p90 = 0;
};
// The 10th, 50th and 90th percentile of chapter at each hour every run has reached.
std::vector<Band> ChapterBands(const std::vector<Run>& runs);

// The text table of hours to chapters 5, 10, 20 and 30 at the three percentiles.
std::string Table(const std::vector<Run>& runs);

inline constexpr int kTableChapters[] = {5, 10, 20, 30};
inline constexpr double kPercentiles[] = {10, 50, 90};

}  // namespace sweep
