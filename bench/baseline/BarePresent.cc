// The baseline for the shown window's CPU: a bare SDL2 program that presents a 720×1280 frame
// exactly as the game does and nothing else. "software" (the default): the frame is a surface
// in the game's pixel format shown through the window's own framebuffer (SDL's GPU-texture
// framebuffer off). At one to one it is written into that framebuffer once, as the game draws
// straight into it and writes only what changed, and each frame only updates the window; at
// another size it is scaled into it every frame, as the game's is. "accelerated": one
// streaming texture drawn by SDL's accelerated renderer.
// Prints its frames and the CPU its loop used (its start-up left out, as the game's is).
// Usage: idlerpg-bare-present SECONDS [FPS] [software|accelerated]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace {
constexpr int kW = 720, kH = 1280;

SDL_Rect Letterbox(int w, int h) {
    const float k = std::min(static_cast<float>(w) / kW, static_cast<float>(h) / kH);
    const int bw = std::max(1, static_cast<int>(std::lround(kW * k)));
    const int bh = std::max(1, static_cast<int>(std::lround(kH * k)));
    return {(w - bw) / 2, (h - bh) / 2, bw, bh};
}

double ProcessCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// The window surface the frame was last written into at one to one, and its size.
struct Written {
    SDL_Surface* screen = nullptr;
    int w = 0, h = 0;
};

void PresentSurface(SDL_Window* w, SDL_Surface* frame, Written& written) {
    SDL_Surface* screen = SDL_GetWindowSurface(w);
    if (!screen) return;
    SDL_Rect box = Letterbox(screen->w, screen->h);
    if (box.w == kW && box.h == kH) {
        // The window's pixels keep the frame until the window makes a new surface (a resize).
        if (screen != written.screen || screen->w != written.w || screen->h != written.h)
            SDL_BlitSurface(frame, nullptr, screen, &box);
        written = {screen, screen->w, screen->h};
    } else if (frame->format->format == screen->format->format)
        SDL_SoftStretchLinear(frame, nullptr, screen, &box);
    else
        SDL_BlitScaled(frame, nullptr, screen, &box);
    SDL_UpdateWindowSurfaceRects(w, &box, 1);
}
}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
    const double fps = argc > 2 ? std::atof(argv[2]) : 60;
    const bool accelerated = argc > 3 && std::strcmp(argv[3], "accelerated") == 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect usable{0, 0, kW, kH};
    SDL_GetDisplayUsableBounds(0, &usable);
    const float scale = std::min(
        {1.f, (usable.h - 40) / static_cast<float>(kH), usable.w / static_cast<float>(kW)});
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(180, static_cast<int>(kW * scale)),
                                     std::max(320, static_cast<int>(kH * scale)),
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = nullptr;
    SDL_Texture* t = nullptr;
    if (w && accelerated) {
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
        if (r)
            t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    }
    if (!w || !frame || (accelerated && !t) || (!accelerated && !SDL_GetWindowSurface(w))) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    auto* px = static_cast<Uint32*>(frame->pixels);
    for (int i = 0; i < kW * kH; ++i) px[i] = 0x203040 + (i % kW) * 0x10101 / 8;
    if (t) SDL_UpdateTexture(t, nullptr, frame->pixels, frame->pitch);
    using clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1 / fps));
    const auto end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                        std::chrono::duration<double>(seconds));
    long frames = 0;
    Written written;
    const double cpu0 = ProcessCpu();
    for (auto next = clock::now(); clock::now() < end; ++frames) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        if (r) {
            int ow = kW, oh = kH;
            SDL_GetRendererOutputSize(r, &ow, &oh);
            const SDL_Rect box = Letterbox(ow, oh);
            SDL_RenderClear(r);
            SDL_RenderCopy(r, t, nullptr, &box);
            SDL_RenderPresent(r);
        } else {
            PresentSurface(w, frame, written);
        }
        next = std::max(next + period, clock::now());
        std::this_thread::sleep_until(next);
    }
    std::printf("frames %ld\nloop_cpu_seconds %.6f\n", frames, ProcessCpu() - cpu0);
    if (t) SDL_DestroyTexture(t);
    if (r) SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
