// Title banners: a ribbon in the family's colour with a star per rank.
#include "tools/artgen/Registry.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

// A title banner: a ribbon in the family's colour with one star per rank.
Picture TitleBanner(int id) {
    Canvas c(240, 72);
    const int family = id / 1000, rank = id % 1000;
    const C base = family == 1 ? Hex(0xC8792E) : family == 2 ? Hex(0x8A48C8) : Hex(0xC23A3A);
    c.Fill(Poly({{4, 16}, {30, 16}, {30, 60}, {4, 60}, {16, 38}}), Solid(Shade(base, 0.55f)));
    c.Fill(Poly({{236, 16}, {210, 16}, {210, 60}, {236, 60}, {224, 38}}),
           Solid(Shade(base, 0.55f)));
    c.Fill(Box(22, 8, 196, 52, 10), Solid(kInk));
    c.Fill(Box(25, 11, 190, 46, 8), VGrad(Shade(base, 1.35f), Shade(base, 0.7f), 11, 57));
    c.Fill(Ring(Box(29, 15, 182, 38, 6), 1.5f), Solid(kGold));
    for (int i = 0; i < rank; ++i) {
        const float cx = 120 + (i - (rank - 1) / 2.f) * 26, cy = 34;
        std::vector<P> star;
        for (int k = 0; k < 10; ++k) {
            const float a = -1.5708f + k * 0.6283f;
            const float r = k % 2 ? 5.0f : 11.5f;
            star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        c.Fill(Poly(star), Radial(Hex(0xFFF4C0), kGold, {cx, cy}, 10));
    }
    return {c, 0};
}

const Registrar kTitles([] {
    Add("Textures/title/1", [] { return TitleBanner(1001); });
    for (int family = 1; family <= 3; ++family)
        for (int rank = 1; rank <= (family == 1 ? 6 : 3); ++rank) {
            const int id = family * 1000 + rank;
            Add("Textures/title/" + std::to_string(id), [id] { return TitleBanner(id); });
        }
});

}  // namespace
}  // namespace artgen
