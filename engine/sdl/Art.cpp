#include "engine/sdl/Art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace engine::sdl {
namespace {

struct P {
    float x, y;
};
struct C {
    float r, g, b, a = 1;
};
C Hex(unsigned v, float a = 1) {
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}
C Mix(C a, C b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
C Shade(C c, float k) {
    return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a};
}

using Sdf = std::function<float(P)>;
using Paint = std::function<C(P)>;

Sdf Circle(P c, float r) {
    return [=](P p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}
Sdf Box(float x, float y, float w, float h, float r) {
    return [=](P p) {
        const float qx = std::abs(p.x - (x + w / 2)) - w / 2 + r;
        const float qy = std::abs(p.y - (y + h / 2)) - h / 2 + r;
        return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) -
               r;
    };
}
Sdf Poly(std::vector<P> v) {
    return [v = std::move(v)](P p) {
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const P e{v[j].x - v[i].x, v[j].y - v[i].y};
            const P w{p.x - v[i].x, p.y - v[i].y};
            const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.f, 1.f);
            d = std::min(d, std::hypot(w.x - e.x * t, w.y - e.y * t));
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}
Sdf Ring(Sdf s, float width) {
    return [=](P p) { return std::abs(s(p)) - width / 2; };
}
Sdf Minus(Sdf a, Sdf b) {
    return [=](P p) { return std::max(a(p), -b(p)); };
}
Sdf Union(Sdf a, Sdf b) {
    return [=](P p) { return std::min(a(p), b(p)); };
}
Paint Solid(C c) {
    return [=](P) { return c; };
}
Paint VGrad(C top, C bottom, float y0, float y1) {
    return [=](P p) { return Mix(top, bottom, (p.y - y0) / (y1 - y0)); };
}
Paint Radial(C inner, C outer, P c, float r) {
    return [=](P p) { return Mix(inner, outer, std::hypot(p.x - c.x, p.y - c.y) / r); };
}

class Canvas {
  public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, C{0, 0, 0, 0}) {}
    int w() const { return w_; }
    int h() const { return h_; }
    // Paints where sdf < 0 (anti-aliased), within the box [x0, x1) × [y0, y1) when given.
    void Fill(const Sdf& sdf, const Paint& paint, float opacity = 1, int x0 = 0, int y0 = 0,
              int x1 = 1 << 20, int y1 = 1 << 20) {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
                const P p{x + 0.5f, y + 0.5f};
                const float cover = std::clamp(0.5f - sdf(p), 0.f, 1.f);
                if (cover <= 0) continue;
                C s = paint(p);
                s.a *= cover * opacity;
                C& d = px_[static_cast<std::size_t>(y) * w_ + x];
                const float a = s.a + d.a * (1 - s.a);
                if (a <= 0) continue;
                d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
                d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
                d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
                d.a = a;
            }
    }
    SDL_Surface* Surface() const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!s) return nullptr;
        for (int y = 0; y < h_; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w_; ++x) {
                const C& c = px_[static_cast<std::size_t>(y) * w_ + x];
                auto q = [](float v) {
                    return static_cast<Uint32>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
                };
                row[x] = q(c.a) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
            }
        }
        return s;
    }

  private:
    int w_, h_;
    std::vector<C> px_{};
};

const C kGold = Hex(0xE2BE6A);
const C kGoldDark = Hex(0x8A6426);
const C kInk = Hex(0x120E16);

