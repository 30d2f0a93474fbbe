// The baseline for start-up time: a bare SDL2 + SDL2_ttf program that opens a window as the
// game does, loads the same font face, draws one line and presents one frame the game's way
// (the window's own framebuffer, SDL's GPU-texture framebuffer off), then quits.
// Usage: idlerpg-bare-window [FONT [FACE]]
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* font =
        argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    const int face = argc > 2 ? std::atoi(argv[2]) : 2;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Rect usable{0, 0, 720, 1280};
    SDL_GetDisplayUsableBounds(0, &usable);
    const float scale = std::min({1.f, (usable.h - 40) / 1280.f, usable.w / 720.f});
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(180, static_cast<int>(720 * scale)),
                                     std::max(320, static_cast<int>(1280 * scale)),
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* screen = w ? SDL_GetWindowSurface(w) : nullptr;
    TTF_Font* f = TTF_OpenFontIndex(font, 30, face);
    if (!screen || !f) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, "提示", SDL_Color{255, 255, 255, 255});
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 6, 5, 8));
    SDL_Rect dst{10, 10, s->w, s->h};
    SDL_BlitSurface(s, nullptr, screen, &dst);
    SDL_UpdateWindowSurface(w);
    SDL_FreeSurface(s);
    TTF_CloseFont(f);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
