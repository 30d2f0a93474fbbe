/*
 * Times Game::Frame with null engine services and a fixed 1/60 s step, after one untimed Boot, and
 * reports frames as items per second.
 */
#include <benchmark/benchmark.h>

#include "app/Compose.h"
#include "core/Game.h"

namespace {

// One headless frame of the whole game loop.
void BM_HeadlessFrame(benchmark::State& state) {
    GameConfig config;
    config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
    Game game(engine::EngineServices::Null(), config);
    game.Boot(ComposeGame);
    for (auto _ : state) game.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessFrame);

}  // namespace
