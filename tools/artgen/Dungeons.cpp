// Daily dungeons, their result screen and the targets: row plates, the experience orb, the done
// stamp, the video mark and the target icons.
#include "tools/artgen/Registry.h"

#include <cmath>

namespace artgen {
namespace {

// A list row: a dark plate with a thin gold rule, wide enough to nine-slice.
Picture RowPlate() {
    Canvas c(96, 96);
    c.Fill(Box(1, 1, 94, 94, 12), Solid(kInk));
    c.Fill(Box(3, 3, 90, 90, 10), VGrad(Hex(0x3A2C40), Hex(0x1E1724), 3, 93));
    c.Fill(Ring(Box(3, 3, 90, 90, 10), 1.5f), VGrad(kGold, kGoldDark, 0, 96), 0.8f);
    c.Fill(Box(12, 6, 72, 3, 1.5f), Solid(Hex(0xFFFFFF, 0.12f)));
    return {c, 24};
}

// A glowing green orb with a rising star: experience.
Picture ExpOrb() {
    Canvas c(96, 96);
    c.Fill(Circle({48, 48}, 44), Radial(Hex(0x9CFF7A, 0.6f), Hex(0x9CFF7A, 0), {48, 48}, 44));
    c.Fill(Circle({48, 50}, 30), Solid(kInk));
    c.Fill(Circle({48, 50}, 28), Radial(Hex(0xD8FFB0), Hex(0x2E8A2A), {40, 40}, 34));
    std::vector<P> star;
    for (int k = 0; k < 10; ++k) {
        const float a = -1.5708f + k * 0.6283f;
        const float r = k % 2 ? 7.f : 17.f;
        star.push_back({48 + r * std::cos(a), 50 + r * std::sin(a)});
    }
    c.Fill(Poly(star), VGrad(Hex(0xFFFBE0), Hex(0xF3C84A), 33, 67));
    c.Fill(Circle({38, 38}, 6), Solid(Hex(0xFFFFFF, 0.55f)));
    return {c, 0};
}

// A red seal ring: the marker of a day's attempts used up.
Picture Stamp() {
    Canvas c(140, 90);
    const C red = Hex(0xC8402E);
    c.Fill(Box(6, 8, 128, 74, 30), Solid(Hex(0x2A0E0E, 0.55f)));
    c.Fill(Ring(Box(6, 8, 128, 74, 30), 4.f), Solid(red));
    c.Fill(Ring(Box(14, 15, 112, 60, 24), 1.5f), Solid(red), 0.8f);
    return {c, 0};
}

// A play mark on a light disc: the button plays a rewarded video.
Picture VideoMark() {
    Canvas c(48, 48);
    c.Fill(Circle({24, 24}, 22), Solid(kInk));
    c.Fill(Circle({24, 24}, 20), VGrad(Hex(0xFFF4D0), Hex(0xE0B050), 4, 44));
    c.Fill(Poly({{18, 13}, {35, 24}, {18, 35}}), Solid(Hex(0x7A2A30)));
    return {c, 0};
}

// Target 0, the chapter challenge: two crossed blades over a red glow.
Picture Swords() {
    Canvas c(96, 96);
    c.Fill(Circle({48, 48}, 40), Radial(Hex(0xE0483A, 0.7f), Hex(0xE0483A, 0), {48, 48}, 40));
    const C steel = Hex(0xDCE4EC);
    for (int s : {-1, 1}) {
        const float cx = 48, cy = 48;
        auto at = [&](float along, float across) {
            // along the blade from hilt to tip, tilted 45 degrees either way
            return P{cx + s * (along - across) * 0.7071f, cy - (along + across) * 0.7071f};
        };
        c.Fill(Poly({at(-30, -4), at(30, -4), at(36, 0), at(30, 4), at(-30, 4)}),
               VGrad(Hex(0xFFFFFF), steel, 10, 80));
        c.Fill(Poly({at(-22, -12), at(-18, -12), at(-18, 12), at(-22, 12)}),
               VGrad(kGold, kGoldDark, 40, 90));
        c.Fill(Circle(at(-34, 0), 5), Radial(Hex(0xFFF0B0), kGoldDark, at(-35, -1), 6));
    }
    return {c, 0};
}

// Target 4, washes: a swirl of three blue streams.
Picture Swirl() {
    Canvas c(96, 96);
    c.Fill(Circle({48, 48}, 40), Radial(Hex(0x6AC8FF, 0.55f), Hex(0x6AC8FF, 0), {48, 48}, 40));
    for (int k = 0; k < 3; ++k) {
        const float a = k * 2.0944f;
        std::vector<P> arm;
        for (int i = 0; i <= 8; ++i) {
            const float t = i / 8.f, r = 6 + 26 * t, b = a + t * 2.4f;
            arm.push_back({48 + r * std::cos(b), 48 + r * std::sin(b)});
        }
        for (int i = 8; i >= 0; --i) {
            const float t = i / 8.f, r = 6 + 26 * t, b = a + t * 2.4f + 0.5f * (1 - t) + 0.18f;
            arm.push_back({48 + r * std::cos(b), 48 + r * std::sin(b)});
        }
        c.Fill(Poly(arm), VGrad(Hex(0xE8FAFF), Hex(0x3C8AD8), 14, 82));
    }
    c.Fill(Circle({48, 48}, 7), Radial(Hex(0xFFFFFF), Hex(0x6AC8FF), {46, 46}, 8));
    return {c, 0};
}

// Target 5, the hero's level: a gold arrow rising out of a ring.
Picture LevelUp() {
    Canvas c(96, 96);
    c.Fill(Circle({48, 48}, 40), Radial(Hex(0xF3D27A, 0.6f), Hex(0xF3D27A, 0), {48, 48}, 40));
    c.Fill(Ring(Circle({48, 58}, 26), 5), VGrad(kGold, kGoldDark, 30, 86));
    c.Fill(Poly({{48, 10}, {74, 40}, {58, 40}, {58, 74}, {38, 74}, {38, 40}, {22, 40}}),
           Solid(kInk));
    c.Fill(Poly({{48, 14}, {70, 38}, {55, 38}, {55, 71}, {41, 71}, {41, 38}, {26, 38}}),
           VGrad(Hex(0xFFF6C8), Hex(0xE0A030), 14, 71));
    return {c, 0};
}

const Registrar kDungeons([] {
    Add("Textures/act/row", [] { return RowPlate(); });
    Add("Textures/act/exp", [] { return ExpOrb(); });
    Add("Textures/act/stamp", [] { return Stamp(); });
    Add("Textures/act/video", [] { return VideoMark(); });
    Add("Textures/target/0", [] { return Swords(); });
    Add("Textures/target/4", [] { return Swirl(); });
    Add("Textures/target/5", [] { return LevelUp(); });
});

}  // namespace
}  // namespace artgen
