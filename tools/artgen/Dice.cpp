// The dice: six faces and four tumbling frames.
#include "tools/artgen/Registry.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

// A non-negative action picks the tumbling drawing, and face is then ignored. Otherwise face must
// be 1 to 6, since it indexes the pip table and sets how many of its entries are read.
Picture Die(int face, int action) {
    Canvas c(96, 96);
    const C ivory = Hex(0xF4EBDD);
    if (action >= 0) {  // a tumbling die: tilted square with motion streaks
        // Actions 0 to 3 give 0.35, 0.75, 1.15 and 1.55 radians. A fifth step, 1.95, would be
        // about a quarter turn past the first and nearly repeat its outline.
        const float a = 0.35f + action * 0.4f;
        std::vector<P> sq;
        for (int k = 0; k < 4; ++k)
            sq.push_back(
                {48 + 34 * std::cos(a + k * 1.5708f), 48 + 34 * std::sin(a + k * 1.5708f)});
        for (int k = 0; k < 3; ++k)
            c.Fill(Box(4 + k * 4.f, 30 + k * 14.f, 20, 4, 2), Solid(Hex(0xFFFFFF, 0.4f)));
        c.Fill(Poly(sq), VGrad(ivory, Hex(0xB8AC9A), 14, 82));
        c.Fill(Circle({48 + 10 * std::cos(a), 48 + 10 * std::sin(a)}, 6), Solid(Hex(0xB82A2A)));
        c.Fill(Circle({48 - 10 * std::cos(a), 48 - 10 * std::sin(a)}, 6), Solid(Hex(0x2A2024)));
        return {c, 0};
    }
    c.Fill(Box(6, 6, 84, 84, 16), Solid(kInk));
    c.Fill(Box(8, 8, 80, 80, 14), VGrad(ivory, Hex(0xC9BDA8), 8, 88));
    // Offsets from the centre in steps of 22 pixels, so -1, 0 and 1 land on 26, 48 and 70. The
    // empty row 0 lets a face index its own row directly.
    static const int pips[7][6][2] = {{},
                                      {{0, 0}},
                                      {{-1, -1}, {1, 1}},
                                      {{-1, -1}, {0, 0}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
    const C pip = face == 1 || face == 4 ? Hex(0xC0282C) : Hex(0x2A2024);
    // The loop stops at face because the unused entries of a row are zero and would put extra pips
    // in the centre.
    for (int i = 0; i < face; ++i)
        c.Fill(Circle({48 + pips[face][i][0] * 22.f, 48 + pips[face][i][1] * 22.f},
                      face == 1 ? 12.f : 8.f),
               Radial(Shade(pip, 1.6f), pip, {44, 44}, 12));
    return {c, 0};
}

const Registrar kDice([] {
    for (int f = 1; f <= 6; ++f)
        Add("Textures/dice/dice_" + std::to_string(f), [f] { return Die(f, -1); });
    for (int a = 0; a <= 3; ++a)
        Add("Textures/dice/dice_action_" + std::to_string(a), [a] { return Die(0, a); });
});

}  // namespace
}  // namespace artgen