// A framed panel: dark body, thin dark edge, gold trim, corner studs.
Picture Panel(int size, int border, C body, C trim) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    c.Fill(Box(1, 1, s - 2, s - 2, 12), Solid(kInk));
    c.Fill(Box(4, 4, s - 8, s - 8, 10), VGrad(Shade(body, 1.25f), Shade(body, 0.8f), 4, s - 4));
    c.Fill(Ring(Box(7, 7, s - 14, s - 14, 8), 2.5f), VGrad(trim, Shade(trim, 0.6f), 0, s));
    c.Fill(Ring(Box(12, 12, s - 24, s - 24, 5), 1.f), Solid(Shade(trim, 0.55f)), 0.8f);
    for (P p : {P{10, 10}, P{s - 10, 10}, P{10, s - 10}, P{s - 10, s - 10}})
        c.Fill(Poly({{p.x, p.y - 6}, {p.x + 6, p.y}, {p.x, p.y + 6}, {p.x - 6, p.y}}),
               Radial(Shade(trim, 1.3f), trim, p, 6));
    return {c.Surface(), border};
}

// An item cell framed in its quality colour.
Picture QualityFrame(C q) {
    Canvas c(96, 96);
    c.Fill(Box(1, 1, 94, 94, 12), Solid(kInk));
    c.Fill(Box(4, 4, 88, 88, 10), Radial(Shade(q, 0.42f), Hex(0x1A1520), {48, 40}, 64));
    c.Fill(Ring(Box(5, 5, 86, 86, 10), 4.f), VGrad(Shade(q, 1.35f), Shade(q, 0.75f), 0, 96));
    c.Fill(Ring(Box(10, 10, 76, 76, 6), 1.f), Solid(Shade(q, 0.9f)), 0.5f);
    for (P p : {P{8, 8}, P{88, 8}, P{8, 88}, P{88, 88}})
        c.Fill(Circle(p, 3.5f), Solid(Shade(q, 1.5f)));
    return {c.Surface(), 18};
}

Picture ButtonPic(C base) {
    Canvas c(64, 64);
    c.Fill(Box(1, 2, 62, 61, 14), Solid(kInk));
    c.Fill(Box(3, 3, 58, 57, 12), VGrad(Shade(base, 1.3f), Shade(base, 0.72f), 3, 60));
    c.Fill(Box(7, 6, 50, 20, 8), Solid(Hex(0xFFFFFF, 0.22f)));
    c.Fill(Ring(Box(3, 3, 58, 57, 12), 1.5f), Solid(Shade(base, 1.55f)), 0.6f);
    return {c.Surface(), 20};
}

Picture Bar(C base, bool track) {
    Canvas c(48, 24);
    if (track) {
        c.Fill(Box(0, 0, 48, 24, 11), Solid(kInk));
        c.Fill(Box(2, 2, 44, 20, 9), VGrad(Hex(0x0B080E), Hex(0x2A2230), 2, 22));
    } else {
        c.Fill(Box(2, 2, 44, 20, 9), VGrad(Shade(base, 1.35f), Shade(base, 0.7f), 2, 22));
        c.Fill(Box(5, 4, 38, 6, 3), Solid(Hex(0xFFFFFF, 0.3f)));
    }
    return {c.Surface(), 11};
}

Picture Dot(C base, float r) {
    const int n = static_cast<int>(r * 2 + 4);
    Canvas c(n, n);
    const P m{n / 2.f, n / 2.f};
    c.Fill(Circle(m, r + 1), Solid(kInk));
    c.Fill(Circle(m, r),
           Radial(Shade(base, 1.5f), Shade(base, 0.8f), {m.x - r / 3, m.y - r / 3}, r * 1.5f));
    return {c.Surface(), 0};
}

void Glow(Canvas& c, C color) {
    c.Fill(Circle({48, 48}, 40), Radial(Shade(color, 1.f), Hex(0, 0), {48, 48}, 40), 0.35f);
}

