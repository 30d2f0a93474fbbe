// The baseline for start-up time: a bare SDL2 program that opens a window like the game's,
// loads the same font, draws one line of text and presents one frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

int main(int argc, char** argv) {
    const char* font =
        argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                     960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r =
        w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
          : nullptr;
    if (w && !r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    TTF_Font* f = TTF_OpenFontIndex(font, 30, 2);
    if (!r || !f) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, "提示", SDL_Color{255, 255, 255, 255});
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_RenderClear(r);
    SDL_Rect dst{10, 10, s->w, s->h};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_RenderPresent(r);
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
    TTF_CloseFont(f);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
