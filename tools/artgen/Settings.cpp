// The settings, gift-code and reset panels: the copy plate, the gift box and the warning sign.
#include "tools/artgen/Frames.h"
#include "tools/artgen/Registry.h"

namespace artgen {
namespace {

// A dark inset plate with a thin gold edge: a line the player taps to copy or to open a page.
Picture Plate() {
    Canvas c(96, 64);
    c.Fill(Box(1, 1, 94, 62, 14), Solid(kInk));
    c.Fill(Box(3, 3, 90, 58, 12), VGrad(Hex(0x1A1422), Hex(0x2A2034), 3, 61));
    c.Fill(Ring(Box(4, 4, 88, 56, 11), 1.5f), VGrad(kGold, kGoldDark, 0, 64), 0.9f);
    c.Fill(Box(10, 8, 76, 10, 5), Solid(Hex(0xFFFFFF, 0.05f)));
    return {c, 22};
}

// A red gift box tied with gold.
Picture Gift() {
    Canvas c(96, 96);
    const C red = Hex(0xB8322C);
    c.Fill(Box(14, 42, 68, 46, 6), Solid(kInk));
    c.Fill(Box(17, 44, 62, 41, 4), VGrad(Shade(red, 1.2f), Shade(red, 0.7f), 44, 85));
    c.Fill(Box(10, 30, 76, 16, 5), Solid(kInk));
    c.Fill(Box(12, 32, 72, 12, 4), VGrad(Shade(red, 1.35f), red, 32, 44));
    c.Fill(Box(43, 30, 10, 58, 2), VGrad(kGold, kGoldDark, 30, 88));
    for (const float dx : {-1.f, 1.f})
        c.Fill(Ring(Circle({48 + dx * 13, 22}, 10), 4),
               VGrad(Shade(kGold, 1.2f), kGoldDark, 10, 34));
    c.Fill(Circle({48, 28}, 6), Radial(Shade(kGold, 1.3f), kGoldDark, {46, 26}, 7));
    return {c, 0};
}

// A warning sign: an amber triangle with an exclamation mark.
Picture Warn() {
    Canvas c(96, 96);
    c.Fill(Poly({{48, 6}, {92, 86}, {4, 86}}), Solid(kInk));
    c.Fill(Poly({{48, 14}, {84, 80}, {12, 80}}), VGrad(Hex(0xF5C542), Hex(0xC77B1A), 14, 80));
    c.Fill(Box(44, 34, 8, 28, 4), Solid(kInk));
    c.Fill(Circle({48, 70}, 4.5f), Solid(kInk));
    return {c, 0};
}

const Registrar kSettings([] {
    Add("Textures/settings/plate", Plate);
    Add("Textures/settings/gift", Gift);
    Add("Textures/settings/warn", Warn);
});

}  // namespace
}  // namespace artgen