Picture EquipIcon(int slot) {
    Canvas c(96, 96);
    const C steel = Hex(0xC9D2DC), steelDark = Hex(0x6C7784), leather = Hex(0x7A4A2A);
    const C cloth = Hex(0x8C2E3A);
    Glow(c, Hex(0xF3D27A));
    switch (slot) {
        case 1:  // weapon: a sword
            c.Fill(Poly({{70, 14}, {80, 16}, {40, 60}, {34, 56}}),
                   VGrad(Hex(0xFFFFFF), steel, 10, 60));
            c.Fill(Poly({{80, 16}, {82, 18}, {40, 60}}), Solid(steelDark));
            c.Fill(Poly({{24, 52}, {30, 46}, {50, 66}, {44, 72}}), VGrad(kGold, kGoldDark, 46, 72));
            c.Fill(Poly({{30, 62}, {36, 66}, {22, 80}, {16, 74}}), Solid(leather));
            c.Fill(Circle({16, 80}, 6), Radial(Hex(0xFFF0B0), kGoldDark, {14, 78}, 7));
            break;
        case 2:  // helmet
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
            c.Fill(Poly({{26, 16}, {70, 16}, {76, 82}, {56, 82}, {48, 40}, {40, 82}, {20, 82}}),
                   VGrad(Hex(0x4C5A7A), Hex(0x252C40), 16, 82));
            c.Fill(Box(24, 16, 48, 9, 3), Solid(leather));
            c.Fill(Box(44, 17, 8, 7, 2), Solid(kGold));
            break;
        case 5:  // bracers
            c.Fill(Poly({{30, 20}, {62, 14}, {70, 64}, {38, 72}}), VGrad(steel, steelDark, 14, 72));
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
    return {c.Surface(), 0};
}

Picture GoodsIcon(int kind) {
    Canvas c(96, 96);
    switch (kind) {
        case 2000: {  // strengthening stone: a blue crystal
            Glow(c, Hex(0x6FC8FF));
            const std::vector<P> hexagon{{48, 10}, {76, 30}, {72, 70},
                                         {48, 88}, {24, 70}, {20, 30}};
            c.Fill(Poly(hexagon), VGrad(Hex(0x9FE4FF), Hex(0x1F5FA8), 10, 88));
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
            c.Fill(Circle({48, 66}, 13), Radial(Hex(0xFFFFFF), Hex(0x8AF0A0, 0), {48, 66}, 14));
            break;
    }
    return {c.Surface(), 0};
}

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
    return {c.Surface(), 0};
}

Picture Die(int face, int action) {
    Canvas c(96, 96);
    const C ivory = Hex(0xF4EBDD);
    if (action >= 0) {  // a tumbling die: tilted square with motion streaks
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
        return {c.Surface(), 0};
    }
    c.Fill(Box(6, 6, 84, 84, 16), Solid(kInk));
    c.Fill(Box(8, 8, 80, 80, 14), VGrad(ivory, Hex(0xC9BDA8), 8, 88));
    static const int pips[7][6][2] = {{},
                                      {{0, 0}},
                                      {{-1, -1}, {1, 1}},
                                      {{-1, -1}, {0, 0}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {0, 0}, {-1, 1}, {1, 1}},
                                      {{-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {1, 1}}};
    const C pip = face == 1 || face == 4 ? Hex(0xC0282C) : Hex(0x2A2024);
    for (int i = 0; i < face; ++i)
        c.Fill(Circle({48 + pips[face][i][0] * 22.f, 48 + pips[face][i][1] * 22.f},
                      face == 1 ? 12.f : 8.f),
               Radial(Shade(pip, 1.6f), pip, {44, 44}, 12));
    return {c.Surface(), 0};
}

Picture Coin(bool diamond) {
    Canvas c(64, 64);
    if (diamond) {
        c.Fill(Poly({{14, 22}, {24, 10}, {40, 10}, {50, 22}, {32, 54}}),
               VGrad(Hex(0xC8F4FF), Hex(0x2A8AD8), 10, 54));
        c.Fill(Poly({{14, 22}, {50, 22}, {32, 28}}), Solid(Hex(0xFFFFFF, 0.5f)));
    } else {
        c.Fill(Circle({32, 32}, 24), Radial(Hex(0xFFF0A0), Hex(0xB07A20), {26, 26}, 30));
        c.Fill(Ring(Circle({32, 32}, 17), 2), Solid(Hex(0x8A5A14)));
        c.Fill(Box(27, 27, 10, 10, 1), Solid(Hex(0x8A5A14)));
    }
    return {c.Surface(), 0};
}

Picture Backdrop() {
    Canvas c(16, 64);
    c.Fill(Box(0, 0, 16, 64, 0), VGrad(Hex(0x2A1F33), Hex(0x120D18), 0, 64));
    return {c.Surface(), 0};
}

// ---- HUD pieces: light shapes the layouts tint ----

const C kWhite = Hex(0xFFFFFF);
const C kShadeW = Hex(0xC8C8C8);

Picture RoundButton() {
    Canvas c(96, 96);
    c.Fill(Circle({48, 48}, 46), Solid(kInk), 0.9f);
    c.Fill(Circle({48, 48}, 42), Radial(Hex(0x3A2E48), Hex(0x1A1422), {40, 36}, 52));
    c.Fill(Ring(Circle({48, 48}, 42), 3.5f), VGrad(Hex(0xF3D27A), kGoldDark, 4, 92));
    c.Fill(Ring(Circle({48, 48}, 36), 1), Solid(kGoldDark), 0.6f);
    return {c.Surface(), 0};
}

Picture BottomButton() {
    Canvas c(96, 96);
    c.Fill(Box(1, 1, 94, 94, 14), Solid(kInk));
    c.Fill(Box(4, 4, 88, 88, 12), VGrad(Hex(0x4A3A58), Hex(0x221A2C), 4, 92));
    c.Fill(Ring(Box(5, 5, 86, 86, 11), 2.5f), VGrad(Hex(0xE2BE6A), kGoldDark, 0, 96));
    c.Fill(Box(10, 8, 76, 26, 9), Solid(Hex(0xFFFFFF, 0.08f)));
    return {c.Surface(), 22};
}

Picture TopBar() {
    Canvas c(32, 64);
    c.Fill(Box(0, 0, 32, 64, 0), VGrad(Hex(0x2A2034), Hex(0x140F1A), 0, 60));
    c.Fill(Box(0, 59, 32, 3, 0), Solid(kGoldDark));
    c.Fill(Box(0, 62, 32, 2, 0), Solid(kInk));
    return {c.Surface(), 0};
}

Picture TipsBack() {
    Canvas c(96, 48);
    c.Fill(Box(0, 0, 96, 48, 22), Solid(kWhite), 0.85f);
    c.Fill(Ring(Box(2, 2, 92, 44, 20), 1.5f), Solid(kWhite));
    return {c.Surface(), 23};
}

Picture BarFill() {
    Canvas c(48, 24);
    c.Fill(Box(1, 1, 46, 22, 10), VGrad(kWhite, Hex(0x9A9A9A), 1, 23));
    c.Fill(Box(4, 3, 40, 6, 3), Solid(kWhite), 0.6f);
    return {c.Surface(), 11};
}

// The hero's portrait: a monkey face under a golden circlet.
Picture Portrait() {
    Canvas c(128, 128);
    c.Fill(Box(2, 2, 124, 124, 18), Solid(kInk));
    c.Fill(Box(5, 5, 118, 118, 16), Radial(Hex(0x5A3A6A), Hex(0x1E1626), {64, 50}, 90));
    const C fur = Hex(0x9A5A2A), face = Hex(0xE8C08A);
    c.Fill(Circle({26, 66}, 14), Solid(fur));
    c.Fill(Circle({102, 66}, 14), Solid(fur));
    c.Fill(Circle({26, 66}, 8), Solid(face));
    c.Fill(Circle({102, 66}, 8), Solid(face));
    c.Fill(Circle({64, 66}, 38), Radial(Shade(fur, 1.3f), Shade(fur, 0.8f), {56, 52}, 44));
    c.Fill(Union(Circle({52, 70}, 16), Circle({76, 70}, 16)), Solid(face));
    c.Fill(Circle({64, 86}, 17), Solid(face));
    c.Fill(Circle({53, 66}, 5), Solid(kInk));
    c.Fill(Circle({75, 66}, 5), Solid(kInk));
    c.Fill(Circle({54.5f, 64.5f}, 1.8f), Solid(kWhite));
    c.Fill(Circle({76.5f, 64.5f}, 1.8f), Solid(kWhite));
    c.Fill(Ring(Circle({64, 84}, 9), 2), Solid(Hex(0x6A3A1A)));
    c.Fill(Box(30, 36, 68, 8, 4), VGrad(Hex(0xFFE08A), kGoldDark, 36, 44));
    c.Fill(Circle({64, 40}, 5), Radial(Hex(0xFF7A6A), Hex(0xA01818), {62, 38}, 6));
    c.Fill(Ring(Box(5, 5, 118, 118, 16), 3), VGrad(kGold, kGoldDark, 0, 128));
    return {c.Surface(), 0};
}

Picture Glyph(const std::string& which) {
    Canvas c(80, 80);
    const Paint w = VGrad(kWhite, kShadeW, 8, 72);
    if (which == "moreBtn") {
        for (float x : {22.f, 40.f, 58.f}) c.Fill(Circle({x, 40}, 7), w);
    } else if (which == "descBtn") {  // an open book
        c.Fill(Poly({{10, 22}, {38, 26}, {38, 64}, {10, 60}}), w);
        c.Fill(Poly({{42, 26}, {70, 22}, {70, 60}, {42, 64}}), w);
        for (float y : {34.f, 42.f, 50.f}) {
            c.Fill(Box(15, y, 18, 2, 1), Solid(Hex(0x808080)));
            c.Fill(Box(47, y, 18, 2, 1), Solid(Hex(0x808080)));
        }
    } else if (which == "cheatBtn") {  // a lightning bolt
        c.Fill(Poly({{46, 8}, {20, 44}, {38, 44}, {32, 72}, {60, 34}, {42, 34}}), w);
    } else if (which == "qqBtn") {  // a speech bubble
        c.Fill(Union(Box(10, 14, 60, 40, 14), Poly({{22, 50}, {36, 50}, {18, 68}})), w);
        for (float x : {26.f, 40.f, 54.f}) c.Fill(Circle({x, 34}, 4), Solid(Hex(0x707070)));
    } else if (which == "settingBtn") {  // a gear
        Sdf gear = Circle({40, 40}, 22);
        for (int k = 0; k < 8; ++k) {
            const float a = k * 0.785398f;
            const float cx = 40 + 24 * std::cos(a), cy = 40 + 24 * std::sin(a);
            gear = Union(gear, Circle({cx, cy}, 7));
        }
        c.Fill(Minus(gear, Circle({40, 40}, 10)), w);
    } else if (which == "buffBtn") {  // double arrows up: more experience
        for (float y : {14.f, 36.f})
            c.Fill(Poly({{40, y},
                         {66, y + 22},
                         {54, y + 22},
                         {40, y + 10},
                         {26, y + 22},
                         {14, y + 22}}),
                   w);
        c.Fill(Box(34, 58, 12, 12, 3), w);
    } else if (which == "lotteryBtn") {  // a treasure chest
        c.Fill(Minus(Box(12, 18, 56, 24, 12), Box(0, 36, 80, 44, 0)), w);
        c.Fill(Box(12, 36, 56, 30, 4), w);
        c.Fill(Box(12, 36, 56, 4, 0), Solid(Hex(0x808080)));
        c.Fill(Box(35, 40, 10, 12, 3), Solid(Hex(0x909090)));
    } else if (which == "btn1") {  // the hero
        c.Fill(Circle({40, 26}, 14), w);
        c.Fill(Minus(Circle({40, 80}, 32), Box(0, 72, 80, 10, 0)), w);
    } else if (which == "btn2") {  // a bag
        c.Fill(Ring(Circle({40, 22}, 10), 5), w);
        c.Fill(Union(Circle({40, 50}, 24), Box(22, 24, 36, 14, 6)), w);
        c.Fill(Box(26, 32, 28, 4, 2), Solid(Hex(0x909090)));
    } else if (which == "btn3") {  // a shield
        c.Fill(Poly({{40, 8}, {68, 18}, {64, 48}, {40, 72}, {16, 48}, {12, 18}}), w);
        c.Fill(Poly({{40, 18}, {58, 25}, {55, 46}, {40, 62}}), Solid(Hex(0xA0A0A0)));
    } else if (which == "btn4") {  // a banner on a pole
        c.Fill(Box(16, 8, 6, 66, 3), w);
        c.Fill(Poly({{22, 12}, {66, 18}, {56, 32}, {66, 46}, {22, 42}}), w);
    } else if (which == "btn5") {  // a target
        c.Fill(Ring(Circle({40, 40}, 28), 7), w);
        c.Fill(Circle({40, 40}, 9), w);
    } else if (which == "btn6") {  // a paw
        c.Fill(Union(Circle({40, 52}, 16), Box(24, 46, 32, 22, 10)), w);
        for (P p : {P{20, 34}, P{32, 20}, P{48, 20}, P{60, 34}}) c.Fill(Circle(p, 8), w);
    } else {
        return {};
    }
    return {c.Surface(), 0};
}

// The start screen: a night over the demon mountains, drawn small and stretched smoothly.
Picture StartBackground() {
    Canvas c(180, 320);
    c.Fill(Box(0, 0, 180, 320, 0), VGrad(Hex(0x0C0A1C), Hex(0x3A2440), 0, 240));
    for (int i = 0; i < 60; ++i) {
        const std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u;
        const int x = static_cast<int>(h % 180), y = static_cast<int>((h >> 8) % 170);
        c.Fill(Circle({static_cast<float>(x), static_cast<float>(y)}, 0.6f + (h >> 20) % 3 * 0.2f),
               Solid(kWhite), 0.5f + ((h >> 12) % 5) * 0.1f, x - 3, y - 3, x + 4, y + 4);
    }
    c.Fill(Circle({128, 72}, 34), Radial(Hex(0xFFE9B0, 0.35f), Hex(0xFFE9B0, 0), {128, 72}, 34), 1,
           92, 36, 164, 108);
    c.Fill(Circle({128, 72}, 18), Radial(Hex(0xFFF6D8), Hex(0xE8C878), {122, 66}, 22), 1, 108, 52,
           148, 92);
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
    c.Fill(Box(72, 214, 8, 8, 0), Solid(Hex(0x1A1222)), 1, 70, 212, 82, 224);
    c.Fill(Poly({{0, 300}, {60, 286}, {120, 292}, {180, 282}, {180, 320}, {0, 320}}),
           Solid(Hex(0x0C0810)), 1, 0, 280);
    return {c.Surface(), 0};
}

}  // namespace

const std::vector<std::string>& PictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 1; i <= 5; ++i) n.push_back("Textures/color" + std::to_string(i));
        for (const char* s :
             {"bg3",        "panel",   "btn_yellow", "btn_gray",  "btn_red",   "btn_blue",
              "btn_green",  "bar_bg",  "bar_red",    "bar_green", "bar_exp",   "reddot",
              "round",      "coin",    "diamond",    "backdrop",  "ribbon",    "btn_round",
              "btn_bottom", "top_bar", "tips_bg",    "bar_fg",    "red_point", "head",
              "create_bg",  "title/1"})
            n.push_back(std::string("Textures/") + s);
        for (int id = 1001; id <= 1006; ++id) n.push_back("Textures/icon/" + std::to_string(id));
        for (int id : {2000, 3000, 4000, 6000}) n.push_back("Textures/icon/" + std::to_string(id));
        for (const char* g : {"moreBtn", "descBtn", "cheatBtn", "qqBtn", "settingBtn", "buffBtn",
                              "lotteryBtn", "btn1", "btn2", "btn3", "btn4", "btn5", "btn6"})
            n.push_back(std::string("Textures/icon_") + g);
        for (int family = 1; family <= 3; ++family)
            for (int rank = 1; rank <= (family == 1 ? 6 : 3); ++rank)
                n.push_back("Textures/title/" + std::to_string(family * 1000 + rank));
        for (int f = 1; f <= 6; ++f) n.push_back("Textures/dice/dice_" + std::to_string(f));
        for (int a = 0; a <= 3; ++a) n.push_back("Textures/dice/dice_action_" + std::to_string(a));
        return n;
    }();
    return names;
}

