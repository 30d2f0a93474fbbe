/*
 * Turns report samples into a two-plot page and has the SDL engine write it as a PNG. Seconds
 * become hours, and each series carries its own x values, so one may skip samples the others keep.
 * A build without SDL always fails with a reason.
 */
#include "app/Chart.h"

#include <filesystem>

#include "app/Report.h"
#ifdef IDLERPG_HAVE_sdl
#include "engine/sdl/Chart.h"
#include "engine/sdl/Sdl.h"
#endif

bool WriteChart(const std::string& path, const std::vector<ReportSample>& samples,
                std::uint64_t seed, std::string& error) {
#ifndef IDLERPG_HAVE_sdl
    (void)path, (void)samples, (void)seed;
    // The comma expression sets the reason and returns false in one statement.
    return error = "this build draws no pictures", false;
#else
    if (samples.empty()) return error = "no samples to draw", false;
    using engine::sdl::ChartSeries;
    ChartSeries level{"等级", {243, 210, 122, 255}, {}, {}, false};
    ChartSeries chapter{"章节", {111, 183, 255, 255}, {}, {}, true};
    ChartSeries fight{"战力", {123, 216, 143, 255}, {}, {}, false};
    for (const ReportSample& s : samples) {
        // A sample at 5400 seconds lands at 1.5 hours.
        const double hour = static_cast<double>(s.seconds) / 3600.0;
        level.x.push_back(hour), level.y.push_back(s.level);
        chapter.x.push_back(hour), chapter.y.push_back(s.chapter);
        // Before play begins there is no fight power: the log scale starts at the first.
        if (s.fightPower < 1) continue;
        fight.x.push_back(hour), fight.y.push_back(s.fightPower);
    }
    engine::sdl::ChartPage page;
    page.plots.push_back({"自动游玩进度（种子 " + std::to_string(seed) + "）",
                          "模拟时间（小时）",
                          "等级",
                          "章节",
                          false,
                          {level, chapter}});
    // If no sample reached a fight power of 1, this plot still goes on the page, with an empty
    // series.
    page.plots.push_back({"战力（对数刻度）", "模拟时间（小时）", "战力", "", true, {fight}});

    // Into the file at path: the output-file helper's temporary, renamed once whole.
    return engine::sdl::WriteChartPng(page, engine::sdl::kDefaultFontPath,
                                      engine::sdl::kDefaultFontFace, path, error);
#endif
}
