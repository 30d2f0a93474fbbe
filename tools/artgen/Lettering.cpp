/*
 * Turns text into shapes the canvas can fill. TextMask renders a string with SDL_ttf and crops it
 * to a coverage mask; Lettering thickens such a mask, centres it on a point and wraps it as an
 * Sdf. Font work runs under one lock, while Lettering just reads its mask and needs none. Failures
 * to open a font or render text are thrown as std::runtime_error.
 */
#include "tools/artgen/Lettering.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>

namespace artgen {
namespace {

// The font the game draws its texts with by default (fonts-noto-cjk), in its bold weight.
constexpr const char* kFaces[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                  "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
constexpr int kFaceIndex = 2;  // the Simplified Chinese face of the collection

// FreeType is not safe across threads: pictures letter one at a time.
std::mutex& Lock() {
    // A local static is created on first use, and C++ guarantees that this happens once even when
    // several threads arrive together.
    static std::mutex m;
    return m;
}

// Call with Lock held, since checking for initialisation and then initialising are two separate
// steps. The bold face is tried first. The caller must close the font.
TTF_Font* Open(int px) {
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
    for (const char* path : kFaces)
        if (TTF_Font* f = TTF_OpenFontIndex(path, px, kFaceIndex)) return f;
    throw std::runtime_error(std::string("no CJK face: ") + TTF_GetError());
}

}  // namespace

// Zero outside the mask lets Lettering look past the edges without checking bounds.
float Mask::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return a[static_cast<std::size_t>(y) * w + x];
}

Mask TextMask(const std::string& utf8, int px) {
    std::lock_guard<std::mutex> hold(Lock());
    TTF_Font* font = Open(px);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!s) throw std::runtime_error(std::string("cannot set text: ") + TTF_GetError());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    if (!argb) throw std::runtime_error(SDL_GetError());
    // Tight to the ink: the font's line box has room above and below the glyphs.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    // The pitch counts bytes and may exceed the width times 4, so rows are stepped in bytes before
    // being read as 32-bit pixels. Alpha is the top byte.
    auto alpha = [&](int x, int y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        return static_cast<float>(row[x] >> 24) / 255.f;
    };
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if (alpha(x, y) > 0) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    Mask m;
    if (x1 >= x0) {
        m.w = x1 - x0 + 1, m.h = y1 - y0 + 1;
        m.a.resize(static_cast<std::size_t>(m.w) * m.h);
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                m.a[static_cast<std::size_t>(y) * m.w + x] = alpha(x0 + x, y0 + y);
    }
    SDL_FreeSurface(argb);
    // For text such as a single space x1 stays -1 and the mask stays empty. The surface is already
    // released at this point, so throwing does not leak it.
    if (m.w == 0) throw std::runtime_error("text without ink: " + utf8);
    return m;
}

Sdf Lettering(const std::shared_ptr<const Mask>& mask, P c, float grow) {
    // The grown coverage is worked out once; the shape looks pixels up in it.
    const int g = static_cast<int>(std::ceil(grow));
    auto cover = std::make_shared<Mask>();
    cover->w = mask->w + 2 * g, cover->h = mask->h + 2 * g;
    cover->a.assign(static_cast<std::size_t>(cover->w) * cover->h, 0);
    for (int y = 0; y < cover->h; ++y)
        for (int x = 0; x < cover->w; ++x) {
            float best = 0;
            for (int dy = -g; dy <= g; ++dy)
                for (int dx = -g; dx <= g; ++dx) {
                    const float d = std::hypot(float(dx), float(dy));
                    // With grow = 1.5, g is 2: neighbours up to 1.5 pixels away count in full, one
                    // at distance 2 counts half, and the corner at 2.83 is skipped. With grow = 0
                    // the mask is copied unchanged.
                    if (d >= grow + 1) continue;
                    const float fade = std::clamp(grow + 1 - d, 0.f, 1.f);
                    best = std::max(best, mask->At(x - g + dx, y - g + dy) * fade);
                }
            cover->a[static_cast<std::size_t>(y) * cover->w + x] = best;
        }
    // Rounding to whole pixels keeps the mask's grid in line with the canvas's, so glyph edges are
    // not shifted by a fraction.
    const float left = std::round(c.x - cover->w / 2.f), top = std::round(c.y - cover->h / 2.f);
    return [cover, left, top](P p) {
        // Coverage 1 gives -0.5, one half gives 0, and none gives 0.5. The result is no true
        // distance further out, so a wider outline has to come from grow.
        return 0.5f - cover->At(static_cast<int>(std::floor(p.x - left)),
                                static_cast<int>(std::floor(p.y - top)));
    };
}

}  // namespace artgen
