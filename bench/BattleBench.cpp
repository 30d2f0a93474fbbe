#include <benchmark/benchmark.h>

#include <chrono>

#include "app/Compose.h"
#include "battle/Actors.h"
#include "core/Game.h"
#include "core/GameManager.h"

namespace {

// A simulated hour of the headless idle battle, HUD and overlay included, from a fresh save.
// The target is 10,000 times faster than real time (a simulated day in under 9 s).
void BM_IdleBattleHour(benchmark::State& state) {
    constexpr int kFrames = 3600 * 60;
    double wall = 0;
    std::int64_t kills = 0;
    std::size_t components = 0, tweens = 0;
    for (auto _ : state) {
        GameConfig config;
        config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
        Game game(engine::EngineServices::Null(), config);
        game.Boot(ComposeGame);
        game.Frame(1.0f / 60.0f);
        game.manager().EnterGame();
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) game.Frame(1.0f / 60.0f);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kills += game.Get<BattleStats>().kills;
        components = game.engine().componentCount();
        tweens = game.engine().tweens().count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["x_realtime"] = 3600.0 * runs / wall;
    state.counters["target_x"] = 10000;
    state.counters["ns_per_frame"] = wall * 1e9 / (kFrames * runs);
    state.counters["kills_per_hour"] = static_cast<double>(kills) / runs;
    // What each frame walks at the end of the hour.
    state.counters["components"] = static_cast<double>(components);
    state.counters["tweens"] = static_cast<double>(tweens);
}
BENCHMARK(BM_IdleBattleHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
