// The HUD: light shapes its layouts tint, the hero's portrait and the button glyphs.
#include "tools/artgen/Registry.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

// The lower end of the glyphs' gradient. It stands ahead of kHud because objects in one source
// file are initialised in order of definition, and it must be ready before the registration there
// runs.
const C kShadeW = Hex(0xC8C8C8);

// The dark disc is 4 pixels larger in radius than the body, which leaves a rim around it. The gold
// rings come last, so the body does not cover them.
Picture RoundButton() {
    Canvas c(96, 96);
    c.Fill(Circle({48, 48}, 46), Solid(kInk), 0.9f);
    c.Fill(Circle({48, 48}, 42), Radial(Hex(0x3A2E48), Hex(0x1A1422), {40, 36}, 52));
    c.Fill(Ring(Circle({48, 48}, 42), 3.5f), VGrad(Hex(0xF3D27A), kGoldDark, 4, 92));
    c.Fill(Ring(Circle({48, 48}, 36), 1), Solid(kGoldDark), 0.6f);
    return {c, 0};
}

// The returned border of 22 is larger than the outer corner's inset and radius together, 1 + 14,
// so the rounded corners lie wholly inside it.
Picture BottomButton() {
    Canvas c(96, 96);
    c.Fill(Box(1, 1, 94, 94, 14), Solid(kInk));
    c.Fill(Box(4, 4, 88, 88, 12), VGrad(Hex(0x4A3A58), Hex(0x221A2C), 4, 92));
    c.Fill(Ring(Box(5, 5, 86, 86, 11), 2.5f), VGrad(Hex(0xE2BE6A), kGoldDark, 0, 96));
    c.Fill(Box(10, 8, 76, 26, 9), Solid(Hex(0xFFFFFF, 0.08f)));
    return {c, 22};
}

// Square corners and full-width boxes leave nothing at the sides that stretching could distort.
// The gold line covers rows 59 to 61 and the dark one rows 62 and 63, both painted over the
// gradient.
Picture TopBar() {
    Canvas c(32, 64);
    c.Fill(Box(0, 0, 32, 64, 0), VGrad(Hex(0x2A2034), Hex(0x140F1A), 0, 60));
    c.Fill(Box(0, 59, 32, 3, 0), Solid(kGoldDark));
    c.Fill(Box(0, 62, 32, 2, 0), Solid(kInk));
    return {c, 0};
}

// Plain white, so a tint alone decides the colour. The border of 23 takes in the corner radius of
// 22 and leaves 2 of the 48 rows between the top and bottom borders.
Picture TipsBack() {
    Canvas c(96, 48);
    c.Fill(Box(0, 0, 96, 48, 22), Solid(kWhite), 0.85f);
    c.Fill(Ring(Box(2, 2, 92, 44, 20), 1.5f), Solid(kWhite));
    return {c, 23};
}

// Has the size and border of Bar in Frames.cpp, but in white and grey for tinting. Its body is
// inset by 1 pixel instead of 2.
Picture BarFill() {
    Canvas c(48, 24);
    c.Fill(Box(1, 1, 46, 22, 10), VGrad(kWhite, Hex(0x9A9A9A), 1, 23));
    c.Fill(Box(4, 3, 40, 6, 3), Solid(kWhite), 0.6f);
    return {c, 11};
}

