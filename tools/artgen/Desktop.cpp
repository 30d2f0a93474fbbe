// The desktop's own pictures: the window's icon and the keyboard's focus ring.
#include "tools/artgen/Frames.h"
#include "tools/artgen/Registry.h"

namespace artgen {
namespace {

// The icon: a gold seal on a night-blue disc, a demon-slaying sword across it.
Picture Icon() {
    Canvas c(256, 256);
    c.Fill(Circle({128, 128}, 124), Solid(kInk));
    c.Fill(Circle({128, 128}, 116), Radial(Hex(0x35476E), Hex(0x141A2E), {110, 96}, 140));
    c.Fill(Ring(Circle({128, 128}, 108), 5), VGrad(Shade(kGold, 1.2f), kGoldDark, 20, 236));
    // The blade, point up, with its guard and grip.
    c.Fill(Poly({{128, 30}, {144, 62}, {140, 176}, {116, 176}, {112, 62}}), Solid(kInk));
    c.Fill(Poly({{128, 38}, {138, 64}, {134, 172}, {122, 172}, {118, 64}}),
           VGrad(Hex(0xF4F1EA), Hex(0x9AA6B8), 38, 172));
    c.Fill(Box(124, 60, 8, 108, 3), Solid(Hex(0xFFFFFF, 0.35f)));
    c.Fill(Box(84, 172, 88, 18, 8), Solid(kInk));
    c.Fill(Box(87, 175, 82, 12, 6), VGrad(Shade(kGold, 1.25f), kGoldDark, 175, 187));
    c.Fill(Box(118, 188, 20, 36, 5), VGrad(Hex(0x8E2A22), Hex(0x4A1410), 188, 224));
    c.Fill(Circle({128, 228}, 10), Radial(Shade(kGold, 1.3f), kGoldDark, {125, 225}, 11));
    // A wisp of the demon's fire beside the blade.
    c.Fill(Circle({74, 98}, 20), Radial(Hex(0xFF9A3C), Hex(0xC0301C, 0), {70, 94}, 22), 0.9f);
    c.Fill(Circle({182, 108}, 14), Radial(Hex(0x8CE0FF), Hex(0x2C6CC0, 0), {180, 104}, 16), 0.9f);
    return {c, 0};
}

// The keyboard's focus: a bright gold frame, open in the middle, drawn around a button.
Picture FocusRing() {
    Canvas c(48, 48);
    c.Fill(Ring(Box(2, 2, 44, 44, 12), 3.5f), Solid(kInk), 0.8f);
    c.Fill(Ring(Box(3.5f, 3.5f, 41, 41, 11), 2.2f), Solid(Hex(0xFFE27A)));
    return {c, 16};
}

const Registrar kDesktop([] {
    Add("Textures/app_icon", Icon);
    Add("Textures/focus_ring", FocusRing);
});

}  // namespace
}  // namespace artgen
