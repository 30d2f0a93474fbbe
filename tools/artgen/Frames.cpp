// Frames every panel uses: panel backgrounds, buttons, bars, dots and the dialog backdrop.
#include "tools/artgen/Frames.h"

#include "tools/artgen/Registry.h"

namespace artgen {

// A framed panel: dark body, thin dark edge, gold trim, corner studs.
Picture Panel(int size, int border, C body, C trim) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    // Each layer is inset further than the one before it, so what stays uncovered of the earlier
    // layer forms the edge. The order of the fills therefore matters.
    c.Fill(Box(1, 1, s - 2, s - 2, 12), Solid(kInk));
    c.Fill(Box(4, 4, s - 8, s - 8, 10), VGrad(Shade(body, 1.25f), Shade(body, 0.8f), 4, s - 4));
    c.Fill(Ring(Box(7, 7, s - 14, s - 14, 8), 2.5f), VGrad(trim, Shade(trim, 0.6f), 0, s));
    c.Fill(Ring(Box(12, 12, s - 24, s - 24, 5), 1.f), Solid(Shade(trim, 0.55f)), 0.8f);
    // The studs are diamonds reaching 6 pixels around points 10 pixels from the edges. They span 4
    // to 16 pixels and so stay within the borders of 24 and 36 registered below.
    for (P p : {P{10, 10}, P{s - 10, 10}, P{10, s - 10}, P{s - 10, s - 10}})
        c.Fill(Poly({{p.x, p.y - 6}, {p.x + 6, p.y}, {p.x, p.y + 6}, {p.x - 6, p.y}}),
               Radial(Shade(trim, 1.3f), trim, p, 6));
    return {c, border};
}

// All the coloured tones derive from base: lighter at the top, darker at the bottom, lightest on
// the rim. A new button needs just one colour.
Picture ButtonPic(C base) {
    Canvas c(64, 64);
    c.Fill(Box(1, 2, 62, 61, 14), Solid(kInk));
    c.Fill(Box(3, 3, 58, 57, 12), VGrad(Shade(base, 1.3f), Shade(base, 0.72f), 3, 60));
    c.Fill(Box(7, 6, 50, 20, 8), Solid(Hex(0xFFFFFF, 0.22f)));
    c.Fill(Ring(Box(3, 3, 58, 57, 12), 1.5f), Solid(Shade(base, 1.55f)), 0.6f);
    return {c, 20};
}

// A track ignores base, which is why bar_bg passes an empty colour. The fill's body uses the same
// box as the track's inner groove, so a fill laid over a track of equal size leaves its dark rim
// visible.
Picture Bar(C base, bool track) {
    Canvas c(48, 24);
    if (track) {
        c.Fill(Box(0, 0, 48, 24, 11), Solid(kInk));
        c.Fill(Box(2, 2, 44, 20, 9), VGrad(Hex(0x0B080E), Hex(0x2A2230), 2, 22));
    } else {
        c.Fill(Box(2, 2, 44, 20, 9), VGrad(Shade(base, 1.35f), Shade(base, 0.7f), 2, 22));
        c.Fill(Box(5, 4, 38, 6, 3), Solid(Hex(0xFFFFFF, 0.3f)));
    }
    return {c, 11};
}

Picture Dot(C base, float r) {
    // The side is the diameter plus 4, cut to a whole number: a radius of 9 gives 22 pixels. The
    // dark rim, one pixel wider than the dot, then still has a pixel of room on each side.
    const int n = static_cast<int>(r * 2 + 4);
    Canvas c(n, n);
    const P m{n / 2.f, n / 2.f};
    c.Fill(Circle(m, r + 1), Solid(kInk));
    c.Fill(Circle(m, r),
           Radial(Shade(base, 1.5f), Shade(base, 0.8f), {m.x - r / 3, m.y - r / 3}, r * 1.5f));
    return {c, 0};
}

namespace {

Picture Backdrop() {
    Canvas c(16, 64);
    c.Fill(Box(0, 0, 16, 64, 0), VGrad(Hex(0x2A1F33), Hex(0x120D18), 0, 64));
    return {c, 0};
}

const Registrar kFrames([] {
    Add("Textures/bg3", [] { return Panel(96, 24, Hex(0x2C2433), Hex(0x9C7E52)); });
    Add("Textures/panel", [] { return Panel(128, 36, Hex(0x2A2030), kGold); });
    const std::pair<const char*, unsigned> buttons[] = {
        {"btn_yellow", 0xD9A640}, {"btn_gray", 0x6B6470},  {"btn_red", 0xB8383B},
        {"btn_blue", 0x3C78B8},   {"btn_green", 0x4C9A48}, {"ribbon", 0x7A2A30}};
    // The colour is captured by value, so the recipe does not depend on the loop's variables when
    // it runs. Capturing a name from a structured binding needs C++20.
    for (auto [name, colour] : buttons)
        Add(std::string("Textures/") + name, [colour] { return ButtonPic(Hex(colour)); });
    Add("Textures/bar_bg", [] { return Bar({}, true); });
    Add("Textures/bar_red", [] { return Bar(Hex(0xD83A3A), false); });
    Add("Textures/bar_green", [] { return Bar(Hex(0x4CC05A), false); });
    Add("Textures/bar_exp", [] { return Bar(Hex(0xE8B83A), false); });
    Add("Textures/reddot", [] { return Dot(Hex(0xE8302C), 9); });
    Add("Textures/red_point", [] { return Dot(Hex(0xFF6060), 9); });
    Add("Textures/round", [] { return Dot(Hex(0xFFFFFF), 30); });
    Add("Textures/backdrop", [] { return Backdrop(); });
});

}  // namespace
}  // namespace artgen