// The hero's portrait: a monkey face under a golden circlet.
Picture Portrait() {
    Canvas c(128, 128);
    c.Fill(Box(2, 2, 124, 124, 18), Solid(kInk));
    c.Fill(Box(5, 5, 118, 118, 16), Radial(Hex(0x5A3A6A), Hex(0x1E1626), {64, 50}, 90));
    const C fur = Hex(0x9A5A2A), face = Hex(0xE8C08A);
    // The ears go first: the head circle painted later reaches left to x = 26 and right to x =
    // 102, the centres of the ears, and hides their inner parts.
    c.Fill(Circle({26, 66}, 14), Solid(fur));
    c.Fill(Circle({102, 66}, 14), Solid(fur));
    c.Fill(Circle({26, 66}, 8), Solid(face));
    c.Fill(Circle({102, 66}, 8), Solid(face));
    c.Fill(Circle({64, 66}, 38), Radial(Shade(fur, 1.3f), Shade(fur, 0.8f), {56, 52}, 44));
    // The two patches overlap between x = 60 and 68. Joined as one shape, they are filled in a
    // single pass.
    c.Fill(Union(Circle({52, 70}, 16), Circle({76, 70}, 16)), Solid(face));
    c.Fill(Circle({64, 86}, 17), Solid(face));
    c.Fill(Circle({53, 66}, 5), Solid(kInk));
    c.Fill(Circle({75, 66}, 5), Solid(kInk));
    c.Fill(Circle({54.5f, 64.5f}, 1.8f), Solid(kWhite));
    c.Fill(Circle({76.5f, 64.5f}, 1.8f), Solid(kWhite));
    c.Fill(Ring(Circle({64, 84}, 9), 2), Solid(Hex(0x6A3A1A)));
    c.Fill(Box(30, 36, 68, 8, 4), VGrad(Hex(0xFFE08A), kGoldDark, 36, 44));
    c.Fill(Circle({64, 40}, 5), Radial(Hex(0xFF7A6A), Hex(0xA01818), {62, 38}, 6));
    c.Fill(Ring(Box(5, 5, 118, 118, 16), 3), VGrad(kGold, kGoldDark, 0, 128));
    return {c, 0};
}

