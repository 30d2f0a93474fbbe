// The pet for its panel: the white rabbit of the scene's model, sitting, in three looks by level
// band (see PetView::Sprite): a plain young rabbit, then with a peach blossom, a red scarf and a
// golden bell, then the jade rabbit on a cloud with a glowing mark and aura.
#include <cmath>
#include <string>

#include "tools/artgen/Registry.h"

namespace artgen {
namespace {

constexpr int kSize = 256;

// An ellipse, near enough to a distance for anti-aliasing at these sizes.
Sdf Ellipse(P c, float rx, float ry) {
    return [c, rx, ry](P p) {
        const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    };
}

// An ellipse turned by deg degrees about its centre.
Sdf Turned(P c, float rx, float ry, float deg) {
    const float a = deg * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
    const Sdf e = Ellipse({0, 0}, rx, ry);
    return [e, c, cs, sn](P p) {
        const float x = p.x - c.x, y = p.y - c.y;
        return e({x * cs + y * sn, -x * sn + y * cs});
    };
}

Sdf Grown(Sdf s, float by) {
    return [s, by](P p) { return s(p) - by; };
}

const C kFur = Hex(0xFAFAF6), kFurShade = Hex(0xCFCBD6), kPink = Hex(0xFF9EB5);

void Ear(Canvas& c, P at, float deg) {
    const Sdf ear = Turned(at, 15, 46, deg);
    c.Fill(Grown(ear, 3), Solid(kInk));
    c.Fill(ear, VGrad(kFur, kFurShade, at.y - 46, at.y + 46));
    c.Fill(Turned({at.x, at.y + 4}, 7, 34, deg), VGrad(Hex(0xFFC8D6), kPink, at.y - 30, at.y + 40));
}

void Eye(Canvas& c, P at) {
    c.Fill(Ellipse(at, 8, 10), Solid(Hex(0x201820)));
    c.Fill(Circle({at.x - 2.5f, at.y - 3.5f}, 3), Solid(kWhite));
    c.Fill(Circle({at.x + 2.5f, at.y + 3}, 1.4f), Solid(kWhite), 0.8f);
}

// The rabbit, its back at the picture's bottom; band 0, 1 or 2.
Picture Rabbit(int band) {
    Canvas c(kSize, kSize);
    const float ground = band == 2 ? 214 : 226;
    if (band == 2) {  // aura and cloud
        c.Fill(Circle({128, 132}, 120),
               Radial(Hex(0x9EF0CC, 0.9f), Hex(0x9EF0CC, 0), {128, 132}, 120));
        for (P p : {P{70, 226}, P{104, 234}, P{150, 234}, P{188, 226}, P{128, 222}})
            c.Fill(Circle(p, 24), Solid(Hex(0xE8F6FF)), 0.95f);
        c.Fill(Box(52, 226, 152, 18, 9), Solid(Hex(0xC8E4F4)));
    } else {
        c.Fill(Ellipse({128, ground + 4}, 78, 12), Solid(Hex(0x000000, 0.35f)));
    }
    // Ears behind the head; the older rabbit holds them higher.
    const float lift = band == 0 ? 0 : 6;
    Ear(c, {98, 62 - lift}, -14);
    Ear(c, {158, 62 - lift}, 16);
    // Body, tail, back paws.
    const Sdf body = Ellipse({128, ground - 52}, 66, 56);
    c.Fill(Grown(body, 3), Solid(kInk));
    c.Fill(body, Radial(kFur, kFurShade, {112, ground - 80}, 96));
    c.Fill(Circle({196, ground - 40}, 19), Solid(kInk));
    c.Fill(Circle({196, ground - 40}, 16), Radial(kWhite, kFurShade, {192, ground - 46}, 22));
    for (float x : {84.f, 172.f}) {
        const Sdf paw = Ellipse({x, ground - 10}, 30, 13);
        c.Fill(Grown(paw, 3), Solid(kInk));
        c.Fill(paw, VGrad(kFur, Hex(0xE0E0E0), ground - 23, ground + 3));
    }
    // Head.
    const Sdf head = Ellipse({128, 118}, 58, 50);
    c.Fill(Grown(head, 3), Solid(kInk));
    c.Fill(head, Radial(kWhite, kFurShade, {114, 100}, 84));
    Eye(c, {106, 114});
    Eye(c, {150, 114});
    c.Fill(Ellipse({92, 134}, 10, 6), Solid(kPink), 0.55f);
    c.Fill(Ellipse({164, 134}, 10, 6), Solid(kPink), 0.55f);
    c.Fill(Poly({{122, 130}, {134, 130}, {128, 137}}), Solid(Hex(0xE86A8A)));
    c.Fill(Ring(Circle({122, 140}, 6), 1.4f), Solid(Hex(0x5A3A40)), 1, 116, 140, 128, 150);
    c.Fill(Ring(Circle({134, 140}, 6), 1.4f), Solid(Hex(0x5A3A40)), 1, 128, 140, 140, 150);
    if (band >= 1) {  // a peach blossom behind the ear
        const P f{78, 58 - lift};
        for (int k = 0; k < 5; ++k) {
            const float a = -1.5708f + k * 1.2566f;
            c.Fill(Circle({f.x + 11 * std::cos(a), f.y + 11 * std::sin(a)}, 9), Solid(kInk));
        }
        for (int k = 0; k < 5; ++k) {
            const float a = -1.5708f + k * 1.2566f;
            c.Fill(Circle({f.x + 11 * std::cos(a), f.y + 11 * std::sin(a)}, 7.5f),
                   Radial(Hex(0xFFE4EC), Hex(0xF06A96), f, 20));
        }
        c.Fill(Circle(f, 4.5f), Solid(Hex(0xFFD040)));
    }
    if (band >= 1) {  // the red scarf and its bell
        c.Fill(Box(82, 158, 92, 18, 9), Solid(kInk));
        // Red on the young rabbit, jade on the jade rabbit.
        const C hi = band == 2 ? Hex(0x5AE0A0) : Hex(0xF04A4A);
        const C lo = band == 2 ? Hex(0x1E8A5A) : Hex(0xA81E28);
        c.Fill(Box(84, 160, 88, 14, 7), VGrad(hi, lo, 160, 174));
        c.Fill(Poly({{150, 170}, {170, 172}, {164, 198}, {150, 190}}), Solid(Mix(hi, lo, 0.6f)));
        c.Fill(Circle({128, 182}, 11), Solid(kInk));
        c.Fill(Circle({128, 182}, 9), Radial(Hex(0xFFF2B0), kGold, {125, 178}, 11));
        c.Fill(Box(122, 184, 12, 2, 1), Solid(kGoldDark));
    }
    // Front paws over the chest.
    for (float x : {108.f, 148.f}) {
        const Sdf paw = Ellipse({x, band == 2 ? 188.f : 200.f}, 14, 18);
        c.Fill(Grown(paw, 3), Solid(kInk));
        c.Fill(paw, VGrad(kFur, Hex(0xDCDCDC), 182, 218));
    }
    if (band == 2) {  // the jade mark on the brow, and sparkles
        c.Fill(Poly({{128, 76}, {136, 88}, {128, 100}, {120, 88}}), Solid(kInk));
        c.Fill(Poly({{128, 80}, {133, 88}, {128, 96}, {123, 88}}),
               VGrad(Hex(0xB8FFE0), Hex(0x2AB87A), 80, 96));
        for (P p : {P{40, 70}, P{220, 96}, P{30, 170}, P{226, 180}}) {
            c.Fill(Poly({{p.x, p.y - 10}, {p.x + 3, p.y}, {p.x, p.y + 10}, {p.x - 3, p.y}}),
                   Solid(Hex(0xFFFFFF)), 0.9f);
            c.Fill(Poly({{p.x - 10, p.y}, {p.x, p.y - 3}, {p.x + 10, p.y}, {p.x, p.y + 3}}),
                   Solid(Hex(0xFFFFFF)), 0.9f);
        }
    }
    return {c, 0};
}

const Registrar kPet([] {
    for (int band = 0; band < 3; ++band)
        Add("Textures/pet/" + std::to_string(band + 1), [band] { return Rabbit(band); });
});

}  // namespace
}  // namespace artgen
