// Title banners: each title a ribbon of its own colour with its own emblem in a medallion at the
// left, its name lettered beside it, and pips for its rank within its family (chapters 1..6,
// riches 1..3, full equipment 1..3) studding the lower edge under the name.
#include <cmath>
#include <memory>
#include <string>

#include "growth/TitleNames.h"
#include "tools/artgen/Lettering.h"
#include "tools/artgen/Registry.h"

namespace artgen {
namespace {

constexpr float kCx = 54, kCy = 36;  // the medallion's centre
constexpr float kNameX = 150;        // the name's centre, right of the medallion
constexpr int kNamePx = 28;          // big enough to read when the row shows it at 150×45

// A shape given around the medallion's centre, turned by deg degrees.
std::vector<P> At(std::vector<P> v, float deg = 0) {
    const float a = deg * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    for (P& p : v) p = {kCx + p.x * c - p.y * s, kCy + p.x * s + p.y * c};
    return v;
}
Sdf Around(std::vector<P> v, float deg = 0) {
    return Poly(At(std::move(v), deg));
}
Sdf Dot(float x, float y, float r) {
    return Circle({kCx + x, kCy + y}, r);
}
Sdf Rect(float x, float y, float w, float h, float r = 1) {
    return Box(kCx + x, kCy + y, w, h, r);
}
Sdf Star(int points, float outer, float inner) {
    std::vector<P> v;
    for (int k = 0; k < points * 2; ++k) {
        const float a = -1.5708f + k * 3.14159265f / points;
        const float r = k % 2 ? inner : outer;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return Around(v);
}

const C kSteel = Hex(0xE8ECF2);
const C kSteelDark = Hex(0x8C96A4);
Paint Metal() {
    return VGrad(kSteel, kSteelDark, kCy - 22, kCy + 22);
}
Paint Golden() {
    return VGrad(Hex(0xFFF0B8), Hex(0xC8952E), kCy - 20, kCy + 20);
}

void Sword(Canvas& c, float deg) {
    c.Fill(Around({{0, -23}, {3.5f, -17}, {3.5f, 7}, {-3.5f, 7}, {-3.5f, -17}}, deg), Metal());
    c.Fill(Around({{-10, 7}, {10, 7}, {10, 11}, {-10, 11}}, deg), Golden());
    c.Fill(Around({{-2, 11}, {2, 11}, {2, 19}, {-2, 19}}, deg), Solid(Hex(0x6A3A1E)));
    const P pommel = At({{0, 21.5f}}, deg)[0];
    c.Fill(Circle(pommel, 3), Golden());
}

// One emblem per title.
void Emblem(Canvas& c, int id) {
    switch (id) {
        case 1001:  // the first blade
            Sword(c, 0);
            break;
        case 1002:  // crossed blades
            Sword(c, -38);
            Sword(c, 38);
            break;
        case 1003:  // a shield with a cross
            c.Fill(Around({{-15, -18}, {15, -18}, {15, 1}, {0, 20}, {-15, 1}}), Solid(kInk));
            c.Fill(Around({{-13, -16}, {13, -16}, {13, 0}, {0, 17}, {-13, 0}}), Metal());
            c.Fill(Rect(-2.5f, -14, 5, 28, 1), Solid(Hex(0x2F8F5A)));
            c.Fill(Rect(-11, -6, 22, 5, 1), Solid(Hex(0x2F8F5A)));
            break;
        case 1004:  // a crescent moon and a star
            c.Fill(Minus(Dot(-2, 0, 18), Dot(6, -5, 15)), Golden());
            c.Fill(Around({{11, -2}, {13, 4}, {19, 6}, {13, 8}, {11, 14}, {9, 8}, {3, 6}, {9, 4}}),
                   Solid(kWhite));
            break;
        case 1005: {  // a flame
            const Sdf outer = Union(Dot(0, 7, 12), Around({{-11.5f, 4}, {-2, -23}, {11.5f, 4}}));
            const Sdf inner = Union(Dot(0, 10, 7), Around({{-6.5f, 8}, {1, -11}, {6.5f, 8}}));
            c.Fill(outer, VGrad(Hex(0xFFB040), Hex(0xE0402A), kCy - 22, kCy + 18));
            c.Fill(inner, VGrad(Hex(0xFFFFE0), Hex(0xFFD040), kCy - 10, kCy + 16));
            break;
        }
        case 1006:  // a crown
            c.Fill(
                Around({{-19, 12}, {-19, -8}, {-9.5f, 1}, {0, -15}, {9.5f, 1}, {19, -8}, {19, 12}}),
                Golden());
            c.Fill(Rect(-19, 8, 38, 5, 1), Solid(Hex(0xA8741E)));
            for (float x : {-19.f, 0.f, 19.f}) c.Fill(Dot(x, x == 0 ? -16 : -9, 3.2f), Golden());
            c.Fill(Dot(0, 3, 3.5f), Solid(Hex(0xD8303A)));
            break;
        case 2001:  // a cut diamond
            c.Fill(Around({{-19, -6}, {-11, -16}, {11, -16}, {19, -6}, {0, 19}}),
                   VGrad(Hex(0xE8FCFF), Hex(0x3AB8D8), kCy - 16, kCy + 19));
            c.Fill(Around({{-19, -6}, {19, -6}, {19, -4.5f}, {-19, -4.5f}}), Solid(Hex(0x2A7FA0)));
            c.Fill(Around({{-6, -16}, {6, -16}, {0, -6}}), Solid(Hex(0xFFFFFF, 0.85f)));
            c.Fill(Around({{-1, -5}, {1, -5}, {1, 16}, {-1, 16}}), Solid(Hex(0x2A7FA0, 0.7f)));
            break;
        case 2002:  // a copper coin with a square hole
            c.Fill(Minus(Dot(0, 0, 19), Rect(-5.5f, -5.5f, 11, 11, 1)), Golden());
            c.Fill(Ring(Dot(0, 0, 15), 1.6f), Solid(Hex(0xA8741E)));
            break;
        case 2003:  // a treasure chest
            c.Fill(Rect(-20, -17, 40, 18, 9), VGrad(Hex(0xD08848), Hex(0x8A4A22), kCy - 17, kCy));
            c.Fill(Rect(-20, -2, 40, 19, 2),
                   VGrad(Hex(0xA85E30), Hex(0x60301A), kCy - 2, kCy + 17));
            c.Fill(Rect(-20, -3, 40, 3.5f, 0.5f), Golden());
            c.Fill(Rect(-5, -7, 10, 12, 2), Golden());
            c.Fill(Rect(-1.2f, -3, 2.4f, 5, 0.5f), Solid(kInk));
            break;
        case 3001:  // a forge hammer
            c.Fill(Around({{-2.5f, -6}, {2.5f, -6}, {2.5f, 21}, {-2.5f, 21}}, 35),
                   Solid(Hex(0x7A4A22)));
            c.Fill(Around({{-15, -19}, {15, -19}, {15, -7}, {-15, -7}}, 35), Metal());
            c.Fill(Dot(13, 12, 3), Solid(Hex(0xFFD040)));
            c.Fill(Dot(17, 6, 2), Solid(Hex(0xFFB040)));
            break;
        case 3002:  // rising chevrons
            for (int k = 0; k < 3; ++k) {
                const float y = 13 - k * 12.f;
                c.Fill(
                    Around({{-17, y}, {0, y - 11}, {17, y}, {17, y + 5}, {0, y - 6}, {-17, y + 5}}),
                    k == 2 ? Golden() : Metal());
            }
            break;
        case 3003:  // the red star of the highest quality
            c.Fill(Star(8, 21, 9), VGrad(Hex(0xFF8A7A), Hex(0xC81E28), kCy - 21, kCy + 21));
            c.Fill(Star(8, 10, 4.5f), Solid(Hex(0xFFE0A0)));
            break;
        default:
            c.Fill(Star(5, 18, 8), Golden());
    }
}

struct Style {
    int id;
    unsigned colour;
    int rank;
};

// Twelve colours apart: chapters from dark bronze to gold, riches cyan, copper and magenta, full
// equipment red, green and the black of the highest quality.
constexpr Style kStyles[] = {
    {1001, 0x5A3E2C, 1}, {1002, 0x6E7E90, 2}, {1003, 0x2F8A56, 3}, {1004, 0x2E58B0, 4},
    {1005, 0x7A3CB6, 5}, {1006, 0xC09020, 6}, {2001, 0x1E8FA4, 1}, {2002, 0xC8602A, 2},
    {2003, 0xA8306E, 3}, {3001, 0xB02E2E, 1}, {3002, 0x5E8E22, 2}, {3003, 0x3A2A3C, 3},
};

Style StyleOf(int id) {
    for (const Style& s : kStyles)
        if (s.id == id) return s;
    return {id, 0x6B6470, 0};
}

Picture TitleBanner(int id) {
    Canvas c(240, 72);
    const Style st = StyleOf(id);
    const C base = Hex(st.colour);
    // Tails, body, gold edge.
    c.Fill(Poly({{2, 18}, {34, 18}, {34, 62}, {2, 62}, {14, 40}}), Solid(Shade(base, 0.5f)));
    c.Fill(Poly({{238, 18}, {206, 18}, {206, 62}, {238, 62}, {226, 40}}), Solid(Shade(base, 0.5f)));
    c.Fill(Box(20, 12, 200, 50, 10), Solid(kInk));
    c.Fill(Box(23, 15, 194, 44, 8), VGrad(Shade(base, 1.45f), Shade(base, 0.65f), 15, 59));
    c.Fill(Ring(Box(27, 19, 186, 36, 6), 1.5f), Solid(kGold));
    // The name: cream on a dark outline, so it reads on every ribbon colour.
    const auto name = std::make_shared<const Mask>(TextMask(std::string(TitleNameOf(id)), kNamePx));
    c.Fill(Lettering(name, {kNameX, kCy}, 2.5f), Solid(kInk));
    c.Fill(Lettering(name, {kNameX, kCy}), VGrad(Hex(0xFFFBEA), Hex(0xF2D488), 22, 50));
    // Rank pips along the lower edge, centred under the name.
    for (int i = 0; i < st.rank; ++i) {
        const float x = kNameX + (i - (st.rank - 1) / 2.f) * 13, y = 57;
        c.Fill(Poly({{x, y - 4.5f}, {x + 4, y}, {x, y + 4.5f}, {x - 4, y}}), Solid(kInk));
        c.Fill(Poly({{x, y - 3.5f}, {x + 3, y}, {x, y + 3.5f}, {x - 3, y}}),
               Radial(Hex(0xFFF4C0), kGold, {x, y}, 4));
    }
    // The medallion over the body, then its emblem.
    c.Fill(Circle({kCx, kCy}, 32), Solid(kInk));
    c.Fill(Circle({kCx, kCy}, 30),
           Radial(Shade(base, 1.1f), Shade(base, 0.45f), {kCx - 6, kCy - 8}, 38));
    c.Fill(Ring(Circle({kCx, kCy}, 28.5f), 2.5f), VGrad(Hex(0xFFF0B8), kGoldDark, 6, 66));
    Emblem(c, id);
    return {c, 0};
}

const Registrar kTitles([] {
    Add("Textures/title/1", [] { return TitleBanner(1001); });  // the layouts' placeholder
    for (int family = 1; family <= 3; ++family)
        for (int rank = 1; rank <= (family == 1 ? 6 : 3); ++rank) {
            const int id = family * 1000 + rank;
            Add("Textures/title/" + std::to_string(id), [id] { return TitleBanner(id); });
        }
});

}  // namespace
}  // namespace artgen
