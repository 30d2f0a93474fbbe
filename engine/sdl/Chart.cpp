/*
 * Draws line charts in memory and saves them as one PNG. WriteChartPng sets up a software renderer
 * over a surface, gives each plot a horizontal band of the page and has DrawPlot fill it through a
 * Drawer. DrawPlot first works out the axis ranges, then uses them to turn values into pixels for
 * the grid, the tick labels, the series and the legend; what is drawn later lies on top. Series
 * marked as right are scaled by a second y axis with a range of its own.
 */
#include "engine/sdl/Chart.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/sdl/Art.h"
#include "engine/sdl/TextRenderer.h"

namespace engine::sdl {
namespace {

// The game's look: a dark plum ground, parchment ink, a faint grid.
constexpr SDL_Color kGround{28, 22, 34, 255};
constexpr SDL_Color kPlot{36, 29, 44, 255};
constexpr SDL_Color kGrid{64, 54, 74, 255};
constexpr Color kInk{241, 230, 210, 255};
constexpr Color kTitle{248, 227, 166, 255};

// The span of one axis. On a log axis lo and hi are exponents, so {0, 4} stands for 1 to 10000.
struct Range {
    double lo = 0, hi = 1;
};

// A step of 1, 2 or 5 times a power of ten giving about `count` ticks over the span.
double NiceStep(double span, int count) {
    // span has to be above 0, or the logarithm has no finite value. For example, span 730 and
    // count 8 give raw 91.25 and p 10; 10, 20 and 50 are too small, so the step is 100.
    const double raw = span / std::max(1, count);
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

struct Surface {
    SDL_Surface* s = nullptr;
    SDL_Renderer* r = nullptr;
    ~Surface() {
        // The renderer draws into s, so it has to go first.
        if (r) SDL_DestroyRenderer(r);
        if (s) SDL_FreeSurface(s);
    }
};

class Drawer {
  public:
    Drawer(SDL_Renderer* r, TextRenderer& text) : r_(r), text_(text) {}

    void Fill(SDL_Rect box, SDL_Color c) {
        SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(r_, &box);
    }
    // Text with its top-left (align 0), top-centre (1) or top-right (2) at x, y.
    int Label(const std::string& s, int size, Color c, float x, float y, int align) {
        const TextRenderer::Block b = text_.Get(r_, s, size, c, 0, 0, false);
        if (!b.texture) return 0;
        const float left = align == 0 ? x : align == 1 ? x - b.w / 2.f : x - b.w;
        // Whole pixel positions keep the text from being smeared across neighbouring pixels.
        const SDL_FRect dst{std::round(left), std::round(y), float(b.w), float(b.h)};
        SDL_RenderCopyF(r_, b.texture, nullptr, &dst);
        return b.h;
    }
    // A line of some thickness, as a quad.
    void Line(SDL_FPoint a, SDL_FPoint b, float width, Color c) {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // Two equal points have no direction, and the next line would divide by zero.
        if (len <= 0) return;
        // Half the width, at right angles to the line: from (0, 0) to (10, 0) with width 4, ny is
        // 2 and the quad reaches from y -2 to y 2.
        const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
        const SDL_Color col{c.r, c.g, c.b, c.a};
        const SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, col, {0, 0}},
                                 {{b.x + nx, b.y + ny}, col, {0, 0}},
                                 {{b.x - nx, b.y - ny}, col, {0, 0}},
                                 {{a.x - nx, a.y - ny}, col, {0, 0}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
    }

  private:
    SDL_Renderer* r_;
    TextRenderer& text_;
};

Range XRange(const ChartPlot& plot) {
    // Starting from {0, 0} keeps 0 on the axis even when the x values are all larger. With no
    // values, or only zeros, the range becomes {0, 1}, so that sx does not divide by zero.
    Range r{0, 0};
    for (const auto& s : plot.series)
        for (double x : s.x) r.hi = std::max(r.hi, x), r.lo = std::min(r.lo, x);
    if (r.hi <= r.lo) r.hi = r.lo + 1;
    return r;
}

// Linear ranges start at 0; log ranges are whole decades (as exponents).
Range YRange(const ChartPlot& plot, bool right) {
    // The limits start crossed, so the first value sets both. They stay crossed when this side has
    // no usable value, and {0, 1} is returned.
    double lo = 1e300, hi = -1e300;
    for (const auto& s : plot.series) {
        if (s.right != right) continue;
        for (double y : s.y) {
            if (plot.logY && y <= 0) continue;
            lo = std::min(lo, y), hi = std::max(hi, y);
        }
    }
    if (lo > hi) return {0, 1};
    if (plot.logY) {
        // Values from 3 to 1000 give {0, 4}: the small addition lifts a maximum that is exactly a
        // power of ten to the next decade, off the top edge.
        const double a = std::floor(std::log10(lo)), b = std::ceil(std::log10(hi) + 1e-9);
        return {a, std::max(b, a + 1)};
    }
    // Leaves a tenth of headroom, then rounds up to a whole step: a maximum of 87 gives top 95.7,
    // step 20 and an upper end of 100.
    const double top = std::max(hi, 0.0) * 1.1;
    const double step = NiceStep(top > 0 ? top : 1, 5);
    return {std::min(0.0, lo), std::max(step, std::ceil(top / step) * step)};
}

void DrawPlot(Drawer& d, const ChartPlot& plot, SDL_Rect area) {
    const bool hasRight = std::any_of(plot.series.begin(), plot.series.end(),
                                      [](const ChartSeries& s) { return s.right; });
    // The margins hold the tick labels, title and axis names; the right one is wider when it has
    // labels of its own. An area of 1200 by 600 at the origin with a right axis leaves a box of
    // 970 by 464 at (120, 56).
    const SDL_Rect box{area.x + 120, area.y + 56, area.w - 120 - (hasRight ? 110 : 40),
                       area.h - 56 - 80};
    d.Fill(box, kPlot);
    d.Label(plot.title, 28, kTitle, area.x + area.w / 2.f, area.y + 10, 1);
    const Range xr = XRange(plot), yl = YRange(plot, false), yr = YRange(plot, true);
    auto sx = [&](double x) { return box.x + float((x - xr.lo) / (xr.hi - xr.lo)) * box.w; };
    // Pixel rows grow downwards, so the value is subtracted from the bottom edge. On a log plot y
    // has to be above 0; the ticks are powers of ten and the series loop skips the rest.
    auto sy = [&](double y, const Range& r) {
        const double v = plot.logY ? std::log10(y) : y;
        return box.y + box.h - float((v - r.lo) / (r.hi - r.lo)) * box.h;
    };
    // Grid and tick labels.
    const double xs = NiceStep(xr.hi - xr.lo, 8);
    // The first tick is the first multiple of the step inside the range. The small slack keeps the
    // last one when repeated adding overshoots slightly.
    for (double x = std::ceil(xr.lo / xs) * xs; x <= xr.hi + 1e-9; x += xs) {
        const float px = sx(x);
        d.Fill({int(px), box.y, 1, box.h}, kGrid);
        d.Label(AxisNumber(x), 20, kInk, px, box.y + box.h + 6, 1);
    }
    auto yTicks = [&](const Range& r, auto&& each) {
        if (plot.logY) {
            // Hands on the value, not the exponent, because sy takes the logarithm itself.
            for (double e = r.lo; e <= r.hi + 1e-9; e += 1) each(std::pow(10.0, e));
            return;
        }
        const double step = NiceStep(r.hi - r.lo, 5);
        for (double y = std::ceil(r.lo / step) * step; y <= r.hi + 1e-9; y += step) each(y);
    };
    yTicks(yl, [&](double y) {
        const float py = sy(y, yl);
        d.Fill({box.x, int(py), box.w, 1}, kGrid);
        d.Label(AxisNumber(y), 20, kInk, box.x - 8, py - 12, 2);
    });
    // Right-hand ticks get labels only; the grid follows the left axis.
    if (hasRight)
        yTicks(yr, [&](double y) {
            d.Label(AxisNumber(y), 20, kInk, box.x + box.w + 8, sy(y, yr) - 12, 0);
        });
    d.Label(plot.yLabel, 22, kInk, box.x, area.y + 14, 0);
    if (hasRight) d.Label(plot.rightLabel, 22, kInk, box.x + box.w, area.y + 14, 2);
    d.Label(plot.xLabel, 22, kInk, box.x + box.w / 2.f, box.y + box.h + 36, 1);
    // The series, then the legend over their top-left corner.
    for (const auto& s : plot.series) {
        const Range& r = s.right ? yr : yl;
        bool have = false;
        SDL_FPoint last{};
        // Unpaired values at the end of the longer list are ignored. A point skipped on a log plot
        // leaves last alone, so the line runs straight from the point before it to the one after.
        for (std::size_t i = 0; i < std::min(s.x.size(), s.y.size()); ++i) {
            if (plot.logY && s.y[i] <= 0) continue;
            const SDL_FPoint p{sx(s.x[i]), sy(s.y[i], r)};
            if (have) d.Line(last, p, 3.5f, s.color);
            last = p, have = true;
        }
    }
    float ly = box.y + 12;
    for (const auto& s : plot.series) {
        d.Line({float(box.x + 16), ly + 14}, {float(box.x + 52), ly + 14}, 4, s.color);
        d.Label(s.name, 22, kInk, box.x + 60, ly, 0);
        ly += 32;
    }
}

}  // namespace

std::string AxisNumber(double v) {
    const double a = std::fabs(v);
    char buf[32];
    auto fmt = [&](double x, const char* unit) {
        const double r = std::round(x * 10) / 10;
        if (r == std::floor(r))
            std::snprintf(buf, sizeof buf, "%.0f%s", r, unit);
        else
            std::snprintf(buf, sizeof buf, "%.1f%s", r, unit);
        return std::string(buf);
    };
    // The unit is chosen by size without the sign, which fmt keeps: -25000 becomes "-2.5万".
    if (a >= 1e8) return fmt(v / 1e8, "亿");
    if (a >= 1e4) return fmt(v / 1e4, "万");
    return fmt(v, "");
}

bool WriteChartPng(const ChartPage& page, const std::string& fontPath, int fontFace,
                   const std::string& path, std::string& error) {
    if (page.plots.empty() || page.width < 200 || page.height < 200)
        return error = "no chart to draw", false;
    Surface out;
    // A format without alpha, so SavePng writes plain RGB.
    out.s = SDL_CreateRGBSurfaceWithFormat(0, page.width, page.height, 32, SDL_PIXELFORMAT_RGB888);
    if (out.s) out.r = SDL_CreateSoftwareRenderer(out.s);
    if (!out.r) return error = std::string("cannot draw the chart: ") + SDL_GetError(), false;
    // Declared after out, so that an early return destroys the text's textures before their
    // renderer.
    auto text = std::make_unique<TextRenderer>(fontPath, fontFace);
    if (!text->Ok(error)) return false;
    SDL_SetRenderDrawBlendMode(out.r, SDL_BLENDMODE_BLEND);
    Drawer d(out.r, *text);
    d.Fill({0, 0, page.width, page.height}, kGround);
    const int n = static_cast<int>(page.plots.size());
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing leaves no gaps: three plots on 1000 rows get 0 to 333, 333
        // to 666 and 666 to 1000.
        const int top = page.height * i / n, bottom = page.height * (i + 1) / n;
        DrawPlot(d, page.plots[i], {0, top, page.width, bottom - top});
    }
    // SDL queues drawing commands; they have to reach the surface before SavePng reads its pixels.
    SDL_RenderFlush(out.r);
    text.reset();  // its textures belong to the renderer
    return SavePng(out.s, path, error);
}

}  // namespace engine::sdl
