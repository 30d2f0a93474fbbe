/*
 * Turns report texts into runs and sums up many runs as CSV rows, hourly chapter bands or a table
 * of hours to chapters. ReadReport builds each Run. Both summaries rest on Percentile: the table
 * feeds it one HoursTo result per run, the bands feed it the chapters sampled at one hour. A
 * missing value means "not reached" and is carried through as nullopt rather than as a number.
 */
#include "tools/sweep/Sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace sweep {

std::optional<Run> ReadReport(const std::string& text, std::string& error) {
    try {
        const auto j = nlohmann::json::parse(text);
        Run run;
        run.seed = j.at("seed").get<std::uint64_t>();
        // A missing key or wrong type throws and ends in the catch below, so a partly read run is
        // never returned. Seconds are cut to whole hours: 7199 becomes hour 1.
        for (const auto& s : j.at("samples")) {
            run.hours.push_back({s.at("seconds").get<std::int64_t>() / 3600,
                                 s.at("level").get<int>(), s.at("chapter").get<int>(),
                                 s.at("fightPower").get<std::int64_t>()});
        }
        // This record is optional. Its JSON keys are text, and converting them to int makes the
        // map order chapter 10 after 2, which HoursTo relies on.
        if (const auto it = j.find("chaptersReached"); it != j.end()) {
            for (const auto& [chapter, seconds] : it->items())
                run.chaptersReached[std::stoi(chapter)] = seconds.get<std::int64_t>();
        }
        return run;
    } catch (const std::exception&) {
        error = "not a report of the game (--report)";
        return std::nullopt;
    }
}

std::optional<double> Percentile(std::vector<std::optional<double>> values, double p) {
    if (values.empty()) return std::nullopt;
    // Empty values compare as larger than any number and equal to each other, which keeps the
    // ordering valid for std::sort.
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) {
        if (!a) return false;
        if (!b) return true;
        return *a < *b;
    });
    // For the values 2, 4 and one empty, p = 50 gives rank 1 and the result 4, while p = 90 gives
    // rank 1.8, which needs the empty value and so returns nullopt.
    const double rank = p / 100.0 * static_cast<double>(values.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(rank));
    const auto hi = static_cast<std::size_t>(std::ceil(rank));
    if (!values[lo] || !values[hi]) return std::nullopt;
    return *values[lo] + (*values[hi] - *values[lo]) * (rank - static_cast<double>(lo));
}

// Takes the first chapter at or beyond the one asked for, so a skipped chapter counts as reached
// with the next. With chapter 4 at 3600 s and 6 at 9000 s, chapter 5 gives 2.5 hours.
std::optional<double> HoursTo(const Run& run, int chapter) {
    // The report's own record of when each chapter was first reached; the hourly samples only
    // where the report has none (a run that began beyond it).
    for (const auto& [c, seconds] : run.chaptersReached)
        if (c >= chapter) return static_cast<double>(seconds) / 3600.0;
    for (const auto& p : run.hours)
        if (p.chapter >= chapter) return static_cast<double>(p.hour);
    return std::nullopt;
}

std::string Csv(const std::vector<Run>& runs) {
    std::string out = "seed,hour,level,chapter,fightPower\n";
    for (const auto& run : runs)
        for (const auto& p : run.hours)
            out += std::to_string(run.seed) + "," + std::to_string(p.hour) + "," +
                   std::to_string(p.level) + "," + std::to_string(p.chapter) + "," +
                   std::to_string(p.fightPower) + "\n";
    return out;
}

std::vector<Band> ChapterBands(const std::vector<Run>& runs) {
    std::map<std::int64_t, std::vector<std::optional<double>>> byHour;
    for (const auto& run : runs)
        for (const auto& p : run.hours) byHour[p.hour].push_back(p.chapter);
    std::vector<Band> bands;
    for (const auto& [hour, chapters] : byHour) {
        // The count stands for the number of runs only while each run has one sample per hour.
        // Groups are never empty and hold real numbers, so the percentiles below can be
        // dereferenced.
        if (chapters.size() != runs.size()) continue;  // a run that ended early
        bands.push_back({hour, *Percentile(chapters, 10), *Percentile(chapters, 50),
                         *Percentile(chapters, 90)});
    }
    return bands;
}

std::string Table(const std::vector<Run>& runs) {
    std::string out = "hours to chapter (" + std::to_string(runs.size()) + " players)\n";
    out += "chapter      p10      p50      p90\n";
    for (const int chapter : kTableChapters) {
        std::vector<std::optional<double>> hours;
        // Runs that never got there are kept as empty values, so they still weigh in the
        // percentiles and can turn a cell into a dash.
        for (const auto& run : runs) hours.push_back(HoursTo(run, chapter));
        char row[96];
        std::snprintf(row, sizeof row, "%7d", chapter);
        out += row;
        for (const double p : kPercentiles) {
            const auto v = Percentile(hours, p);
            if (v)
                std::snprintf(row, sizeof row, " %8.2f", *v);
            else
                std::snprintf(row, sizeof row, " %8s", "-");
            out += row;
        }
        out += "\n";
    }
    return out + "(- : not reached within the run by that share of the players)\n";
}

}  // namespace sweep
