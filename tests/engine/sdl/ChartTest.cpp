/*
 * Checks the chart writer from outside: the text of axis numbers, the pixels of a finished PNG and
 * the errors for input it can't draw. The drawing test builds a page of plots and series, has it
 * written to disk, loads it again and counts pixels in the series' colours. The failure test
 * reuses one error string, which has to be emptied between calls.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sdl/Chart.h"
#include "engine/sdl/Sdl.h"
#include "tests/support/TempDir.h"

namespace {

using engine::sdl::AxisNumber;
using engine::sdl::ChartPlot;
using engine::sdl::ChartSeries;
using engine::sdl::ChartPage;

// Numbers are shortened from 10000 on in units of 万 (10^4) and 亿 (10^8), with at most one decimal:
// 123456 / 10^4 = 12.3456 becomes 12.3万, and 10000 becomes 1万 without a trailing .0. The size
// counts, not the sign, so -20000 is shortened too.
TEST(Chart, AxisNumbersInTheGamesUnits) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},         {7, "7"},           {2.5, "2.5"}, {9999, "9999"},     {10000, "1万"},
        {15000, "1.5万"}, {123456, "12.3万"}, {1e8, "1亿"}, {3.25e9, "32.5亿"}, {-20000, "-2万"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(AxisNumber(v), text) << v;
}

// Counts exact matches only, so pixels blended with the background at a line's edge are left out.
// The surface must have four bytes per pixel.
int CountColour(SDL_Surface* s, Uint8 r, Uint8 g, Uint8 b) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 pr, pg, pb;
            SDL_GetRGB(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x],
                       s->format, &pr, &pg, &pb);
            n += pr == r && pg == g && pb == b;
        }
    return n;
}

// Each series is drawn in its colour, a log plot skips what is not above 0, and the picture
// has the asked size.
TEST(Chart, WritesEverySeriesItsColour) {
    const std::string path = ShotDir() + "/chart.png";
    ChartSeries rising{"等级", {243, 210, 122, 255}, {0, 1, 2, 3}, {1, 20, 35, 60}, false};
    ChartSeries right{"章节", {111, 183, 255, 255}, {0, 1, 2, 3}, {1, 2, 2, 4}, true};
    // Starts at 0, which has no logarithm, and then climbs from 500 to 3e7; its plot below is the
    // one with the log flag set.
    ChartSeries power{"战力", {123, 216, 143, 255}, {0, 1, 2, 3}, {0, 500, 4e4, 3e7}, false};
    ChartPage page;
    page.width = 800;
    page.height = 600;
    page.plots.push_back({"进度", "小时", "等级", "章节", false, {rising, right}});
    page.plots.push_back({"战力", "小时", "战力", "", true, {power}});
    std::string error;
    ASSERT_TRUE(engine::sdl::WriteChartPng(page, engine::sdl::kDefaultFontPath,
                                           engine::sdl::kDefaultFontFace, path, error))
        << error;
    SDL_Surface* read = IMG_Load(path.c_str());
    ASSERT_TRUE(read) << IMG_GetError();
    // A loaded PNG may have three bytes per pixel, while CountColour reads four at a time.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(read);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->w, 800);
    EXPECT_EQ(s->h, 600);
    for (const ChartSeries* series : {&rising, &right, &power})
        EXPECT_GT(CountColour(s, series->color.r, series->color.g, series->color.b), 200)
            << series->name;
    SDL_FreeSurface(s);
}

TEST(Chart, RefusesWhatItCannotDraw) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(engine::sdl::WriteChartPng({}, engine::sdl::kDefaultFontPath,
                                            engine::sdl::kDefaultFontFace, dir / "a.png", error));
    EXPECT_FALSE(error.empty());
    ChartPage page;
    page.plots.push_back({"t", "x", "y", "", false, {}});
    // Without this the message of the call before would satisfy the check for a non-empty error.
    error.clear();
    EXPECT_FALSE(
        engine::sdl::WriteChartPng(page, "/nonexistent/font.ttc", 0, dir / "b.png", error));
    EXPECT_FALSE(error.empty());
    error.clear();
    // The folder "no" doesn't exist, so the failure must come from writing the file. Reaching that
    // point also shows that a plot without series is not refused earlier.
    EXPECT_FALSE(engine::sdl::WriteChartPng(page, engine::sdl::kDefaultFontPath,
                                            engine::sdl::kDefaultFontFace, dir / "no/c.png",
                                            error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
