#pragma once
// Screenshot checks under the software renderer: a panel is drawn when the regions of its
// widgets hold pictures or text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace screens {

inline std::unique_ptr<engine::sdl::Painter> MakePainter() {
    std::string error;
    auto p = engine::sdl::Painter::Create({}, error);
    EXPECT_TRUE(p) << error;
    return p;
}

inline Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// How many different colours a region holds: a blank region has one or two.
inline std::size_t Colours(SDL_Surface* s, SDL_Rect r) {
    std::set<Uint32> seen;
    for (int y = r.y; y < r.y + r.h; y += 2)
        for (int x = r.x; x < r.x + r.w; x += 2) seen.insert(PixelAt(s, x, y));
    return seen.size();
}

// Brightest channel sum in a region (text and frames are bright, backdrops dark).
inline int Brightest(SDL_Surface* s, SDL_Rect r) {
    int best = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Uint32 p = PixelAt(s, x, y);
            best = std::max(best, static_cast<int>((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)));
        }
    return best;
}

// Each widget's region holds a picture or text: many colours and something bright.
inline void ExpectDrawn(TestGame& t, SDL_Surface* s, const std::string& panel,
                        std::initializer_list<const char*> widgets) {
    for (const char* w : widgets) {
        SCOPED_TRACE(panel + "/" + w);
        engine::Node* n = t.Widget(panel, w);
        ASSERT_TRUE(n);
        const engine::Rect r = n->ScreenRect();
        const SDL_Rect box{int(r.x), int(r.y), int(r.w), int(r.h)};
        EXPECT_GT(Colours(s, box), 8u);
        EXPECT_GT(Brightest(s, box), 330);
    }
}

// Draws the frame and writes it as <name>.png into the render tests' picture folder (ShotDir:
// set IDLERPG_SHOT_DIR to keep them for a look).
inline SDL_Surface* Shoot(TestGame& t, engine::sdl::Painter& painter, const std::string& name) {
    painter.Draw(t.engine());
    std::string error;
    EXPECT_TRUE(painter.SavePng(ShotDir() + "/" + name + ".png", error)) << error;
    return painter.surface();
}

// Where a text puts ink: the bounds of the pixels that change when it is emptied (its baked
// shadow included). Empty (w = 0) when it draws nothing.
inline SDL_Rect TextInk(TestGame& t, engine::sdl::Painter& painter, engine::Text& text) {
    painter.Draw(t.engine());
    SDL_Surface* s = painter.surface();
    std::vector<Uint32> with;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) with.push_back(PixelAt(s, x, y));
    const std::string keep = text.text;
    text.text.clear();
    painter.Draw(t.engine());
    text.text = keep;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (with[static_cast<std::size_t>(y) * s->w + x] != PixelAt(s, x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The ink lies inside the box with at least `margin` pixels to spare on every side.
inline void ExpectInkInside(SDL_Rect ink, const engine::Rect& box, int margin) {
    ASSERT_GT(ink.w, 0) << "the text draws nothing";
    EXPECT_GE(ink.x, box.x + margin) << "left";
    EXPECT_GE(ink.y, box.y + margin) << "top";
    EXPECT_LE(ink.x + ink.w, box.x + box.w - margin) << "right";
    EXPECT_LE(ink.y + ink.h, box.y + box.h - margin) << "bottom";
}

}  // namespace screens
