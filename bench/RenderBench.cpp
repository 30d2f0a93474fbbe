#include <benchmark/benchmark.h>

#include "core/AlertView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/sdl/Painter.h"
#include "tests/support/ShapeScene.h"

namespace {

// One software-rendered frame at 720×1280: the battle with its shadows and an open panel.
void BM_SoftwareFrame(benchmark::State& state) {
    GameConfig config;
    config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
    Game game(engine::EngineServices::Null(), config);
    game.Boot();
    shapescene::Battle(game.engine());
    if (auto* alert = game.manager().OpenView<AlertView>("AlertView"))
        alert->ShowTxt("恭喜您挑战成功，已进入第<color=#00FF00>3章</color>", Callback(), false);
    game.Frame(1.0f / 60);
    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    if (!painter) {
        state.SkipWithError(error.c_str());
        return;
    }
    painter->Draw(game.engine());  // pictures and text blocks made once
    for (auto _ : state) {
        painter->Draw(game.engine());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = painter->stats().triangles;
    state.counters["texts"] = painter->stats().texts;
}
BENCHMARK(BM_SoftwareFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
