// Items: quality frames of item cells, equipment and goods icons, coins.
#include "tools/artgen/Registry.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

// An item cell framed in its quality colour.
Picture QualityFrame(C q) {
    Canvas c(96, 96);
    c.Fill(Box(1, 1, 94, 94, 12), Solid(kInk));
    // The quality colour tints just the middle, at 0.42 of its strength, and gives way to a fixed
    // dark tone. Cells of different quality thus differ mainly by their frames.
    c.Fill(Box(4, 4, 88, 88, 10), Radial(Shade(q, 0.42f), Hex(0x1A1520), {48, 40}, 64));
    c.Fill(Ring(Box(5, 5, 86, 86, 10), 4.f), VGrad(Shade(q, 1.35f), Shade(q, 0.75f), 0, 96));
    c.Fill(Ring(Box(10, 10, 76, 76, 6), 1.f), Solid(Shade(q, 0.9f)), 0.5f);
    for (P p : {P{8, 8}, P{88, 8}, P{8, 88}, P{88, 88}})
        c.Fill(Circle(p, 3.5f), Solid(Shade(q, 1.5f)));
    return {c, 18};
}

// Call this before drawing the item, or the glow veils it. The position is fixed for the 96 pixel
// icons. The outer colour has zero alpha, so the glow fades out towards radius 40 and shows no
// hard rim.
void Glow(Canvas& c, C color) {
    c.Fill(Circle({48, 48}, 40), Radial(Shade(color, 1.f), Hex(0, 0), {48, 48}, 40), 0.35f);
}

// Slots 1 to 5 have their own cases, and any other value draws boots. The registration below
// passes 1 to 6, so boots are slot 6. Within a case, later parts lie on top of earlier ones.
Picture EquipIcon(int slot) {
    Canvas c(96, 96);
    const C steel = Hex(0xC9D2DC), steelDark = Hex(0x6C7784), leather = Hex(0x7A4A2A);
    const C cloth = Hex(0x8C2E3A);
    Glow(c, Hex(0xF3D27A));
    switch (slot) {
        case 1:  // weapon: a sword
            c.Fill(Poly({{70, 14}, {80, 16}, {40, 60}, {34, 56}}),
                   VGrad(Hex(0xFFFFFF), steel, 10, 60));
            // A thin sliver along one edge of the blade, from the tip to near the guard, gives it
            // a shaded side.
            c.Fill(Poly({{80, 16}, {82, 18}, {40, 60}}), Solid(steelDark));
            // The guard is painted over the lower end of the blade, then the grip and the pommel
            // follow, each covering the joint with the part before it.
            c.Fill(Poly({{24, 52}, {30, 46}, {50, 66}, {44, 72}}), VGrad(kGold, kGoldDark, 46, 72));
            c.Fill(Poly({{30, 62}, {36, 66}, {22, 80}, {16, 74}}), Solid(leather));
            c.Fill(Circle({16, 80}, 6), Radial(Hex(0xFFF0B0), kGoldDark, {14, 78}, 7));
            break;
        case 2:  // helmet
            // The dome is a circle cut off from row 56 down. The gold band that follows spans rows
            // 52 to 62 and so covers the cut edge.
            c.Fill(Minus(Circle({48, 52}, 30), Box(0, 56, 96, 40, 0)),
                   VGrad(Hex(0xFFFFFF), steelDark, 20, 56));
            c.Fill(Box(14, 52, 68, 10, 4), VGrad(kGold, kGoldDark, 52, 62));
            c.Fill(Box(44, 56, 8, 22, 3), Solid(steel));
            c.Fill(Poly({{48, 10}, {56, 24}, {40, 24}}), Solid(cloth));
            c.Fill(Box(22, 62, 14, 16, 5), Solid(steelDark));
            c.Fill(Box(60, 62, 14, 16, 5), Solid(steelDark));
            break;
        case 3:  // clothes: a chest piece
            c.Fill(Poly({{26, 18},
                         {40, 24},
                         {56, 24},
                         {70, 18},
                         {84, 34},
                         {72, 44},
                         {70, 80},
                         {26, 80},
                         {24, 44},
                         {12, 34}}),
                   VGrad(Shade(cloth, 1.3f), Shade(cloth, 0.7f), 18, 80));
            c.Fill(Box(44, 26, 8, 54, 2), VGrad(kGold, kGoldDark, 26, 80));
            c.Fill(Box(26, 62, 44, 6, 2), Solid(leather));
            break;
        case 4:  // trousers
            // One outline makes both legs: the point at (48, 40) is the notch between them, and
            // the hems lie at row 82.
            c.Fill(Poly({{26, 16}, {70, 16}, {76, 82}, {56, 82}, {48, 40}, {40, 82}, {20, 82}}),
                   VGrad(Hex(0x4C5A7A), Hex(0x252C40), 16, 82));
            c.Fill(Box(24, 16, 48, 9, 3), Solid(leather));
            c.Fill(Box(44, 17, 8, 7, 2), Solid(kGold));
            break;
        case 5:  // bracers
            c.Fill(Poly({{30, 20}, {62, 14}, {70, 64}, {38, 72}}), VGrad(steel, steelDark, 14, 72));
            // The cuff and the strap repeat the slant of the main plate, falling 6 pixels from
            // right to left over about 30, so the three pieces look like one turned object.
            c.Fill(Poly({{36, 60}, {70, 54}, {74, 70}, {40, 78}}), VGrad(kGold, kGoldDark, 54, 78));
            c.Fill(Poly({{32, 30}, {62, 24}, {63, 30}, {33, 36}}), Solid(leather));
            break;
        default:  // boots
            c.Fill(Poly({{30, 14}, {56, 14}, {58, 58}, {82, 66}, {84, 82}, {24, 82}, {28, 50}}),
                   VGrad(Hex(0x8A5A34), Hex(0x3E2616), 14, 82));
            c.Fill(Box(28, 14, 30, 8, 3), Solid(kGold));
            c.Fill(Box(22, 78, 64, 6, 2), Solid(kInk));
            break;
    }
    return {c, 0};
}

