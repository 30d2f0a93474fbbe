/*
 * Times bursts of FastForward against ordinary frames, on a real SQLite store in a throwaway
 * directory. One Game is booted, and 300 plain frames are sampled before the benchmark loop. Each
 * iteration then wipes the prefs and model, starts a run and steps 20 frames. Both sets of samples
 * end up as medians, with the slowest slice and the ratio beside them.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Compose.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/sqlite/SqlitePrefs.h"
#include "model/GameModel.h"
#include "services/FastForward.h"

// The debug panel's fast-forward runs FastForward::kCyclesPerFrame cycles a frame on the real
// store. A slice from a fresh record (the heaviest: every cycle levels the hero up many times)
// against a frame of ordinary play, measured in the same run.

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes a copy because nth_element reorders it. An even count gives the upper middle value: 300
// samples yield sorted index 150.
double Median(std::vector<double> v) {
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

void BM_FastForwardSlice(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "idlerpg-ff-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temp dir");
        return;
    }
    {
        auto opened = engine::SqlitePrefs::Open(dir);
        if (!opened.prefs) {
            state.SkipWithError(opened.error.c_str());
            return;
        }
        engine::EngineServices s = engine::EngineServices::Null();
        s.prefs = std::move(opened.prefs);
        GameConfig config;
        config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
        Game game(std::move(s), std::move(config));
        game.Boot(ComposeGame);
        game.engine().prefs().SetInt("story", 1);
        game.manager().EnterGame();
        std::vector<double> frames, slices;
        for (int i = 0; i < 300; ++i) {
            const auto t0 = Clock::now();
            game.Frame(1.0f / 60);
            frames.push_back(Ms(Clock::now() - t0));
        }
        auto& run = FastForward::Instance();
        for (auto _ : state) {
            state.PauseTiming();
            // The store is emptied before InitData runs, untimed, so each iteration starts from a
            // fresh record and not from the levels gained in the last one.
            game.engine().prefs().DeleteAll();
            GameModel::Instance().InitData();
            state.ResumeTiming();
            const auto t0 = Clock::now();
            run.Start(2000000000);  // the first slice runs at once
            slices.push_back(Ms(Clock::now() - t0));
            // With the sample from Start, each iteration adds 21 slices, 105 over the five
            // iterations.
            for (int i = 0; i < 20; ++i) {
                const auto t0 = Clock::now();
                game.Frame(1.0f / 60);
                slices.push_back(Ms(Clock::now() - t0));
            }
            run.Cancel();
        }
        state.counters["play_frame_ms"] = Median(frames);
        state.counters["slice_frame_ms"] = Median(slices);
        state.counters["slice_frame_max_ms"] = *std::max_element(slices.begin(), slices.end());
        state.counters["ratio"] = Median(slices) / Median(frames);
        state.counters["cycles_per_frame"] = FastForward::kCyclesPerFrame;
    }
    // The inner block has ended, so the game and its store are destroyed before their directory is
    // removed.
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FastForwardSlice)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
