#include <benchmark/benchmark.h>

#include <SDL.h>
#include <ctime>
#include <memory>
#include <string>

#include "app/Compose.h"
#include "bench/InPlay.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/sdl/Window.h"

// What drawing the frame at a dense display's pixel size costs: the accelerated painter at
// 1×, 1.5× and 2× of 720×1280, and the software painter's two choices there (stretching its
// 720×1280 frame, or a frame of that many pixels). On this machine the only GL is llvmpipe, a
// software one: its figures are CPU, not a GPU's.
namespace {

double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// An offscreen window forced onto the accelerated path; null (the benchmark skipped) without
// a GL.
std::unique_ptr<engine::sdl::WindowBackend> OpenAccelerated(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::sdl::Settings settings;
    settings.renderer = "accelerated";
    std::string error;
    auto window = engine::sdl::WindowBackend::Open(settings, error);
    if (window && window->painter().accelerated()) return window;
    state.SkipWithError(window ? window->rendererNote().c_str() : error.c_str());
    return nullptr;
}

// The accelerated painter, forced onto this machine's GL, drawing a step of play each frame
// at the first argument's size in tenths (10: 720×1280, 20: 1440×2560); each frame waits for
// the GL to finish. cpu_ms counts every thread of the process (llvmpipe draws on several).
void BM_AcceleratedDense(benchmark::State& state) {
    auto window = OpenAccelerated(state);
    if (!window) return;
    InPlay play;
    auto& painter = window->painter();
    const float k = state.range(0) / 10.f;
    painter.SetShownSize(static_cast<int>(720 * k), static_cast<int>(1280 * k));
    painter.Draw(play.game.engine());  // pictures and text blocks made once
    SDL_Renderer* renderer = SDL_GetRenderer(window->window());
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    const double c0 = ProcessCpu();
    for (auto _ : state) {
        state.PauseTiming();
        play.game.Frame(1.0f / 60);
        state.ResumeTiming();
        painter.Draw(play.game.engine());
        SDL_SetRenderTarget(renderer, painter.target());
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGB888, &pixel, 4);
        SDL_SetRenderTarget(renderer, nullptr);
    }
    state.counters["cpu_ms"] =
        benchmark::Counter((ProcessCpu() - c0) * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["density"] = painter.density();
}
BENCHMARK(BM_AcceleratedDense)->Arg(10)->Arg(15)->Arg(20)->Unit(benchmark::kMillisecond);

// A screenshot of a window shown at twice 720×1280 on the accelerated path: the frame drawn
// again at 720×1280 and read back, then the next frame at the shown size (pictures are made
// again at each size).
void BM_AcceleratedDenseShot(benchmark::State& state) {
    auto window = OpenAccelerated(state);
    if (!window) return;
    InPlay play;
    auto& painter = window->painter();
    painter.SetShownSize(1440, 2560);
    painter.Draw(play.game.engine());
    for (auto _ : state) {
        if (!painter.DrawShot(play.game.engine())) state.SkipWithError("no read back");
        painter.Draw(play.game.engine());
    }
}
BENCHMARK(BM_AcceleratedDenseShot)->Unit(benchmark::kMillisecond);

// The software path's present on a window twice 720×1280, the whole frame: 0 filtered
// (SDL_SoftStretchLinear, as for a size that is no whole multiple), 1 each pixel repeated.
void BM_SoftwareStretchTo2x(benchmark::State& state) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1440, 2560, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(frame, nullptr, 0x406080);
    const bool repeat = state.range(0) == 1;
    for (auto _ : state) {
        if (repeat)
            SDL_SoftStretch(frame, nullptr, screen, nullptr);
        else
            SDL_SoftStretchLinear(frame, nullptr, screen, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_SoftwareStretchTo2x)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame's worth of pixel work drawn on the CPU at 1× and at 2×: the accelerated painter's
// drawing through SDL's own software renderer into a surface of that size. Its ratio is what
// drawing at a dense display's size would cost the software path.
void BM_CpuDrawnAtDensity(benchmark::State& state) {
    const float k = state.range(0) / 10.f;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(720 * k), static_cast<int>(1280 * k), 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::string error;
    auto painter =
        renderer ? engine::sdl::Painter::CreateAccelerated(renderer, {}, error) : nullptr;
    if (!painter) {
        state.SkipWithError(error.empty() ? SDL_GetError() : error.c_str());
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    InPlay play;
    painter->SetShownSize(surface->w, surface->h);
    painter->Draw(play.game.engine());
    for (auto _ : state) {
        state.PauseTiming();
        play.game.Frame(1.0f / 60);
        state.ResumeTiming();
        painter->Draw(play.game.engine());
        benchmark::ClobberMemory();
    }
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_CpuDrawnAtDensity)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
