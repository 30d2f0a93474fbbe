// The start screen's background.
#include "tools/artgen/Registry.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace artgen {
namespace {

// The start screen: a night over the demon mountains, drawn small and stretched smoothly.
Picture StartBackground() {
    Canvas c(180, 320);
    c.Fill(Box(0, 0, 180, 320, 0), VGrad(Hex(0x0C0A1C), Hex(0x3A2440), 0, 240));
    // Multiplying the index by a large odd constant wraps modulo 2^32 and scatters the stars, the
    // same way on each run. For i = 1, h is 2654435761, which gives x = 61, y = 79, radius 1.0 and
    // opacity 0.5.
    for (int i = 0; i < 60; ++i) {
        const std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
        const int x = static_cast<int>(h % 180), y = static_cast<int>((h >> 8) % 170);
        c.Fill(Circle({static_cast<float>(x), static_cast<float>(y)}, 0.6f + (h >> 20) % 3 * 0.2f),
               Solid(kWhite), 0.5f + ((h >> 12) % 5) * 0.1f, x - 3, y - 3, x + 4, y + 4);
    }
    // The glow fades to nothing at radius 34, the circle's own radius, so no rim shows. It goes
    // under the moon's disc.
    c.Fill(Circle({128, 72}, 34), Radial(Hex(0xFFE9B0, 0.35f), Hex(0xFFE9B0, 0), {128, 72}, 34), 1,
           92, 36, 164, 108);
    c.Fill(Circle({128, 72}, 18), Radial(Hex(0xFFF6D8), Hex(0xE8C878), {122, 66}, 22), 1, 108, 52,
           148, 92);
    // Painted after the stars, which reach down to y = 169, so the ridge hides those behind its
    // peaks.
    c.Fill(Poly({{0, 230},
                 {30, 170},
                 {52, 196},
                 {84, 140},
                 {118, 200},
                 {146, 168},
                 {180, 210},
                 {180, 320},
                 {0, 320}}),
           VGrad(Hex(0x4A3458), Hex(0x2A1E36), 140, 260), 1, 0, 138);
    // The haze lies over the far ridge and must come before the nearer one, which then stands out
    // against it.
    c.Fill(Box(0, 200, 180, 40, 0), VGrad(Hex(0x8A6A9A, 0), Hex(0x8A6A9A, 0.25f), 200, 240));
    c.Fill(Poly({{0, 260},
                 {22, 226},
                 {48, 248},
                 {76, 210},
                 {100, 236},
                 {126, 218},
                 {158, 250},
                 {180, 236},
                 {180, 320},
                 {0, 320}}),
           VGrad(Hex(0x2A1C34), Hex(0x150F1C), 210, 300), 1, 0, 208);
    // A temple on the far ridge, and the near ground.
    c.Fill(Poly({{76, 210}, {70, 216}, {82, 216}}), Solid(Hex(0x1A1222)), 1, 68, 208, 84, 218);
    // The walls start at 214, two pixels above the roof's base at 216, so no gap opens between
    // them.
    c.Fill(Box(72, 214, 8, 8, 0), Solid(Hex(0x1A1222)), 1, 70, 212, 82, 224);
    c.Fill(Poly({{0, 300}, {60, 286}, {120, 292}, {180, 282}, {180, 320}, {0, 320}}),
           Solid(Hex(0x0C0810)), 1, 0, 280);
    return {c, 0};
}

const Registrar kStartScreen([] { Add("Textures/create_bg", [] { return StartBackground(); }); });

}  // namespace
}  // namespace artgen
