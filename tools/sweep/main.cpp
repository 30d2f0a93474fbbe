// idlerpg-sweep DIR: reads DIR/run-*/report.json (scripts/sweep.sh makes them) and writes
// DIR/sweep.csv, DIR/sweep.txt (hours to chapters at the 10th, 50th and 90th percentile, also
// printed) and DIR/sweep.png (the chapter's percentiles over time).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/sdl/Chart.h"
#include "engine/sdl/Sdl.h"
#include "tools/sweep/Sweep.h"

namespace fs = std::filesystem;

namespace {

// The 10th, 50th and 90th percentile of chapter over the hours, in the game's chart look.
bool WriteBands(const fs::path& path, const std::vector<sweep::Run>& runs, std::string& error) {
    const auto bands = sweep::ChapterBands(runs);
    engine::sdl::ChartSeries p10{"第10百分位", {111, 183, 255, 255}, {}, {}, false};
    engine::sdl::ChartSeries p50{"中位数", {243, 210, 122, 255}, {}, {}, false};
    engine::sdl::ChartSeries p90{"第90百分位", {123, 216, 143, 255}, {}, {}, false};
    // Each band adds one point to all three series, so every series keeps x and y the same length
    // and shares the same hours.
    for (const auto& b : bands) {
        const double h = static_cast<double>(b.hour);
        p10.x.push_back(h), p10.y.push_back(b.p10);
        p50.x.push_back(h), p50.y.push_back(b.p50);
        p90.x.push_back(h), p90.y.push_back(b.p90);
    }
    engine::sdl::ChartPage page;
    page.height = 720;
    // The count in the title covers only the runs passed in; reports that main skipped are not in
    // it.
    page.plots.push_back({"章节进度（" + std::to_string(runs.size()) + "名玩家）", "模拟时间（小时）",
                          "章节", "", false, {p10, p50, p90}});
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp.png");
    if (!engine::sdl::WriteChartPng(page, engine::sdl::kDefaultFontPath,
                                    engine::sdl::kDefaultFontFace, temp.string(), error))
        return false;
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) error = ec.message();
    return !ec;
}

// Writes text to a hidden sibling and then renames it over path, so a failed write leaves an
// earlier result as it was. For sweep.csv the sibling is .sweep.csv.tmp; being in the same
// directory, it needs no move across filesystems.
bool WriteWhole(const fs::path& path, const std::string& text) {
    const fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // A failed open or write also shows up here, since the stream keeps its error state. The
        // block closes the file before the rename.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

}  // namespace

// Exits with 0 when every run was read, 1 when the outputs were written but some run was skipped,
// and 2 on wrong usage, no usable report or a failed write.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: idlerpg-sweep DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    std::vector<sweep::Run> runs;
    int unreadable = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const fs::path report = entry.path() / "report.json";
        // rfind with position 0 can match only at the start, so run-7 passes and old-run-7 does
        // not.
        if (entry.path().filename().string().rfind("run-", 0) != 0) continue;
        std::ifstream in(report, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        // An unopened file gives nullopt without parsing, and the message below then says "no
        // report"; an empty file still goes to ReadReport.
        auto run = in ? sweep::ReadReport(text.str(), error) : std::nullopt;
        if (!run) {
            std::fprintf(stderr, "idlerpg-sweep: %s: %s\n", report.c_str(),
                         in ? error.c_str() : "no report");
            ++unreadable;
            continue;
        }
        runs.push_back(std::move(*run));
    }
    // If the directory can't be opened, the iterator equals end and the loop body never runs, so
    // the error is checked here, ahead of the empty case.
    if (ec) {
        std::fprintf(stderr, "idlerpg-sweep: %s: %s\n", dir.c_str(), ec.message().c_str());
        return 2;
    }
    if (runs.empty()) {
        std::fprintf(stderr, "idlerpg-sweep: no report under %s\n", dir.c_str());
        return 2;
    }
    // Directory order is unspecified; sorting by seed keeps it from deciding the order of the runs
    // in the outputs.
    std::sort(runs.begin(), runs.end(),
              [](const auto& a, const auto& b) { return a.seed < b.seed; });
    const std::string table = sweep::Table(runs);
    if (!WriteWhole(dir / "sweep.csv", sweep::Csv(runs)) || !WriteWhole(dir / "sweep.txt", table)) {
        std::fprintf(stderr, "idlerpg-sweep: could not write into %s\n", dir.c_str());
        return 2;
    }
    std::string chartError;
    if (!WriteBands(dir / "sweep.png", runs, chartError)) {
        std::fprintf(stderr, "idlerpg-sweep: sweep.png: %s\n", chartError.c_str());
        return 2;
    }
    // Printed last, so stdout gets the table only once all three files are in place.
    std::fputs(table.c_str(), stdout);
    return unreadable ? 1 : 0;
}
