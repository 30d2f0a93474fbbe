#include <benchmark/benchmark.h>

#include "bench/InPlay.h"
#include "core/AlertView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/sdl/Painter.h"

namespace {

// One software-rendered frame at 720×1280: the battle in play with its shadows, the HUD and
// the overlay, with the first argument's number of panels stacked over them (1: a dialog). The
// second: 0 nothing changed since the last frame, 1 a step of play before each frame, 2 the
// whole frame painted afresh.
void BM_SoftwareFrame(benchmark::State& state) {
    InPlay inPlay;
    Game& game = inPlay.game;
    if (state.range(0) == 1)
        if (auto* alert = game.manager().OpenView<AlertView>("AlertView"))
            alert->ShowTxt("恭喜您挑战成功，已进入第<color=#00FF00>3章</color>", Callback(), false);
    static const char* const kPanels[] = {
        "RoleView", "BagView",     "EquipView", "LotteryView",  "ActivityView", "TargetView",
        "BuffView", "SettingView", "GiftView",  "MoreGameView", "PetEggView",   "PetView",
        "DescView", "DeleteView",  "CheatView", "AlertView"};
    for (int i = 0; state.range(0) > 1 && i < state.range(0); ++i) {
        game.manager().OpenView(kPanels[i]);
        game.Frame(1.0f / 60);
    }
    game.Frame(1.0f / 60);
    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    if (!painter) {
        state.SkipWithError(error.c_str());
        return;
    }
    painter->Draw(game.engine());  // pictures and text blocks made once
    const bool play = state.range(1) == 1, whole = state.range(1) == 2;
    int redrawn = 0;
    double painted = 0, wholes = 0;
    for (auto _ : state) {
        if (play) {
            state.PauseTiming();
            game.Frame(1.0f / 60);
            state.ResumeTiming();
        }
        if (whole) painter->Invalidate();
        painter->Draw(game.engine());
        redrawn += painter->stats().layersDrawn;
        for (const SDL_Rect& c : painter->changedRects())
            painted += static_cast<double>(c.w) * c.h / (720.0 * 1280.0);
        wholes += painter->stats().whole;
        benchmark::ClobberMemory();
    }
    state.counters["layers_redrawn"] =
        benchmark::Counter(redrawn, benchmark::Counter::kAvgIterations);
    // What a frame paints again, as a share of the screen, and how often that is all of it.
    state.counters["painted"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
    state.counters["whole"] = benchmark::Counter(wholes, benchmark::Counter::kAvgIterations);
    state.counters["triangles"] = painter->stats().triangles;
    state.counters["texts"] = painter->stats().texts;
}
BENCHMARK(BM_SoftwareFrame)
    ->ArgsProduct({{0, 1, 16}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The same play, a fixed 300 frames: the same work on every run, for instruction counts
// (valgrind --tool=callgrind) where wall time on a busy machine swings too much.
BENCHMARK(BM_SoftwareFrame)
    ->Name("BM_SoftwareFrameFixed")
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