// The kind is the number in the icon's file name. Kinds without a case of their own get the green
// flame; among the registered ones that is 6000.
Picture GoodsIcon(int kind) {
    Canvas c(96, 96);
    switch (kind) {
        case 2000: {  // strengthening stone: a blue crystal
            Glow(c, Hex(0x6FC8FF));
            const std::vector<P> hexagon{{48, 10}, {76, 30}, {72, 70},
                                         {48, 88}, {24, 70}, {20, 30}};
            c.Fill(Poly(hexagon), VGrad(Hex(0x9FE4FF), Hex(0x1F5FA8), 10, 88));
            // The facets are translucent, so the gradient beneath still shows through: a light one
            // for the top and a dark one for the lower right. They share the corner (48, 44),
            // where the crystal's edges seem to meet.
            c.Fill(Poly({{48, 10}, {76, 30}, {48, 44}, {20, 30}}), Solid(Hex(0xDFF6FF, 0.55f)));
            c.Fill(Poly({{48, 44}, {72, 70}, {48, 88}}), Solid(Hex(0x0F3A70, 0.45f)));
            break;
        }
        case 3000:  // advancement pill
            Glow(c, Hex(0xFF9A40));
            c.Fill(Circle({48, 50}, 28), Radial(Hex(0xFFD27A), Hex(0xB8361C), {40, 40}, 34));
            c.Fill(Circle({39, 40}, 8), Solid(Hex(0xFFFFFF, 0.55f)));
            c.Fill(Ring(Circle({48, 50}, 28), 2), Solid(kGoldDark));
            break;
        case 4000:  // quality stone: a violet gem
            Glow(c, Hex(0xD58BFF));
            c.Fill(Poly({{48, 10}, {80, 40}, {48, 88}, {16, 40}}),
                   VGrad(Hex(0xF0C8FF), Hex(0x6A1E9A), 10, 88));
            // The same facet method as for the crystal, with the edges meeting at (48, 50).
            c.Fill(Poly({{16, 40}, {80, 40}, {48, 50}}), Solid(Hex(0xFFFFFF, 0.35f)));
            c.Fill(Poly({{48, 50}, {80, 40}, {48, 88}}), Solid(Hex(0x3A0A5A, 0.4f)));
            break;
        default:  // pet essence: a green spirit flame
            Glow(c, Hex(0x7CFF9A));
            c.Fill(Poly({{48, 8},
                         {62, 34},
                         {74, 54},
                         {70, 76},
                         {48, 88},
                         {26, 76},
                         {22, 54},
                         {36, 40}}),
                   VGrad(Hex(0xD8FFD0), Hex(0x1E8A4A), 8, 88));
            // The core's colour fades to zero alpha at radius 14, just outside the circle of 13,
            // so it melts into the flame.
            c.Fill(Circle({48, 66}, 13), Radial(Hex(0xFFFFFF), Hex(0x8AF0A0, 0), {48, 66}, 14));
            break;
    }
    return {c, 0};
}

// One recipe for both currencies on the same 64 pixel canvas, so the two pictures are
// interchangeable in a layout.
Picture Coin(bool diamond) {
    Canvas c(64, 64);
    if (diamond) {
        c.Fill(Poly({{14, 22}, {24, 10}, {40, 10}, {50, 22}, {32, 54}}),
               VGrad(Hex(0xC8F4FF), Hex(0x2A8AD8), 10, 54));
        c.Fill(Poly({{14, 22}, {50, 22}, {32, 28}}), Solid(Hex(0xFFFFFF, 0.5f)));
    } else {
        // The gradient's centre sits 6 pixels up and left of the coin's own, which places the
        // highlight off the middle and makes the disc look rounded.
        c.Fill(Circle({32, 32}, 24), Radial(Hex(0xFFF0A0), Hex(0xB07A20), {26, 26}, 30));
        c.Fill(Ring(Circle({32, 32}, 17), 2), Solid(Hex(0x8A5A14)));
        c.Fill(Box(27, 27, 10, 10, 1), Solid(Hex(0x8A5A14)));
    }
    return {c, 0};
}

const Registrar kItems([] {
    // Static, so the recipes can read the table without capturing it, and it outlives this
    // function. Qualities count from 1 and the table from 0: color3 takes entry 2, 0xB35CE0.
    static const unsigned quality[5] = {0x3FBF4F, 0x3FA7E0, 0xB35CE0, 0xE8B83A, 0xE0483A};
    for (int q = 1; q <= 5; ++q)
        Add("Textures/color" + std::to_string(q),
            [q] { return QualityFrame(Hex(quality[q - 1])); });
    // Equipment icons are numbered 1000 plus the slot, so slot 4 becomes icon/1004. The goods
    // below share the folder, and their numbers start at 2000, clear of this range.
    for (int slot = 1; slot <= 6; ++slot)
        Add("Textures/icon/" + std::to_string(1000 + slot), [slot] { return EquipIcon(slot); });
    for (int kind : {2000, 3000, 4000, 6000})
        Add("Textures/icon/" + std::to_string(kind), [kind] { return GoodsIcon(kind); });
    Add("Textures/coin", [] { return Coin(false); });
    Add("Textures/diamond", [] { return Coin(true); });
});

}  // namespace
}  // namespace artgen
