/*
 * Draws antialiased shapes into a float pixel buffer. A shape is a function giving the signed
 * distance to its edge, negative inside, and a paint is a function giving the colour at a point;
 * both can be combined freely before Fill samples them once per pixel. Argb then packs the result
 * into integers.
 */
#include "tools/artgen/Canvas.h"

#include <algorithm>
#include <cmath>

namespace artgen {

C Hex(unsigned v, float a) {
    return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f, a};
}
C Mix(C a, C b, float t) {
    // The gradients below rely on this clamp: points beyond either end keep the end colour.
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
C Shade(C c, float k) {
    return {std::min(1.f, c.r * k), std::min(1.f, c.g * k), std::min(1.f, c.b * k), c.a};
}

Sdf Circle(P c, float r) {
    return [=](P p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}
Sdf Box(float x, float y, float w, float h, float r) {
    return [=](P p) {
        // The box is shrunk by r and the distance then reduced by r, which rounds the corners. For
        // a 10 by 10 box at the origin with r 2, the point (12, 5) gives qx 4 and qy -3, so 4 - 2
        // = 2.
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
        // j trails i and starts at the last point, so the closing edge is included.
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const P e{v[j].x - v[i].x, v[j].y - v[i].y};
            const P w{p.x - v[i].x, p.y - v[i].y};
            const float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.f, 1.f);
            d = std::min(d, std::hypot(w.x - e.x * t, w.y - e.y * t));
            // Counts edges crossed to the right of the point; an odd count means inside. The first
            // test also rules out level edges, which would divide by zero.
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}
Sdf Ring(Sdf s, float width) {
    // The band straddles the old edge: a circle of radius 10 with width 4 covers radii 8 to 12.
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

Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, C{0, 0, 0, 0}) {}

void Canvas::Fill(const Sdf& sdf, const Paint& paint, float opacity, int x0, int y0, int x1,
                  int y1) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
            const P p{x + 0.5f, y + 0.5f};
            // Coverage falls from 1 at half a pixel inside to 0 at half a pixel outside, with 0.5
            // on the edge itself.
            const float cover = std::clamp(0.5f - sdf(p), 0.f, 1.f);
            if (cover <= 0) continue;
            C s = paint(p);
            s.a *= cover * opacity;
            C& d = px_[static_cast<std::size_t>(y) * w_ + x];
            // Colours are stored unmultiplied, so the blend weights them by alpha and divides by
            // the new alpha. Half-opaque over half-opaque gives 0.75, with the new colour counting
            // for two thirds.
            const float a = s.a + d.a * (1 - s.a);
            if (a <= 0) continue;
            d.r = (s.r * s.a + d.r * d.a * (1 - s.a)) / a;
            d.g = (s.g * s.a + d.g * d.a * (1 - s.a)) / a;
            d.b = (s.b * s.a + d.b * d.a * (1 - s.a)) / a;
            d.a = a;
        }
}

std::vector<unsigned> Canvas::Argb() const {
    auto q = [](float v) {
        return static_cast<unsigned>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    std::vector<unsigned> out(px_.size());
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const C& c = px_[i];
        // Alpha takes the top byte, so opaque red becomes 0xFFFF0000.
        out[i] = q(c.a) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
    }
    return out;
}

}  // namespace artgen
