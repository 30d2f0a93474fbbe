// The baseline for the shown window's CPU: a bare SDL2 program that opens a window like the
// game's and presents one 720×1280 frame, scaled to fit, at a fixed rate for a while.
// Usage: idlerpg-bare-present SECONDS [FPS]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const double fps = argc > 2 ? std::atof(argv[2]) : 60;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect usable{0, 0, 720, 1280};
    SDL_GetDisplayUsableBounds(0, &usable);
    float scale = std::min(1.f, (usable.h - 40) / 1280.f);
    scale = std::min(scale, usable.w / 720.f);
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     static_cast<int>(720 * scale), static_cast<int>(1280 * scale),
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
          : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(r, 720, 1280);
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, 720, 1280);
    static Uint32 pixels[720 * 1280];
    for (int i = 0; i < 720 * 1280; ++i) pixels[i] = 0x203040 + (i % 720) * 0x10101 / 8;
    SDL_UpdateTexture(t, nullptr, pixels, 720 * 4);
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1 / fps));
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                        std::chrono::duration<double>(seconds));
    long frames = 0;
    for (auto next = clock::now(); clock::now() < end; ++frames) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
        next += period;
        std::this_thread::sleep_until(next);
    }
    std::printf("frames %ld\n", frames);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