Picture MakePicture(std::string_view path) {
    static const unsigned quality[5] = {0x3FBF4F, 0x3FA7E0, 0xB35CE0, 0xE8B83A, 0xE0483A};
    const std::string_view prefix = "Textures/";
    if (path.substr(0, prefix.size()) != prefix) return {};
    const std::string name(path.substr(prefix.size()));
    auto num = [&](std::string_view head) -> int {
        if (name.rfind(head, 0) != 0) return -1;
        const std::string tail = name.substr(head.size());
        if (tail.empty() || tail.find_first_not_of("0123456789") != std::string::npos) return -1;
        return std::stoi(tail);
    };
    if (int q = num("color"); q >= 1 && q <= 5) return QualityFrame(Hex(quality[q - 1]));
    if (name == "bg3") return Panel(96, 24, Hex(0x2C2433), Hex(0x9C7E52));
    if (name == "panel") return Panel(128, 36, Hex(0x2A2030), kGold);
    if (name == "btn_yellow") return ButtonPic(Hex(0xD9A640));
    if (name == "btn_gray") return ButtonPic(Hex(0x6B6470));
    if (name == "btn_red") return ButtonPic(Hex(0xB8383B));
    if (name == "btn_blue") return ButtonPic(Hex(0x3C78B8));
    if (name == "btn_green") return ButtonPic(Hex(0x4C9A48));
    if (name == "bar_bg") return Bar({}, true);
    if (name == "bar_red") return Bar(Hex(0xD83A3A), false);
    if (name == "bar_green") return Bar(Hex(0x4CC05A), false);
    if (name == "bar_exp") return Bar(Hex(0xE8B83A), false);
    if (name == "reddot") return Dot(Hex(0xE8302C), 9);
    if (name == "round") return Dot(Hex(0xFFFFFF), 30);
    if (name == "coin") return Coin(false);
    if (name == "diamond") return Coin(true);
    if (name == "backdrop") return Backdrop();
    if (name == "ribbon") return ButtonPic(Hex(0x7A2A30));
    if (name == "btn_round") return RoundButton();
    if (name == "btn_bottom") return BottomButton();
    if (name == "top_bar") return TopBar();
    if (name == "tips_bg") return TipsBack();
    if (name == "bar_fg") return BarFill();
    if (name == "red_point") return Dot(Hex(0xFF6060), 9);
    if (name == "head") return Portrait();
    if (name == "create_bg") return StartBackground();
    if (name == "title/1") return TitleBanner(1001);
    if (name.rfind("icon_", 0) == 0) return Glyph(name.substr(5));
    if (int id = num("icon/"); id >= 1001 && id <= 1006) return EquipIcon(id - 1000);
    if (int id = num("icon/"); id == 2000 || id == 3000 || id == 4000 || id == 6000)
        return GoodsIcon(id);
    if (int id = num("title/"); id > 0) {
        const int family = id / 1000, rank = id % 1000;
        if (family >= 1 && family <= 3 && rank >= 1 && rank <= (family == 1 ? 6 : 3))
            return TitleBanner(id);
    }
    if (int f = num("dice/dice_"); f >= 1 && f <= 6) return Die(f, -1);
    if (int a = num("dice/dice_action_"); a >= 0 && a <= 3) return Die(0, a);
    return {};
}

}  // namespace engine::sdl
