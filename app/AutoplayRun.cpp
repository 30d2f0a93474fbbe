/*
 * Steps the autoplayer, if there is one, then samples the game for the report and notes new
 * chapters. Frame runs once per simulated frame and feeds report_, and Finish takes a last sample
 * and writes the files asked for. Without an autoplayer, counts() is null and the report is still
 * made.
 */
#include "app/AutoplayRun.h"

#include <cmath>

#include "app/Chart.h"
#include "app/OutputFile.h"
#include "model/GameModel.h"

AutoplayRun::AutoplayRun(const Options& options, std::uint64_t seed)
    : options_(options), seed_(seed) {
    if (options.autoplay) autoplay_.emplace();
}

bool AutoplayRun::Wanted(const Options& options) {
    return options.autoplay || !options.reportPath.empty() || !options.reportPngPath.empty();
}

void AutoplayRun::Frame(Game& game, long long frame, std::FILE* out) {
    if (autoplay_) autoplay_->Step(game);
    // Chapters are looked at once per simulated second, so the first look, at frame 60, sets the
    // starting chapter.
    if (frame % 60 == 0) {
        const int chapter = GameModel::Instance().layer;
        // The chapter the save began at is not news.
        if (chapter_ == 0) chapter_ = chapter;
        if (chapter > chapter_) {
            // A jump from chapter 3 to 5 records 4 and 5 at the same second but prints one line,
            // for 5.
            for (int c = chapter_ + 1; c <= chapter; ++c) report_.Reached(c, frame / 60);
            chapter_ = chapter;
            std::fprintf(out, "chapter %d reached at %lld s (%.2f h) simulated\n", chapter,
                         frame / 60, static_cast<double>(frame) / 216000.0);
            std::fflush(out);
        }
    }
    if (frame == 1 || frame % kFramesPerSample == 0)
        report_.Add(Report::Take(game, frame / 60, counts()));
}

int AutoplayRun::Finish(Game& game, double seconds, std::FILE* err) {
    int code = 0;
    const ReportSample end = Report::Take(game, std::llround(seconds), counts());
    std::string error;
    if (!options_.reportPath.empty()) {
        const Report::Header header{seed_, GameModel::Instance().serverTime, seconds};
        if (!WriteOutputBytes(options_.reportPath, options_.dataDir,
                              report_.Json(header, end, counts()), error)) {
            std::fprintf(err, "idlerpg: report %s\n", error.c_str());
            code = 2;
        }
    }
    if (!options_.reportPngPath.empty()) {
        auto samples = report_.samples();
        // The end is added only when the last sample has another second, so a run ending on a full
        // hour gets no doubled point.
        if (samples.empty() || samples.back().seconds != end.seconds) samples.push_back(end);
        const bool drawn = WriteOutputFile(
            options_.reportPngPath, options_.dataDir,
            [&](const std::string& temp, std::string& why) {
                return WriteChart(temp, samples, seed_, why);
            },
            error);
        if (!drawn) {
            std::fprintf(err, "idlerpg: chart %s\n", error.c_str());
            // A failed report does not stop the chart: both are tried, and either failure gives 2.
            code = 2;
        }
    }
    return code;
}
