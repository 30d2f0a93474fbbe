#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Compose.h"
#include "core/Game.h"
#include "engine/sqlite/SqliteBackups.h"
#include "engine/sqlite/SqlitePrefs.h"

// The longest frame of the whole headless game on a real save file, with a backup always under
// way (Arg 1: a new one begins as soon as the last is copied) against none (Arg 0). The save is
// made a large player's (a few thousand keys) so each copy takes many frames. The counter
// longest_ms is the figure to compare: within 1 ms of each other.

namespace {

using Clock = std::chrono::steady_clock;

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
        for (int i = 0; i < 3000; ++i)
            store.SetString("filler" + std::to_string(i), std::string(150, 'f'));
        store.Save();
        engine::EngineServices services = engine::EngineServices::Null();
        services.prefs = std::move(opened.prefs);
        GameConfig config;
        config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
        Game game(std::move(services), config);
        game.Boot(ComposeGame);
        engine::SqliteBackups backups(store, dir);
        double longest = 0;
        long long backupsMade = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            game.Frame(1.0f / 60.0f);
            if (backingUp) {
                if (!backups.copying()) {
                    backups.Start();
                    ++backupsMade;
                }
                backups.Frame(1.0 / 60);
            }
            longest = std::max(
                longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        state.counters["longest_ms"] = longest;
        state.counters["backups"] = static_cast<double>(backupsMade);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LongestFrameWithBackup)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