// Picks a drawing by its exact name. A name that matches no branch gives a blank 1 by 1 picture
// and no error, so a name added to the list in kHud needs a branch here too.
Picture Glyph(const std::string& which) {
    Canvas c(80, 80);
    // The gradient runs over canvas rows 8 to 72, not over each shape, so separate parts of a
    // glyph share the same light at the same height.
    const Paint w = VGrad(kWhite, kShadeW, 8, 72);
    if (which == "moreBtn") {
        for (float x : {22.f, 40.f, 58.f}) c.Fill(Circle({x, 40}, 7), w);
    } else if (which == "descBtn") {  // an open book
        c.Fill(Poly({{10, 22}, {38, 26}, {38, 64}, {10, 60}}), w);
        c.Fill(Poly({{42, 26}, {70, 22}, {70, 60}, {42, 64}}), w);
        for (float y : {34.f, 42.f, 50.f}) {
            // Details inside the glyphs are neutral greys, which stay darker than the body without
            // bringing in a hue of their own.
            c.Fill(Box(15, y, 18, 2, 1), Solid(Hex(0x808080)));
            c.Fill(Box(47, y, 18, 2, 1), Solid(Hex(0x808080)));
        }
    } else if (which == "cheatBtn") {  // a lightning bolt
        c.Fill(Poly({{46, 8}, {20, 44}, {38, 44}, {32, 72}, {60, 34}, {42, 34}}), w);
    } else if (which == "qqBtn") {  // a speech bubble
        // The tail starts at row 50, above the bubble's lower edge at row 54, so the union leaves
        // no gap between them.
        c.Fill(Union(Box(10, 14, 60, 40, 14), Poly({{22, 50}, {36, 50}, {18, 68}})), w);
        for (float x : {26.f, 40.f, 54.f}) c.Fill(Circle({x, 34}, 4), Solid(Hex(0x707070)));
    } else if (which == "settingBtn") {  // a gear
        Sdf gear = Circle({40, 40}, 22);
        // Eight teeth, an eighth of a turn (0.785398 radians) apart, the first at (64, 40). Each
        // pass wraps the shape so far in a new union. The teeth reach 24 + 7 = 31 pixels from the
        // centre, 9 beyond the wheel.
        for (int k = 0; k < 8; ++k) {
            const float a = k * 0.785398f;
            const float cx = 40 + 24 * std::cos(a), cy = 40 + 24 * std::sin(a);
            gear = Union(gear, Circle({cx, cy}, 7));
        }
        // The hole is subtracted from the shape, not painted over it, so the background shows
        // through. It is cut after the teeth are joined, and one fill covers the whole gear.
        c.Fill(Minus(gear, Circle({40, 40}, 10)), w);
    } else if (which == "buffBtn") {  // double arrows up: more experience
        for (float y : {14.f, 36.f})
            c.Fill(Poly({{40, y},
                         {66, y + 22},
                         {54, y + 22},
                         {40, y + 10},
                         {26, y + 22},
                         {14, y + 22}}),
                   w);
        c.Fill(Box(34, 58, 12, 12, 3), w);
    } else if (which == "lotteryBtn") {  // a treasure chest
        // The lid is a rounded box cut off from row 36 down, which gives it a flat lower edge
        // exactly where the chest's body starts.
        c.Fill(Minus(Box(12, 18, 56, 24, 12), Box(0, 36, 80, 44, 0)), w);
        c.Fill(Box(12, 36, 56, 30, 4), w);
        c.Fill(Box(12, 36, 56, 4, 0), Solid(Hex(0x808080)));
        c.Fill(Box(35, 40, 10, 12, 3), Solid(Hex(0x909090)));
    } else if (which == "btn1") {  // the hero
        c.Fill(Circle({40, 26}, 14), w);
        // The shoulders are the top of a large circle centred on the canvas's lower edge. The cut
        // begins at row 72 and runs past the last row, so nothing of the circle remains below it.
        c.Fill(Minus(Circle({40, 80}, 32), Box(0, 72, 80, 10, 0)), w);
    } else if (which == "btn2") {  // a bag
        c.Fill(Ring(Circle({40, 22}, 10), 5), w);
        c.Fill(Union(Circle({40, 50}, 24), Box(22, 24, 36, 14, 6)), w);
        c.Fill(Box(26, 32, 28, 4, 2), Solid(Hex(0x909090)));
    } else if (which == "btn3") {  // a shield
        c.Fill(Poly({{40, 8}, {68, 18}, {64, 48}, {40, 72}, {16, 48}, {12, 18}}), w);
        // Covers the right half of the shield in a darker grey, which reads as a fold down the
        // middle.
        c.Fill(Poly({{40, 18}, {58, 25}, {55, 46}, {40, 62}}), Solid(Hex(0xA0A0A0)));
    } else if (which == "btn4") {  // a banner on a pole
        c.Fill(Box(16, 8, 6, 66, 3), w);
        c.Fill(Poly({{22, 12}, {66, 18}, {56, 32}, {66, 46}, {22, 42}}), w);
    } else if (which == "btn5") {  // a target
        c.Fill(Ring(Circle({40, 40}, 28), 7), w);
        c.Fill(Circle({40, 40}, 9), w);
    } else if (which == "btn6") {  // a paw
        c.Fill(Union(Circle({40, 52}, 16), Box(24, 46, 32, 22, 10)), w);
        for (P p : {P{20, 34}, P{32, 20}, P{48, 20}, P{60, 34}}) c.Fill(Circle(p, 8), w);
    } else {
        return {Canvas(1, 1), 0};
    }
    return {c, 0};
}

const Registrar kHud([] {
    Add("Textures/btn_round", [] { return RoundButton(); });
    Add("Textures/btn_bottom", [] { return BottomButton(); });
    Add("Textures/top_bar", [] { return TopBar(); });
    Add("Textures/tips_bg", [] { return TipsBack(); });
    Add("Textures/bar_fg", [] { return BarFill(); });
    Add("Textures/head", [] { return Portrait(); });
    // The init-capture gives each recipe its own std::string, which Glyph takes by reference while
    // drawing. These names must match the branches in Glyph letter for letter.
    for (const char* g : {"moreBtn", "descBtn", "cheatBtn", "qqBtn", "settingBtn", "buffBtn",
                          "lotteryBtn", "btn1", "btn2", "btn3", "btn4", "btn5", "btn6"})
        Add(std::string("Textures/icon_") + g, [g = std::string(g)] { return Glyph(g); });
});

}  // namespace
}  // namespace artgen
