#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Compose.h"
#include "core/Game.h"
#include "engine/sqlite/SqliteBackups.h"
#include "engine/sqlite/SqlitePrefs.h"

// The longest frame of the whole headless game on a real save file while backups run (Arg 1:
// ten backups, every frame from each one's start until it is checked, synced and renamed)
// against the same number of frames without one (Arg 0). The save is a large player's (3 MB), so
// each copy spans many frames; a millisecond between frames stands for the rest of a frame's
// budget. longest_ms of the two must be within 1 ms; p999_ms beside it, since on a busy machine
// the longest frame is the scheduler's as much as the game's.

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBackups = 10;

void BM_LongestFrameWithBackup(benchmark::State& state) {
    const bool backingUp = state.range(0) == 1;
    const char* base = std::getenv("IDLERPG_BENCH_DIR");
    std::string dir =
        (std::filesystem::path(base && *base ? base : "/tmp") / "idlerpg-backup-XXXXXX").string();
    if (!::mkdtemp(dir.data())) return state.SkipWithError("no temp dir");
    {
        auto opened = engine::SqlitePrefs::Open(dir);
        if (!opened.prefs) return state.SkipWithError(opened.error.c_str());
        engine::SqlitePrefs& store = *opened.prefs;
        for (int i = 0; i < 20000; ++i)
            store.SetString("filler" + std::to_string(i), std::string(150, 'f'));
        store.Save();
        engine::EngineServices services = engine::EngineServices::Null();
        services.prefs = std::move(opened.prefs);
        GameConfig config;
        config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
        Game game(std::move(services), config);
        game.Boot(ComposeGame);
        engine::SqliteBackups backups(store, dir);
        std::vector<double> frames;
        auto frame = [&] {
            const auto t0 = Clock::now();
            game.Frame(1.0f / 60.0f);
            if (backingUp) backups.Frame(1.0 / 60);
            frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        for (auto _ : state) {
            frames.clear();
            if (backingUp) {
                for (int b = 0; b < kBackups; ++b) {
                    store.SetInt("round", b);  // a copy of what the newest holds is not kept
                    backups.Start();
                    do frame();
                    while (backups.busy());
                }
            } else {
                // As many frames as ten backups took on this machine, about.
                for (int f = 0; f < kBackups * 60; ++f) frame();
            }
        }
        std::sort(frames.begin(), frames.end());
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["longest_ms"] = frames.empty() ? 0 : frames.back();
        state.counters["p999_ms"] = frames.empty() ? 0 : frames[frames.size() * 999 / 1000];
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LongestFrameWithBackup)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
