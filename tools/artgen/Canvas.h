#pragma once
// The drawing kit of the picture generator: signed distance shapes, paints and an
// anti-aliased float canvas.
#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct P {
    float x, y;
};
struct C {
    float r, g, b, a = 1;
};

C Hex(unsigned v, float a = 1);
C Mix(C a, C b, float t);
C Shade(C c, float k);

// Negative inside the shape, the distance to its edge in pixels.
using Sdf = std::function<float(P)>;
using Paint = std::function<C(P)>;

Sdf Circle(P c, float r);
Sdf Box(float x, float y, float w, float h, float r);
Sdf Poly(std::vector<P> v);
Sdf Ring(Sdf s, float width);
Sdf Minus(Sdf a, Sdf b);
Sdf Union(Sdf a, Sdf b);
Paint Solid(C c);
Paint VGrad(C top, C bottom, float y0, float y1);
Paint Radial(C inner, C outer, P c, float r);

class Canvas {
  public:
    Canvas(int w, int h);
    int w() const { return w_; }
    int h() const { return h_; }
    // Paints where sdf < 0 (anti-aliased), within the box [x0, x1) × [y0, y1) when given.
    void Fill(const Sdf& sdf, const Paint& paint, float opacity = 1, int x0 = 0, int y0 = 0,
              int x1 = 1 << 20, int y1 = 1 << 20);
    // Non-premultiplied ARGB, one 32-bit word per pixel, rows top to bottom.
    std::vector<unsigned> Argb() const;

  private:
    int w_, h_;
    std::vector<C> px_;
};

// Shared colours.
inline const C kGold = Hex(0xE2BE6A);
inline const C kGoldDark = Hex(0x8A6426);
inline const C kInk = Hex(0x120E16);
inline const C kWhite = Hex(0xFFFFFF);

}  // namespace artgen
