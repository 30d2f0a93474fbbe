// Equipment and bag: the selection glow of item cells, empty bag slots, the arrows of the
// forging and composition areas and the "stronger roll" hint.
#include "tools/artgen/Registry.h"

namespace artgen {
namespace {

// A gold glow around a cell, hollow so the cell shows through.
Picture SelectFrame() {
    Canvas c(96, 96);
    c.Fill(Ring(Box(3, 3, 90, 90, 14), 6.f), Solid(Hex(0xFFD860, 0.35f)));
    c.Fill(Ring(Box(5, 5, 86, 86, 12), 3.f), VGrad(Hex(0xFFF2B0), Hex(0xE2A43A), 0, 96));
    for (P p : {P{7, 7}, P{89, 7}, P{7, 89}, P{89, 89}})
        c.Fill(Circle(p, 4.5f), Radial(kWhite, kGold, p, 5));
    return {c, 20};
}

// An empty slot: a dark inset with a faint rim.
Picture EmptySlot() {
    Canvas c(96, 96);
    c.Fill(Box(2, 2, 92, 92, 12), Solid(kInk));
    c.Fill(Box(5, 5, 86, 86, 10), VGrad(Hex(0x0E0A12), Hex(0x221A28), 5, 91));
    c.Fill(Ring(Box(5, 5, 86, 86, 10), 1.5f), Solid(Hex(0x5A4A60)), 0.8f);
    return {c, 18};
}

// A gold arrow pointing right: what a raise or a composition gives.
Picture Arrow() {
    Canvas c(96, 64);
    const auto shape = Poly({{6, 24}, {54, 24}, {54, 8}, {90, 32}, {54, 56}, {54, 40}, {6, 40}});
    c.Fill(Ring(shape, 2.f), Solid(kInk));
    c.Fill(shape, VGrad(Hex(0xFFE8A0), kGoldDark, 8, 56));
    c.Fill(Poly({{10, 26}, {54, 26}, {54, 30}, {10, 30}}), Solid(kWhite), 0.35f);
    return {c, 0};
}

// A green arrow up: the pending roll is stronger than the applied one.
Picture UpArrow() {
    Canvas c(48, 48);
    const auto shape = Poly({{24, 3}, {45, 26}, {32, 26}, {32, 45}, {16, 45}, {16, 26}, {3, 26}});
    c.Fill(Ring(shape, 2.f), Solid(kInk));
    c.Fill(shape, VGrad(Hex(0x9CFF9C), Hex(0x1E9A3A), 3, 45));
    c.Fill(Poly({{24, 8}, {38, 24}, {30, 24}}), Solid(kWhite), 0.3f);
    return {c, 0};
}

}  // namespace

const Registrar kEquip([] {
    Add("Textures/equip/select", [] { return SelectFrame(); });
    Add("Textures/equip/slot", [] { return EmptySlot(); });
    Add("Textures/equip/arrow", [] { return Arrow(); });
    Add("Textures/equip/up", [] { return UpArrow(); });
});

}  // namespace artgen
