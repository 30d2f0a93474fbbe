#include "app/Chart.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/Report.h"
#ifdef IDLERPG_HAVE_plplot
#include <plplot.h>
#endif

#ifdef IDLERPG_HAVE_plplot
namespace {

// Colour map 0 slots the chart uses.
enum : PLINT { kInk = 1, kLevel = 2, kChapter = 3, kFight = 4, kGrid = 5 };

struct Series {
    const char* name;
    PLINT colour;
    std::vector<PLFLT> y;
};

void Legend(std::vector<Series*> series) {
    const auto n = static_cast<PLINT>(series.size());
    std::vector<PLINT> opts(n, PL_LEGEND_LINE), colours(n), styles(n, 1), none(n, 0);
    std::vector<PLFLT> widths(n, 3.0), scales(n, 1.0);
    std::vector<PLCHAR_VECTOR> texts(n), symbols(n, "");
    for (PLINT i = 0; i < n; ++i) {
        colours[i] = series[i]->colour;
        texts[i] = series[i]->name;
    }
    std::vector<PLINT> ink(n, kInk);
    PLFLT w = 0, h = 0;
    pllegend(&w, &h, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
             PL_POSITION_TOP | PL_POSITION_LEFT | PL_POSITION_INSIDE, 0.02, 0.04, 0.08, 0, kInk, 1,
             0, 0, n, opts.data(), 1.0, 1.0, 2.0, 0.0, ink.data(), texts.data(), nullptr, nullptr,
             nullptr, nullptr, colours.data(), styles.data(), widths.data(), none.data(),
             scales.data(), none.data(), symbols.data());
}

void Lines(const std::vector<PLFLT>& x, const Series& s) {
    plcol0(s.colour);
    plwidth(3.0);
    plline(static_cast<PLINT>(x.size()), x.data(), s.y.data());
    plwidth(1.0);
}

void Axes(const char* yOpts, const char* xLabel, const char* yLabel, const char* title) {
    plcol0(kGrid);
    plbox("g", 0, 0, "g", 0, 0);
    plcol0(kInk);
    plbox("bcnst", 0, 0, yOpts, 0, 0);
    pllab(xLabel, yLabel, title);
}

}  // namespace
#endif

bool WriteChart(const std::string& path, const std::vector<ReportSample>& samples,
                std::uint64_t seed, std::string& error) {
#ifndef IDLERPG_HAVE_plplot
    (void)path, (void)samples, (void)seed;
    error = "this build has no plotting library (PLplot)";
    return false;
#else
    if (samples.empty()) return error = "no samples to draw", false;
    std::vector<PLFLT> hours, fightHours;
    Series level{"等级", kLevel, {}}, chapter{"章节", kChapter, {}}, fight{"战力", kFight, {}};
    PLFLT top = 1, chapters = 1, fightLo = 1e30, fightHi = 1;
    for (const ReportSample& s : samples) {
        hours.push_back(static_cast<PLFLT>(s.seconds) / 3600.0);
        level.y.push_back(s.level);
        chapter.y.push_back(s.chapter);
        top = std::max(top, static_cast<PLFLT>(s.level));
        chapters = std::max(chapters, static_cast<PLFLT>(s.chapter));
        // Before play begins there is no fight power: the log scale starts at the first.
        if (s.fightPower < 1) continue;
        fightHours.push_back(hours.back());
        fight.y.push_back(std::log10(s.fightPower));
        fightLo = std::min(fightLo, s.fightPower);
        fightHi = std::max(fightHi, s.fightPower);
    }
    const PLFLT end = std::max(1.0, hours.back());
    if (fightHours.empty()) fightLo = 1;
    const PLFLT lo = std::floor(std::log10(fightLo)), hi = std::ceil(std::log10(fightHi) + 1e-9);

    plsdev("pngcairo");
    plsfnam(path.c_str());
    plsetopt("geometry", "1280x960");
    plscolbg(255, 255, 255);
    plscol0(kInk, 20, 20, 20);
    plscol0(kLevel, 200, 50, 40);
    plscol0(kChapter, 40, 90, 200);
    plscol0(kFight, 30, 140, 60);
    plscol0(kGrid, 215, 215, 215);
    plinit();
    plschr(0, 0.75);
    pladv(0);

    // Level on the left axis, chapter (a far smaller number) on its own at the right.
    plvpor(0.1, 0.9, 0.6, 0.93);
    plwind(0, end, 0, top * 1.1);
    plcol0(kGrid);
    plbox("g", 0, 0, "g", 0, 0);
    plcol0(kInk);
    plbox("bnst", 0, 0, "bnstv", 0, 0);
    pllab("模拟时间（小时）", "等级",
          ("自动游玩进度（种子 " + std::to_string(seed) + "）").c_str());
    Lines(hours, level);
    plwind(0, end, 0, std::ceil(chapters * 1.1));
    plcol0(kInk);
    plbox("c", 0, 0, "cmstv", 0, 0);
    plmtex("r", 4.0, 0.5, 0.5, "章节");
    Lines(hours, chapter);
    Legend({&level, &chapter});

    plvpor(0.1, 0.9, 0.08, 0.43);
    plwind(0, end, lo, std::max(hi, lo + 1));
    Axes("bcnstlv", "模拟时间（小时）", "战力", "战力（对数刻度）");
    Lines(fightHours, fight);
    Legend({&fight});
    plend();

    std::error_code ec;
    if (std::filesystem::file_size(path, ec) == 0 || ec)
        return error = "the plotting library wrote no picture", false;
    return true;
#endif
}
