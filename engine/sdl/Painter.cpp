#include "engine/sdl/Painter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// GCC on x86-64 also builds AVX2 paths, taken where the processor has it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define IDLERPG_AVX2 1
#include <immintrin.h>
#endif

#include "engine/Shape.h"
#include "engine/Widgets.h"
#include "engine/sdl/Art.h"

// The fills the frame spends most on, also built for AVX2 and chosen as the program loads:
// integer work and scalar float arithmetic alone (no fused multiply-add), so both give the
// same pixels. Not under TSan: the choice runs before its runtime is up.
#if defined(IDLERPG_AVX2) && !defined(__SANITIZE_THREAD__)
#define IDLERPG_WIDE __attribute__((target_clones("avx2", "default")))
#else
#define IDLERPG_WIDE
#endif

namespace engine::sdl {
namespace {

constexpr int kW = static_cast<int>(Engine::kScreenWidth);
constexpr int kH = static_cast<int>(Engine::kScreenHeight);

// Unit primitives (extent 1, centred), each face a flat convex polygon.
struct Mesh {
    std::vector<Vec3> points;
    std::vector<std::vector<int>> faces;
};

// A component as exactly this kind, or null: a type compare, where a cast must walk the
// component's class hierarchy.
template <class T, class C>
auto* Exactly(C* c) {
    static_assert(std::is_final_v<T>);
    using Out = std::conditional_t<std::is_const_v<C>, const T, T>;
    return typeid(*c) == typeid(T) ? static_cast<Out*>(c) : nullptr;
}

Mesh MakeBox() {
    Mesh m;
    for (int i = 0; i < 8; ++i)
        m.points.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    m.faces = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    return m;
}

Mesh MakeSphere(int rings, int segments) {
    Mesh m;
    m.points.push_back({0, 0.5f, 0});
    for (int r = 1; r < rings; ++r) {
        const float phi = 3.14159265f * r / rings;
        for (int s = 0; s < segments; ++s) {
            const float th = 6.2831853f * s / segments;
            m.points.push_back({0.5f * std::sin(phi) * std::cos(th), 0.5f * std::cos(phi),
                                0.5f * std::sin(phi) * std::sin(th)});
        }
    }
    m.points.push_back({0, -0.5f, 0});
    const int bottom = static_cast<int>(m.points.size()) - 1;
    auto at = [&](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) {
        m.faces.push_back({0, at(1, s + 1), at(1, s)});
        for (int r = 1; r < rings - 1; ++r)
            m.faces.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
        m.faces.push_back({bottom, at(rings - 1, s), at(rings - 1, s + 1)});
    }
    return m;
}

Mesh MakeCylinder(int segments) {
    Mesh m;
    for (int s = 0; s < segments; ++s) {
        const float th = 6.2831853f * s / segments;
        m.points.push_back({0.5f * std::cos(th), 0.5f, 0.5f * std::sin(th)});
        m.points.push_back({0.5f * std::cos(th), -0.5f, 0.5f * std::sin(th)});
    }
    std::vector<int> top, bottom;
    for (int s = 0; s < segments; ++s) {
        const int n = (s + 1) % segments;
        m.faces.push_back({2 * s, 2 * n, 2 * n + 1, 2 * s + 1});
        top.push_back(2 * s);
        bottom.push_back(2 * s + 1);
    }
    m.faces.push_back(top);
    m.faces.push_back(bottom);
    return m;
}

// Tessellated once, shared by every shape.
const Mesh& MeshOf(Shape::Kind kind) {
    static const Mesh box = MakeBox();
    static const Mesh sphere = MakeSphere(6, 10);
    static const Mesh cylinder = MakeCylinder(12);
    switch (kind) {
        case Shape::Kind::Sphere:
            return sphere;
        case Shape::Kind::Cylinder:
            return cylinder;
        default:
            return box;
    }
}

const Vec3 kLight = Vec3{-0.45f, 0.8f, -0.4f}.Normalized();
// Far things fade into the haze of the horizon; the sky runs from that haze up to its zenith.
const SDL_Color kFog{176, 192, 200, 255};
const SDL_Color kZenith{66, 112, 176, 255};
// The floor is kept a little darker than the actors on it.
const SDL_Color kFloorShade{26, 22, 34, 255};

SDL_Color Lerp(SDL_Color a, SDL_Color b, float t) {
    auto l = [t](Uint8 x, Uint8 y) { return static_cast<Uint8>(x + (y - x) * t); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), a.a};
}

SDL_Color Lit(Color c, Vec3 normal, float depth) {
    const float lambert = std::max(0.f, Vec3::Dot(normal, kLight));
    const float k = 0.36f + 0.62f * lambert + 0.1f * (normal.y * 0.5f + 0.5f);
    auto ch = [k](unsigned char v) { return static_cast<Uint8>(std::min(255.f, v * k)); };
    const SDL_Color shaded{ch(c.r), ch(c.g), ch(c.b), c.a};
    return Lerp(shaded, kFog, std::clamp((depth - 22.f) / 60.f, 0.f, 0.7f));
}

std::uint32_t Hash(int x, int z) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Sutherland–Hodgman against the four sides of a band one screen wide around the screen.
int ClipToGuardBand(SDL_FPoint* pts, int n) {
    constexpr float kLo[2] = {-kW, -kH}, kHi[2] = {2.f * kW, 2.f * kH};
    // Nearly always wholly inside: every side would keep each point as it is.
    if (std::all_of(pts, pts + n, [&](SDL_FPoint p) {
            return p.x >= kLo[0] && p.x <= kHi[0] && p.y >= kLo[1] && p.y <= kHi[1];
        }))
        return n;
    SDL_FPoint tmp[24];
    for (int side = 0; side < 4 && n >= 3; ++side) {
        const int axis = side / 2;
        const bool upper = side % 2;
        const float limit = upper ? kHi[axis] : kLo[axis];
        auto coord = [axis](SDL_FPoint p) { return axis ? p.y : p.x; };
        auto inside = [&](SDL_FPoint p) { return upper ? coord(p) <= limit : coord(p) >= limit; };
        int k = 0;
        for (int i = 0; i < n && k < 22; ++i) {
            const SDL_FPoint a = pts[i], b = pts[(i + 1) % n];
            if (inside(a)) tmp[k++] = a;
            if (inside(a) != inside(b)) {
                const float t = (limit - coord(a)) / (coord(b) - coord(a));
                tmp[k++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            }
        }
        std::copy(tmp, tmp + k, pts);
        n = k;
    }
    return n;
}

// Whether a polygon's bounding box meets the rectangle (edges touching count).
bool Meets(const SDL_FPoint* s, int m, SDL_Rect clip) {
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    for (int i = 0; i < m; ++i) {
        minx = std::min(minx, s[i].x), maxx = std::max(maxx, s[i].x);
        miny = std::min(miny, s[i].y), maxy = std::max(maxy, s[i].y);
    }
    return !(maxx < clip.x || minx > clip.x + clip.w || maxy < clip.y || miny > clip.y + clip.h);
}

// The part of a world-space polygon at or above the floor (y >= 0); its point count.
int CutBelowFloor(const Vec3* in, int n, Vec3* out) {
    int k = 0;
    for (int i = 0; i < n && k < 30; ++i) {
        const Vec3 a = in[i], b = in[(i + 1) % n];
        const bool ina = a.y >= 0, inb = b.y >= 0;
        if (ina) out[k++] = a;
        if (ina != inb) out[k++] = a + (b - a) * (a.y / (a.y - b.y));
    }
    return k;
}

// One row of a translucent fill. Each channel is (c × ia + s × a) / 256 with ia + a = 256, at
// most 255 × 256: four pixels at a time in 16-bit lanes where SSE2 is.
void BlendRow(Uint32* __restrict row, int n, Uint32 ia, Uint32 srb, Uint32 sg) {
    int x = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i keep = _mm_set1_epi16(static_cast<short>(ia));
        // The source's share per channel (b, g, r, and nothing in the fourth).
        const __m128i add =
            _mm_setr_epi16(static_cast<short>(srb & 0xFFFF), static_cast<short>(sg >> 8),
                           static_cast<short>(srb >> 16), 0, static_cast<short>(srb & 0xFFFF),
                           static_cast<short>(sg >> 8), static_cast<short>(srb >> 16), 0);
        const __m128i none = _mm_setzero_si128(), rgb = _mm_set1_epi32(0x00FFFFFF);
        for (; x + 4 <= n; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, none), keep), add), 8);
            const __m128i hi = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, none), keep), add), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x),
                             _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
        }
    }
#endif
    for (; x < n; ++x) {
        const Uint32 p = row[x];
        const Uint32 rb = (((p & 0xFF00FF) * ia + srb) >> 8) & 0xFF00FF;
        const Uint32 g = (((p & 0x00FF00) * ia + sg) >> 8) & 0x00FF00;
        row[x] = rb | g;
    }
}

// The same into a premultiplied layer: alpha blends as a fourth channel whose source is opaque.
void BlendRowLayer(Uint32* __restrict row, int n, Uint32 ia, Uint32 srb, Uint32 sag) {
    for (int x = 0; x < n; ++x) {
        const Uint32 p = row[x];
        const Uint32 rb = (((p & 0xFF00FF) * ia + srb) >> 8) & 0xFF00FF;
        const Uint32 ag = ((((p >> 8) & 0xFF00FF) * ia + sag) >> 8) & 0xFF00FF;
        row[x] = rb | ag << 8;
    }
}

// A premultiplied layer row over the frame: dst = src + dst × (1 − src alpha). The layer's
// colours never exceed their alpha, so no channel overflows into the next.
void OverRow(Uint32* __restrict dst, const Uint32* __restrict src, int n) {
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes, the same arithmetic: d × k is at most 255 × 256.
    const __m128i none = _mm_setzero_si128(), rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i full = _mm_set1_epi32(256);
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x));
        const __m128i a = _mm_srli_epi32(p, 24);
        const __m128i k = _mm_sub_epi32(full, _mm_add_epi32(a, _mm_srli_epi32(a, 7)));
        const __m128i k16 = _mm_packs_epi32(k, k);
        const __m128i pair = _mm_unpacklo_epi16(k16, k16);
        const __m128i klo = _mm_unpacklo_epi32(pair, pair), khi = _mm_unpackhi_epi32(pair, pair);
        const __m128i lo =
            _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, none), klo), 8),
                          _mm_unpacklo_epi8(p, none));
        const __m128i hi =
            _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, none), khi), 8),
                          _mm_unpackhi_epi8(p, none));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x),
                         _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
    }
#endif
    for (; x < n; ++x) {
        const Uint32 p = src[x], d = dst[x];
        const Uint32 a = p >> 24;
        const Uint32 k = 256 - (a + (a >> 7));
        const Uint32 rb = (p & 0xFF00FF) + ((((d & 0xFF00FF) * k) >> 8) & 0xFF00FF);
        const Uint32 g = (p & 0x00FF00) + ((((d & 0x00FF00) * k) >> 8) & 0x00FF00);
        dst[x] = rb | g;
    }
}

// The same with the destination a premultiplied layer too: alpha as a fourth channel.
void OverRowLayer(Uint32* __restrict dst, const Uint32* __restrict src, int n) {
    for (int x = 0; x < n; ++x) {
        const Uint32 p = src[x], d = dst[x];
        const Uint32 a = p >> 24;
        const Uint32 k = 256 - (a + (a >> 7));
        const Uint32 rb = (p & 0xFF00FF) + ((((d & 0xFF00FF) * k) >> 8) & 0xFF00FF);
        const Uint32 ag = ((p >> 8) & 0xFF00FF) + (((((d >> 8) & 0xFF00FF) * k) >> 8) & 0xFF00FF);
        dst[x] = rb | ag << 8;
    }
}

// Rounding in SDL's blending may leave a premultiplied colour a step above its alpha.
Uint32 HoldUnderAlpha(Uint32 p) {
    const Uint32 a = p >> 24;
    const Uint32 r = std::min(a, p >> 16 & 255), g = std::min(a, p >> 8 & 255),
                 b = std::min(a, p & 255);
    return a << 24 | r << 16 | g << 8 | b;
}

// A row of a panel's pixels into its layer, each colour held under its alpha; four at a time
// where SSE2 is. In and out may be the same pixels.
void HoldRow(const Uint32* in, Uint32* out, int n) {
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        __m128i a = _mm_srli_epi32(p, 24);
        a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_min_epu8(p, a));
    }
#endif
    for (; x < n; ++x) out[x] = HoldUnderAlpha(in[x]);
}

// Where a layer laid over the frame lets anything of it show: outside its box, between its runs
// and in runs with an alpha under 254 (OverRow keeps nothing of the frame under 254 or more,
// which SDL's blending over opaque pixels often leaves).
template <class Flat>
SDL_Rect ShowsThrough(const Flat& flat) {
    const SDL_Rect& b = flat.box;
    if (b.x != 0 || b.y != 0 || b.w != kW || b.h != kH) return {0, 0, kW, kH};
    int x0 = kW, y0 = kH, x1 = 0, y1 = 0;
    auto add = [&](int y, int from, int to) {
        if (to <= from) return;
        x0 = std::min(x0, from), x1 = std::max(x1, to);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    };
    int row = 0, x = 0;
    auto endRow = [&] { add(row++, x, kW), x = 0; };
    for (const auto& r : flat.runs) {
        while (row < r.y) endRow();
        add(row, x, r.x0);
        if (!r.hides) add(row, r.x0, r.x1);
        x = r.x1;
    }
    while (row < kH) endRow();
    return x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}

// Hashing what a panel shows.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Add(std::uint64_t v) { h = (h ^ v) * 1099511628211ull + (h >> 29); }
    void Add(float f) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
    void Add(Color c) { Add(static_cast<std::uint64_t>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a); }
    void Add(const std::string& s) { Add(static_cast<std::uint64_t>(std::hash<std::string>{}(s))); }
};

}  // namespace

// A panel's full-screen dimming: a plain translucent box over the whole screen that takes
// presses, as its first child.
bool Painter::IsBackdrop(const Node& n) {
    if (!n.IsAlive() || !n.activeSelf()) return false;
    const Image* im = n.GetComponent<Image>();
    if (!im || !im->sprite.empty() || !im->raycastTarget || im->fill != Image::Fill::None)
        return false;
    if (im->color.a == 0 || im->color.a == 255 || n.GetComponent<Button>() ||
        n.GetComponent<Text>())
        return false;
    const Rect r = n.ScreenRect();
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= kW && r.y + r.h >= kH;
}

namespace {
// A write of what is there (zero) to every page: the kernel hands each one out now, not at the
// first write of a frame.
void TouchPages(void* data, std::size_t bytes) {
    auto* p = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; i += 4096) p[i] = 0;
}
}  // namespace

struct Painter::Touched {
    // The start screen's second panel: the work surface after the first layer took it, and
    // the second layer's own storage.
    static constexpr std::size_t kScreen = static_cast<std::size_t>(kW) * kH;
    static constexpr std::size_t kSizes[] = {kScreen, kScreen / 2};
    std::vector<Pixels> ready;
    std::atomic<bool> done{false};
    std::thread thread;
    Touched() {
        thread = std::thread([this] {
            std::vector<Pixels> made;
            for (std::size_t n : kSizes) {
                made.emplace_back(n);
                TouchPages(made.back().data(), n * sizeof(Uint32));
            }
            ready = std::move(made);
            done.store(true, std::memory_order_release);
        });
    }
    ~Touched() { thread.join(); }
};

bool Painter::TakeTouched(Pixels& p, std::size_t n) {
    if (!touched_ || !touched_->done.load(std::memory_order_acquire)) return false;
    // The smallest that holds n, and not much more: a small layer keeps what it takes.
    std::vector<Pixels>& ready = touched_->ready;
    auto best = ready.end();
    for (auto it = ready.begin(); it != ready.end(); ++it)
        if (it->size() >= n && n >= it->size() / 8 &&
            (best == ready.end() || it->size() < best->size()))
            best = it;
    if (best == ready.end()) return false;
    p = std::move(*best);
    ready.erase(best);
    return true;
}

std::unique_ptr<Painter> Painter::Create(const Settings& settings, std::string& error) {
    std::unique_ptr<Painter> p(new Painter());
    // Over storage of our own: SDL would clear each surface when made, touching every page
    // of it before anything is drawn (the work surface must start clear, and calloc's is).
    constexpr std::size_t kPixels = static_cast<std::size_t>(kW) * kH;
    p->framePixels_ = Pixels(kPixels);
    p->workPixels_ = Pixels(kPixels);
    // Their pages come as they are first touched: handing them all out at once here
    // (MADV_POPULATE_WRITE) held up every other thread's mapping meanwhile (the save's check
    // waited 3 ms for it). The work surface's are touched one by one on a thread while the font
    // opens, which holds up no one: the start screen's background covers all of it at once.
    std::thread touch(TouchPages, p->workPixels_.data(), kPixels * sizeof(Uint32));
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } join{touch};  // before p goes, on every way out
    p->surface_ = SDL_CreateRGBSurfaceWithFormatFrom(p->framePixels_.data(), kW, kH, 32, kW * 4,
                                                     SDL_PIXELFORMAT_RGB888);
    if (p->surface_) p->renderer_ = SDL_CreateSoftwareRenderer(p->surface_);
    p->work_ = SDL_CreateRGBSurfaceWithFormatFrom(p->workPixels_.data(), kW, kH, 32, kW * 4,
                                                  SDL_PIXELFORMAT_ARGB8888);
    if (p->work_) p->ui_ = SDL_CreateSoftwareRenderer(p->work_);
    if (!p->renderer_ || !p->ui_) {
        error = std::string("cannot create the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    p->artDirs_ = ArtDirs(settings.assetsDir);
    p->text_ = std::make_unique<TextRenderer>(settings.fontPath, settings.fontFace);
    if (!p->text_->Ok(error)) return nullptr;
    p->text_->Warm();
    return p;
}

void Painter::DrawInto(void* pixels, int pitch) {
    if (gpu_) return;
    void* target = pixels ? pixels : framePixels_.data();
    const int rowBytes = pixels ? pitch : kW * 4;
    if (surface_ && surface_->pixels == target && surface_->pitch == rowBytes) return;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(target, kW, kH, 32, rowBytes, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = s ? SDL_CreateSoftwareRenderer(s) : nullptr;
    if (!r) {  // drawn where it was
        if (s) SDL_FreeSurface(s);
        return;
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = s;
    renderer_ = r;
    wholeNext_ = true;  // whatever those pixels hold, it is not this frame
}

bool Painter::SavePng(const std::string& path, std::string& error) const {
    return sdl::SavePng(surface_, path, error);
}

void Painter::Draw(Engine& engine) {
    engine.PrepareDraw();  // a headless run leaves poses to the frame that shows them
    stats_ = {};
    collected_ = false;
    time_ = engine.clock().realtimeExact();
    // Another text size: every panel is laid out again.
    if (text_->SetScale(engine.textScalePercent)) {
        layers_.clear();
        merged_.clear();
        wholeNext_ = true;
    }
    const View view = MainView(engine);
    if (gpu_) {
        DrawAccelerated(engine, view);
    } else {
        std::vector<Step> steps;
        for (Node* panel : engine.PanelsInDrawOrder()) steps.push_back({&LayerOf(*panel), false});
        // Stacked panels would each darken the screen again: only the top-most one's backdrop.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            if (it->layer->hasBackdrop) {
                it->dim = true;
                break;
            }
        // Only what changed is painted again: the rest of the surface already shows it.
        Collect(engine, view);
        const std::vector<Unit> units = Units(steps);
        rects_ = FindChanged(engine, view, steps, units);
        clip_ = Bounds(rects_);
        stats_.whole = clip_.w == kW && clip_.h == kH;
        if (!rects_.empty()) {
            // The battle is drawn only where every layer lets it show (the start screen hides
            // nearly all of it); the frame a hiding layer goes or changes paints it afresh there.
            SDL_Rect through{0, 0, kW, kH};
            for (const Unit& u : units) {
                const SDL_Rect shows = ShowsThrough(FlatOf(steps, u));
                if (!SDL_IntersectRect(&through, &shows, &through)) through = {0, 0, 0, 0};
            }
            for (const SDL_Rect& changed : rects_) {
                if (SDL_IntersectRect(&changed, &through, &clip_)) {
                    SDL_RenderSetClipRect(renderer_, &clip_);
                    SDL_RenderFlush(renderer_);  // the ground is written straight into the surface
                    DrawScene(engine, view);
                    SDL_RenderFlush(renderer_);
                }
                clip_ = changed;
                Composite(steps, units);
            }
            SDL_RenderSetClipRect(renderer_, nullptr);
            clip_ = Bounds(rects_);
            for (auto it = merged_.begin(); it != merged_.end();) {
                if (std::exchange(it->used, false)) {
                    ++it;
                    continue;
                }
                if (spare_.size() < 2) spare_.push_back(std::move(it->flat));
                it = merged_.erase(it);
            }
        }
        for (auto it = layers_.begin(); it != layers_.end();)
            it = std::exchange(it->second.used, false) ? std::next(it) : layers_.erase(it);
    }
    for (const auto& e : artErrors_) engine.log().Error(e);
    artErrors_.clear();
    // Text blocks and sized pictures not drawn for two seconds go; a kept layer needs none.
    if (++frames_ % 120 != 1) return;
    text_->EndFrame();
    for (auto it = sized_.begin(); it != sized_.end();) {
        if (std::exchange(it->second.used, false)) {
            ++it;
            continue;
        }
        SDL_DestroyTexture(it->second.texture);
        it = sized_.erase(it);
    }
}

// ---- the battle ----

Painter::View Painter::MainView(Engine& engine) const {
    View v;
    Quat rot = Quat::Euler({38, 0, 0});
    v.pos = {0, 11, -13};
    float fov = 60;
    if (Node* n = engine.sceneRoot().FindDeep("MainCamera"); n && n->activeInHierarchy()) {
        if (auto* cam = n->GetComponent<Camera>()) {
            v.pos = n->position();
            rot = n->rotation();
            fov = cam->fieldOfView;
            v.nearPlane = std::max(0.01f, cam->nearPlane);
            v.farPlane = cam->farPlane;
        }
    }
    v.inverse = rot.Inverse();
    v.forward = rot.Rotate({0, 0, 1});
    v.focal = (kH / 2.f) / std::tan(fov * 3.14159265f / 360.f);
    return v;
}

int Painter::Project(const View& view, const Vec3* pts, int n, SDL_FPoint* s) const {
    const int m = ProjectAll(view, pts, n, s);
    return m >= 3 && Meets(s, m, clip_) ? m : 0;
}

int Painter::ProjectAll(const View& view, const Vec3* pts, int n, SDL_FPoint* s) const {
    Vec3 clipped[16];
    int m = 0;
    for (int i = 0; i < n && m < 15; ++i) {
        const Vec3 a = pts[i], b = pts[(i + 1) % n];
        const bool ina = a.z >= view.nearPlane, inb = b.z >= view.nearPlane;
        if (ina) clipped[m++] = a;
        if (ina != inb && m < 16) {
            const float t = (view.nearPlane - a.z) / (b.z - a.z);
            clipped[m++] = a + (b - a) * t;
        }
    }
    if (m < 3) return 0;
    for (int i = 0; i < m; ++i)
        s[i] = {kW / 2.f + clipped[i].x * view.focal / clipped[i].z,
                kH / 2.f - clipped[i].y * view.focal / clipped[i].z};
    // Points near the camera project far off screen; SDL's rasteriser works in fixed point,
    // so the polygon is cut to a band around the screen first (exact: edges stay straight).
    m = ClipToGuardBand(s, m);
    return m < 3 ? 0 : m;
}

void Painter::Polys::Add(const SDL_FPoint* pts, int n, SDL_Color color, float depth,
                         std::uint8_t owner) {
    list.push_back({static_cast<int>(points.size()), n, color, depth, color.a < 255, owner});
    points.insert(points.end(), pts, pts + n);
}

void Painter::AddPolygon(const View& view, const Vec3* pts, int n, SDL_Color color, float depth,
                         Polys& out) const {
    SDL_FPoint s[24];
    const int m = Project(view, pts, n, s);
    if (m >= 3) out.Add(s, m, color, depth, owner_);
}

void Painter::FillFlat(const View& view, const Vec3* pts, int n, SDL_Color color) {
    // The floor covers most of the screen: SDL's triangle fill tests every pixel of each
    // triangle's bounding box, so floor polygons (convex, opaque) are filled by spans here.
    if (color.a < 255) {
        AddPolygon(view, pts, n, color, 0, tris_);
        return;
    }
    SDL_FPoint s[24];
    const int m = Project(view, pts, n, s);
    if (m < 3) return;
    if (gpu_) return FillAccelerated(s, m, color);
    FillConvex(s, m, color);
}

namespace {
// std::ceil for the screen's coordinates (well inside int), without a call into libm.
int Ceil(float v) {
    const int i = static_cast<int>(v);
    return i < v ? i + 1 : i;
}

// A convex polygon's edges that are not level, each top-left inclusive at pixel centres.
// Each edge is kept top end first with its slope, so two faces sharing an edge find the same
// crossing on every row whichever way round each goes: neither a gap nor an overlap.
struct Edges {
    struct Edge {
        float ax, ay, by, slope;
    };
    Edge e[24];
    int n = 0;
    int y0 = 0, y1 = 0;  // the rows whose centres it may cover, cut to clip
    Edges(const SDL_FPoint* s, int m, SDL_Rect clip) {
        float miny = 1e9f, maxy = -1e9f;
        for (int i = 0; i < m; ++i) {
            miny = std::min(miny, s[i].y), maxy = std::max(maxy, s[i].y);
            SDL_FPoint p = s[i], q = s[i + 1 == m ? 0 : i + 1];
            if (p.y == q.y || n == 24) continue;
            if (q.y < p.y) std::swap(p, q);
            e[n++] = {p.x, p.y, q.y, (q.x - p.x) / (q.y - p.y)};
        }
        y0 = std::max(clip.y, Ceil(miny - 0.5f));
        y1 = std::min(clip.y + clip.h, Ceil(maxy - 0.5f));
    }
    // The row's pixels [x0, x1) inside the polygon and clip; false when none.
    bool Span(int y, SDL_Rect clip, int& x0, int& x1) const {
        const float sy = y + 0.5f;
        float xl = 1e9f, xr = -1e9f;
        for (int i = 0; i < n; ++i) {
            if (sy < e[i].ay || sy >= e[i].by) continue;
            const float x = e[i].ax + (sy - e[i].ay) * e[i].slope;
            xl = std::min(xl, x), xr = std::max(xr, x);
        }
        if (xr < xl) return false;
        x0 = std::max(clip.x, Ceil(xl - 0.5f));
        x1 = std::min(clip.x + clip.w, Ceil(xr - 0.5f));
        return x1 > x0;
    }
};
}  // namespace

IDLERPG_WIDE void Painter::FillConvex(const SDL_FPoint* s, int m, SDL_Color color, bool mark,
                                      std::uint8_t owner) {
    // Pixel centres inside the polygon, top-left inclusive: polygons sharing an edge leave
    // neither a gap nor an overlap.
    const Edges edges(s, m, clip_);
    const Uint32 px =
        static_cast<Uint32>(color.r) << 16 | static_cast<Uint32>(color.g) << 8 | color.b;
    auto* base = static_cast<Uint8*>(surface_->pixels);
    for (int y = edges.y0; y < edges.y1; ++y) {
        int x0, x1;
        if (!edges.Span(y, clip_, x0, x1)) continue;
        auto* row = reinterpret_cast<Uint32*>(base + y * surface_->pitch);
        std::fill(row + x0, row + x1, px);
        if (!mark) continue;
        if (owner != 0) {
            Own(owners_.data() + y * kW + x0, x1 - x0, owner);
            owned_.Add(y, x0, x1);
            continue;
        }
        // Nobody's face: it changes whose pixels only over an actor's, all nobody's elsewhere.
        if (y < owned_.y0 || y >= owned_.y1) continue;
        const int from = std::max(x0, owned_.x0), to = std::min(x1, owned_.x1);
        if (from < to) Own(owners_.data() + y * kW + from, to - from, 0);
    }
}

IDLERPG_WIDE void Painter::Own(std::uint8_t* own, int n, std::uint8_t owner) {
    // A face's pixels become its actor's; whose they were is noted, as only an actor a face
    // was filled over shows a silhouette. Sixteen at a time, as mostly the pixels were
    // nobody's or the same actor's.
    int x = 0;
#if defined(__SSE2__)
    const __m128i mine = _mm_set1_epi8(static_cast<char>(owner)), none = _mm_setzero_si128();
    for (; x + 16 <= n; x += 16) {
        auto* at = reinterpret_cast<__m128i*>(own + x);
        const __m128i o = _mm_loadu_si128(at);
        const __m128i skip = _mm_or_si128(_mm_cmpeq_epi8(o, mine), _mm_cmpeq_epi8(o, none));
        for (unsigned hit = ~static_cast<unsigned>(_mm_movemask_epi8(skip)) & 0xFFFF; hit;
             hit &= hit - 1)
            coveredOwners_[own[x + std::countr_zero(hit)]] = true;
        _mm_storeu_si128(at, mine);
    }
#endif
    for (; x < n; ++x) {
        if (own[x] != 0 && own[x] != owner) coveredOwners_[own[x]] = true;
        own[x] = owner;
    }
}

void Painter::DrawSilhouettes() {
    if (gpu_) return DrawSilhouettesGpu();
    auto* base = static_cast<Uint8*>(surface_->pixels);
    for (const Polys::Poly& t : silhouetteTris_.list) {
        // An actor nothing was drawn over has no pixel to show.
        if (!coveredOwners_[t.owner]) continue;
        const Color c = silhouetteColors_[t.owner - 1];
        const Uint32 a = c.a + (c.a >> 7), ia = 256 - a;
        const Uint32 src = static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
        const Uint32 srb = (src & 0xFF00FF) * a, sg = (src & 0x00FF00) * a;
        const Edges edges(silhouetteTris_.points.data() + t.first, t.n, clip_);
        for (int y = edges.y0; y < edges.y1; ++y) {
            int x0, x1;
            if (!edges.Span(y, clip_, x0, x1)) continue;
            auto* row = reinterpret_cast<Uint32*>(base + y * surface_->pitch);
            std::uint8_t* own = owners_.data() + y * kW;
            // Covered where a nearer face of something else was filled over it; each pixel
            // once, so overlapping faces of one actor do not darken it twice.
            int x = x0;
#if defined(__SSE2__)
            // Mostly its own faces are the nearest: sixteen such pixels are passed at once.
            const __m128i mine = _mm_set1_epi8(static_cast<char>(t.owner));
            for (; x + 16 <= x1; x += 16) {
                const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(own + x));
                unsigned covered =
                    ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(o, mine))) & 0xFFFF;
                for (; covered; covered &= covered - 1) {
                    const int i = x + std::countr_zero(covered);
                    own[i] = t.owner;
                    BlendRow(row + i, 1, ia, srb, sg);
                }
            }
#endif
            for (; x < x1; ++x) {
                if (own[x] == t.owner) continue;
                own[x] = t.owner;
                BlendRow(row + x, 1, ia, srb, sg);
            }
        }
    }
    silhouetteTris_.clear();
}

void Painter::Flush(Polys& polys) {
    if (gpu_ && !silhouetteNodes_.empty()) KeepCovers(polys);
    // Runs of opaque and of translucent polygons, each one geometry call.
    const auto& list = polys.list;
    std::size_t i = 0;
    while (i < list.size()) {
        const bool translucent = list[i].translucent;
        std::size_t j = i;
        if (!translucent && !gpu_) {
            // Opaque polygons by spans straight into the surface, in their order: SDL's
            // software fill tests every pixel of each triangle's bounding box.
            SDL_RenderFlush(renderer_);
            for (; j < list.size() && !list[j].translucent; ++j) {
                const Polys::Poly& p = list[j];
                const SDL_FPoint* pts = polys.points.data() + p.first;
                FillConvex(pts, p.n, p.color, !silhouetteNodes_.empty(), p.owner);
                if (p.owner) silhouetteTris_.Add(pts, p.n, p.color, p.depth, p.owner);
            }
            i = j;
            continue;
        }
        verts_.clear();
        for (; j < list.size() && list[j].translucent == translucent; ++j) {
            const Polys::Poly& p = list[j];
            const SDL_FPoint* pts = polys.points.data() + p.first;
            for (int k = 1; k + 1 < p.n; ++k)
                for (const SDL_FPoint& v : {pts[0], pts[k], pts[k + 1]})
                    verts_.push_back({v, p.color, {0, 0}});
        }
        SDL_SetRenderDrawBlendMode(renderer_,
                                   translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()),
                           nullptr, 0);
        i = j;
    }
    for (const Polys::Poly& p : list) stats_.triangles += p.n - 2;
    polys.clear();
}

namespace {
constexpr Color kGroundLight{70, 98, 50, 255};
constexpr Color kGroundDark{62, 88, 45, 255};
constexpr Color kGroundStone{84, 82, 66, 255};

SDL_Color GroundColour(Color base, float light, float depth) {
    auto ch = [light](unsigned char c) { return static_cast<Uint8>(std::min(255.f, c * light)); };
    return Lerp({ch(base.r), ch(base.g), ch(base.b), 255}, kFog,
                std::clamp((depth - 20.f) / 45.f, 0.f, 1.f));
}
float GroundLight(float distFromFocus) {
    return 1.18f - 0.45f * std::clamp(distFromFocus / 30.f, 0.f, 1.f);
}
}  // namespace

struct Painter::TileCache {
    std::uint64_t key = 0;
    struct Tile {
        int first, n;  // its points
        SDL_Color color;
        float depth;
    };
    std::vector<Tile> tiles;
    std::vector<SDL_FPoint> points;
};

void Painter::DrawGround(const View& view) {
    Vec3 focus = view.pos;
    if (view.forward.y < -0.05f) focus = view.pos + view.forward * (-view.pos.y / view.forward.y);
    // The light tiles are the plane itself, filled row by row (each screen row of a camera
    // without roll meets the ground at one depth); the sky shows above the horizon.
    const Quat rot = view.inverse.Inverse();
    if (gpu_ || !collected_)
        covered_.assign(kH, 0);
    else
        CoveredRows(view);
    constexpr int kBand = 4;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    for (int y = clip_.y / kBand * kBand; y < clip_.y + clip_.h; y += kBand) {
        const Vec3 d = rot.Rotate({0, (kH / 2.f - (y + kBand / 2.f)) / view.focal, 1});
        const float elevation = d.y / d.Length();
        SDL_Color c = Lerp(kFog, kZenith, std::clamp(elevation * 2.2f, 0.f, 1.f));
        if (d.y < -1e-4f) {
            const float t = -view.pos.y / d.y;  // view depth, as d.z is 1 in view space
            const Vec3 hit = view.pos + d * t;
            c = GroundColour(kGroundLight,
                             GroundLight(std::hypot(hit.x - focus.x, hit.z - focus.z)), t);
        }
        if (gpu_) {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
            const SDL_Rect band{0, y, kW, kBand};
            SDL_RenderFillRect(renderer_, &band);
            continue;
        }
        const Uint32 px = static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
        for (int row = std::max(y, clip_.y); row < std::min(clip_.y + clip_.h, y + kBand); ++row) {
            if (covered_[row]) continue;
            auto* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) +
                                                row * surface_->pitch);
            std::fill(p + clip_.x, p + clip_.x + clip_.w, px);
        }
    }
    // Dark and stone tiles on top, snapped to the grid so they do not swim. Where they land
    // on screen is kept while the view and the map's floor stay as they are.
    Hasher key;
    for (const Vec3 v : {view.pos, view.forward}) key.Add(v.x), key.Add(v.y), key.Add(v.z);
    key.Add(view.inverse.w), key.Add(view.inverse.x), key.Add(view.inverse.y);
    key.Add(view.inverse.z), key.Add(view.focal), key.Add(view.nearPlane);
    for (const Cover& c : cover_) key.Add(c.x0), key.Add(c.z0), key.Add(c.x1), key.Add(c.z1);
    if (!tiles_) tiles_ = std::make_unique<TileCache>();
    if (tiles_->key != key.h || tiles_->tiles.empty()) PlaceTiles(view, focus);
    tiles_->key = key.h;
    for (const TileCache::Tile& tile : tiles_->tiles) {
        const SDL_FPoint* s = tiles_->points.data() + tile.first;
        if (Meets(s, tile.n, clip_)) tris_.Add(s, tile.n, tile.color, tile.depth, 0);
    }
    Flush(tris_);
}

void Painter::PlaceTiles(const View& view, Vec3 focus) {
    TileCache& cache = *tiles_;
    cache.points.clear();
    cache.tiles.clear();
    constexpr float kTile = 2.0f;
    constexpr int kRadius = 18;
    const int cx = static_cast<int>(std::floor(focus.x / kTile));
    const int cz = static_cast<int>(std::floor(focus.z / kTile));
    for (int dz = -kRadius; dz <= kRadius; ++dz)
        for (int dx = -kRadius; dx <= kRadius; ++dx) {
            const int gx = cx + dx, gz = cz + dz;
            const std::uint32_t h = Hash(gx, gz);
            const bool stone = (h >> 8) % 13 == 0;
            if (((gx + gz) & 1) == 0 && !stone) continue;
            const float x0 = gx * kTile, z0 = gz * kTile;
            if (std::any_of(cover_.begin(), cover_.end(), [&](const Cover& c) {
                    return x0 >= c.x0 && x0 + kTile <= c.x1 && z0 >= c.z0 && z0 + kTile <= c.z1;
                }))
                continue;  // under the map's own floor
            const Vec3 corners[4] = {
                {x0, 0, z0}, {x0 + kTile, 0, z0}, {x0 + kTile, 0, z0 + kTile}, {x0, 0, z0 + kTile}};
            Vec3 v[4];
            int behind = 0;
            for (int k = 0; k < 4; ++k) {
                v[k] = view.inverse.Rotate(corners[k] - view.pos);
                behind += v[k].z < view.nearPlane;
            }
            if (behind == 4) continue;
            SDL_FPoint s[24];
            const int m = ProjectAll(view, v, 4, s);
            if (m < 3) continue;
            const float noise = ((h & 255) / 255.f - 0.5f) * 0.1f;
            const float dist = std::hypot(x0 + kTile / 2 - focus.x, z0 + kTile / 2 - focus.z);
            const float depth = (v[0].z + v[2].z) / 2;
            const SDL_Color color =
                GroundColour(stone ? kGroundStone : kGroundDark, GroundLight(dist) + noise, depth);
            cache.tiles.push_back({static_cast<int>(cache.points.size()), m, color, depth});
            cache.points.insert(cache.points.end(), s, s + m);
        }
}

namespace {
// A shape's local frame in world space (origin and the three scaled axes).
struct Frame {
    Vec3 o, x, y, z;
};
Frame FrameOf(const Node& n) {
    const Vec3 o = n.TransformPoint({0, 0, 0});
    return {o, n.TransformPoint({1, 0, 0}) - o, n.TransformPoint({0, 1, 0}) - o,
            n.TransformPoint({0, 0, 1}) - o};
}
// A node's frame in world space from its parent's: the same as FrameOf, without walking up.
Frame Within(const Frame& p, const Node& n) {
    auto in = [&p](Vec3 v) { return p.x * v.x + p.y * v.y + p.z * v.z; };
    const Quat& r = n.localRotation;
    const Vec3 s = n.localScale;
    return {p.o + in(n.localPosition), in(r.Rotate({s.x, 0, 0})), in(r.Rotate({0, s.y, 0})),
            in(r.Rotate({0, 0, s.z}))};
}
// Flat and lying on the ground (at most a few centimetres above it).
bool IsGroundLayer(const Shape& s, const Frame& f, float* top) {
    const float height = f.y.Length() * s.size.y;
    *top = f.o.y + height / 2;
    return height < 0.35f && *top < 0.4f;
}
}  // namespace

struct Painter::Part {
    Shape* shape;
    Frame frame;
    float top;
    bool ground;
    bool unsure;  // a corner behind the camera: it may show anywhere
    SDL_Rect box;
    const Silhouette* silhouette;  // the nearest on it or above it
    std::uint64_t hash;            // of everything its faces are made from
};

struct Painter::ShapeCaches {
    struct Entry {
        std::uint64_t key = 0;
        bool placed = false, seen = true;
        Polys polys;
    };
    std::unordered_map<const Shape*, Entry> map;
};

struct Painter::Child {
    std::uint64_t hash = 0;
    SDL_Rect box{0, 0, 0, 0};  // its shapes and their shadow
    bool shadow = false;       // casts a blob shadow
    Vec3 centre;
    float radius = 0.3f;
};

// Here, where the scene caches are complete.
Painter::Painter() = default;

Painter::Pixels::Pixels(std::size_t n) {
    resize(n);
}

Painter::Pixels::Pixels(Pixels&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)),
      size_(std::exchange(o.size_, 0)),
      capacity_(std::exchange(o.capacity_, 0)) {}

Painter::Pixels& Painter::Pixels::operator=(Pixels&& o) noexcept {
    if (this == &o) return *this;
    std::free(data_);
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    capacity_ = std::exchange(o.capacity_, 0);
    return *this;
}

Painter::Pixels::~Pixels() {
    std::free(data_);
}

void Painter::Pixels::resize(std::size_t n) {
    if (n > capacity_) {
        std::free(data_);
        data_ = static_cast<Uint32*>(std::calloc(n, sizeof(Uint32)));
        if (!data_) throw std::bad_alloc();
        capacity_ = n;
    }
    size_ = n;
}

void Painter::Pixels::assign(std::size_t n, Uint32 v) {
    resize(n);
    std::fill_n(data_, n, v);
}

Painter::~Painter() {
    for (auto& [key, sized] : sized_) SDL_DestroyTexture(sized.texture);
    for (auto& [name, pic] : pictures_) SDL_FreeSurface(pic.surface);
    text_.reset();
    for (SDL_Texture* t : {target_, small_, visible_, outline_})
        if (t) SDL_DestroyTexture(t);
    if (gpu_) renderer_ = ui_ = nullptr;  // the window's
    if (ui_) SDL_DestroyRenderer(ui_);
    if (work_) SDL_FreeSurface(work_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void Painter::Collect(Engine& engine, const View& view) {
    collected_ = true;
    if (!shapes_) shapes_ = std::make_unique<ShapeCaches>();
    Hasher vk;
    for (const Vec3 v : {view.pos, view.forward}) vk.Add(v.x), vk.Add(v.y), vk.Add(v.z);
    vk.Add(view.inverse.w), vk.Add(view.inverse.x), vk.Add(view.inverse.y);
    vk.Add(view.inverse.z), vk.Add(view.focal), vk.Add(view.nearPlane), vk.Add(view.farPlane);
    viewKey_ = vk.h;
    // Faces of shapes not drawn for two seconds go.
    if (frames_ % 120 == 0)
        for (auto it = shapes_->map.begin(); it != shapes_->map.end();)
            it = std::exchange(it->second.seen, false) ? std::next(it) : shapes_->map.erase(it);
    parts_.clear();
    children_.clear();
    cover_.clear();
    const Node& root = engine.sceneRoot();
    bool rootChain = true;
    for (const Node* n = &root; n; n = n->parent()) rootChain = rootChain && n->activeSelf();
    auto onScreen = [&](Vec3 p, SDL_FPoint& s) {
        const Vec3 v = view.inverse.Rotate(p - view.pos);
        if (v.z < view.nearPlane) return false;
        s = {kW / 2.f + v.x * view.focal / v.z, kH / 2.f - v.y * view.focal / v.z};
        return true;
    };
    auto widen = [](SDL_FPoint s, float& minx, float& maxx, float& miny, float& maxy) {
        minx = std::min(minx, s.x), maxx = std::max(maxx, s.x);
        miny = std::min(miny, s.y), maxy = std::max(maxy, s.y);
    };
    auto padded = [](float minx, float maxx, float miny, float maxy) {
        const int x0 = static_cast<int>(std::floor(minx)) - 2,
                  y0 = static_cast<int>(std::floor(miny)) - 2;
        return SDL_Rect{x0, y0, static_cast<int>(std::ceil(maxx)) + 3 - x0,
                        static_cast<int>(std::ceil(maxy)) + 3 - y0};
    };
    // What one child of the root gathers on the way down.
    struct Walk {
        Child* child = nullptr;  // null for the root's own shape
        bool boxed = false;      // alive and shown itself: hashed, boxed, covering
        bool hasShape = false;   // a shape standing up, reached through shown nodes
        Hasher hash;
        float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
        bool any = false, unsure = false;
    };
    // One node's shape (the first alive one, as GetComponent finds it) and silhouette.
    auto own = [&](const Node& node, const Frame& f, bool chain, bool path, const Silhouette*& sil,
                   Walk& w) {
        Shape* shape = nullptr;
        const Silhouette* mine = nullptr;
        for (const auto& comp : node.components()) {
            Component* c = comp.get();
            if (!shape)
                if (auto* sh = Exactly<Shape>(c); sh && sh->IsAlive()) shape = sh;
            if (!mine)
                if (auto* si = Exactly<Silhouette>(c); si && si->IsAlive()) mine = si;
        }
        if (mine) sil = mine;
        if (shape) {
            float top = 0;
            const bool ground = IsGroundLayer(*shape, f, &top);
            const bool active = chain && node.IsAlive();
            if (path && !ground) w.hasShape = true;
            const Vec3 c = w.child ? w.child->centre : Vec3{};
            if (w.child && shape->color.a == 255 && active && !ground) {
                const float ext =
                    std::max(f.x.Length() * shape->size.x, f.z.Length() * shape->size.z) / 2;
                w.child->radius =
                    std::max(w.child->radius, std::hypot(f.o.x - c.x, f.o.z - c.z) * 0.7f + ext);
            }
            if (shape->enabled && active && shape->color.a != 0) {
                Hasher ph;
                for (const Vec3 v : {f.o, f.x, f.y, f.z, shape->size})
                    ph.Add(v.x), ph.Add(v.y), ph.Add(v.z);
                ph.Add(shape->color);
                ph.Add(static_cast<std::uint64_t>(shape->kind));
                Part part{shape, f, top, ground, false, {0, 0, 0, 0}, sil, ph.h};
                float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
                if (w.boxed) {
                    for (const Vec3 v : {f.o, f.x, f.y, f.z, shape->size})
                        w.hash.Add(v.x), w.hash.Add(v.y), w.hash.Add(v.z);
                    w.hash.Add(shape->color);
                    w.hash.Add(static_cast<std::uint64_t>(shape->kind));
                    w.any = true;
                }
                for (int i = 0; i < 8; ++i) {
                    const Vec3 p = f.o + f.x * (shape->size.x * (i & 1 ? 0.5f : -0.5f)) +
                                   f.y * (shape->size.y * (i & 2 ? 0.5f : -0.5f)) +
                                   f.z * (shape->size.z * (i & 4 ? 0.5f : -0.5f));
                    // Each corner once on screen, for the shape's box and its child's.
                    SDL_FPoint sp;
                    const bool shown = onScreen(p, sp);
                    if (shown)
                        widen(sp, minx, maxx, miny, maxy);
                    else
                        part.unsure = true;
                    if (!w.boxed) continue;
                    if (shown)
                        widen(sp, w.minx, w.maxx, w.miny, w.maxy);
                    else
                        w.unsure = true;
                }
                if (!part.unsure) part.box = padded(minx, maxx, miny, maxy);
                parts_.push_back(part);
            }
            // Only boxes lying square to the world's axes: their top is an axis-aligned
            // rectangle the floor's tiles would be hidden under.
            constexpr float e = 1e-4f;
            if (w.boxed && shape->kind == Shape::Kind::Box && shape->color.a == 255 &&
                shape->enabled && active && ground && std::abs(f.x.y) <= e &&
                std::abs(f.x.z) <= e && std::abs(f.z.x) <= e && std::abs(f.z.y) <= e) {
                const float hx = std::abs(f.x.x) * shape->size.x / 2,
                            hz = std::abs(f.z.z) * shape->size.z / 2;
                cover_.push_back({f.o.x - hx, f.o.z - hz, f.o.x + hx, f.o.z + hz});
            }
        }
    };
    // Each node's frame from its parent's, not walked up to the root again for each.
    auto visit = [&](auto& self, const Node& node, const Frame& parent, bool chain, bool path,
                     const Silhouette* sil, Walk& w) -> void {
        const Frame f = Within(parent, node);
        own(node, f, chain, path, sil, w);
        for (const auto& ch : node.children())
            self(self, *ch, f, chain && ch->activeSelf(), path && ch->activeSelf(), sil, w);
    };
    const Frame rootFrame = FrameOf(root);
    const Silhouette* rootSil = root.GetComponentInParent<Silhouette>();
    {
        // The root's own shape, drawn like any other, belongs to no child.
        Walk w;
        const Silhouette* sil = rootSil;
        own(root, rootFrame, rootChain, false, sil, w);
    }
    children_.reserve(root.children().size());
    for (const auto& node : root.children()) {
        Child& child = children_.emplace_back();
        child.centre = node->position();
        Walk w;
        w.child = &child;
        w.boxed = node->IsAlive() && node->activeSelf();
        visit(visit, *node, rootFrame, rootChain && node->activeSelf(), node->activeSelf(), rootSil,
              w);
        if (!w.boxed) continue;
        child.hash = w.hash.h;
        child.shadow = w.hasShape && child.radius <= 6;
        if (!w.any) continue;
        child.box = w.unsure ? SDL_Rect{0, 0, kW, kH} : padded(w.minx, w.maxx, w.miny, w.maxy);
    }
    // Its blob shadow, exactly where BlendShadow may darken the ground.
    for (Child& child : children_) {
        SDL_Rect sb;
        if (!child.shadow || !ShadowBox(view, child.centre, child.radius * 1.25f, sb)) continue;
        SDL_UnionRect(&child.box, &sb, &child.box);
    }
    const SDL_Rect screen{0, 0, kW, kH};
    for (Child& child : children_)
        if (!SDL_IntersectRect(&child.box, &screen, &child.box)) child.box = {0, 0, 0, 0};
}

void Painter::FindGroundCover(Engine& engine) {
    if (!collected_) Collect(engine, MainView(engine));
}

void Painter::DrawShadows(Engine& engine, const View& view) {
    if (!collected_) Collect(engine, view);
    const bool soft = engine.platform().shadowQuality() >= 2;
    for (const Child& child : children_)
        if (child.shadow && BlendShadow(view, child.centre, child.radius * 1.25f, soft))
            ++stats_.shadows;
}

namespace {
constexpr float kShadowHeight = 0.02f;

// A row of screen rays, one a pixel, meeting the ground around a shadow's centre.
struct ShadowRay {
    Vec3 row, step;    // the ray through the row's first pixel; one pixel to the right
    float height;      // of the shadow above the eye (negative)
    float ex, ez;      // the eye
    float cx, cz, r2;  // the disc
    float inner;       // its darkness at the centre
};

#if defined(__SSE2__)
// Four pixels darkened, each channel times its keep over 256 (in 16-bit lanes: at most
// 255 × 256), where on is set.
inline void Darken4(Uint32* px, __m128i keep, __m128 on) {
    const __m128i none = _mm_setzero_si128(), rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i k16 = _mm_packs_epi32(keep, keep);
    const __m128i pair = _mm_unpacklo_epi16(k16, k16);
    const __m128i klo = _mm_unpacklo_epi32(pair, pair), khi = _mm_unpackhi_epi32(pair, pair);
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, none), klo), 8);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, none), khi), 8);
    const __m128i dark = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
    const __m128i mask = _mm_castps_si128(on);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px),
                     _mm_or_si128(_mm_and_si128(mask, dark), _mm_andnot_si128(mask, p)));
}
#endif

#if defined(IDLERPG_AVX2)
// Eight pixels at a time where AVX2 is: the same arithmetic lane by lane (no fused
// multiply-add), then darkened four at a time as below. Gives the pixel it stopped at.
template <bool kSoft>
__attribute__((target("avx2"))) int ShadowRow8(Uint32* __restrict px, int i, int n,
                                               const ShadowRay& r) {
    const __m256 rx = _mm256_set1_ps(r.row.x), ry = _mm256_set1_ps(r.row.y),
                 rz = _mm256_set1_ps(r.row.z);
    const __m256 sx = _mm256_set1_ps(r.step.x), sy = _mm256_set1_ps(r.step.y),
                 sz = _mm256_set1_ps(r.step.z);
    const __m256 height = _mm256_set1_ps(r.height), ex = _mm256_set1_ps(r.ex),
                 ez = _mm256_set1_ps(r.ez);
    const __m256 cx = _mm256_set1_ps(r.cx), cz = _mm256_set1_ps(r.cz), r2 = _mm256_set1_ps(r.r2);
    const __m256 inner = _mm256_set1_ps(r.inner), one = _mm256_set1_ps(1),
                 half = _mm256_set1_ps(0.5f);
    const __m256 level = _mm256_set1_ps(-1e-5f), zero = _mm256_setzero_ps();
    const __m256i full = _mm256_set1_epi32(256);
    __m256 k = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(i)),
                             _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
    for (; i + 8 <= n; i += 8, k = _mm256_add_ps(k, _mm256_set1_ps(8))) {
        const __m256 dx = _mm256_add_ps(rx, _mm256_mul_ps(sx, k)),
                     dy = _mm256_add_ps(ry, _mm256_mul_ps(sy, k)),
                     dz = _mm256_add_ps(rz, _mm256_mul_ps(sz, k));
        const __m256 t = _mm256_div_ps(height, dy);
        const __m256 hx = _mm256_sub_ps(_mm256_add_ps(ex, _mm256_mul_ps(dx, t)), cx);
        const __m256 hz = _mm256_sub_ps(_mm256_add_ps(ez, _mm256_mul_ps(dz, t)), cz);
        const __m256 q = _mm256_add_ps(_mm256_mul_ps(hx, hx), _mm256_mul_ps(hz, hz));
        const __m256 on =
            _mm256_and_ps(_mm256_cmp_ps(dy, level, _CMP_LE_OS), _mm256_cmp_ps(q, r2, _CMP_LT_OS));
        if (_mm256_movemask_ps(on) == 0) continue;
        const __m256 alpha =
            kSoft ? _mm256_mul_ps(inner, _mm256_sub_ps(one, _mm256_sqrt_ps(_mm256_div_ps(q, r2))))
                  : inner;
        const __m256i keep = _mm256_sub_epi32(
            full, _mm256_cvttps_epi32(_mm256_add_ps(_mm256_max_ps(alpha, zero), half)));
        Darken4(px + i, _mm256_castsi256_si128(keep), _mm256_castps256_ps128(on));
        Darken4(px + i + 4, _mm256_extracti128_si256(keep, 1), _mm256_extractf128_ps(on, 1));
    }
    return i;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// One row of a blob shadow: each pixel's ray meets the ground, and the disc darkens by the
// distance of that point from the centre. Four pixels at a time where SSE2 is (eight where
// AVX2 is), with the same arithmetic as one at a time, so all give the same picture.
template <bool kSoft>
void ShadowRow(Uint32* __restrict px, int begin, int n, const ShadowRay& r) {
    int i = begin;
#if defined(IDLERPG_AVX2)
    if (HasAvx2()) i = ShadowRow8<kSoft>(px, i, n, r);
#endif
#if defined(__SSE2__)
    const __m128 rx = _mm_set1_ps(r.row.x), ry = _mm_set1_ps(r.row.y), rz = _mm_set1_ps(r.row.z);
    const __m128 sx = _mm_set1_ps(r.step.x), sy = _mm_set1_ps(r.step.y), sz = _mm_set1_ps(r.step.z);
    const __m128 height = _mm_set1_ps(r.height), ex = _mm_set1_ps(r.ex), ez = _mm_set1_ps(r.ez);
    const __m128 cx = _mm_set1_ps(r.cx), cz = _mm_set1_ps(r.cz), r2 = _mm_set1_ps(r.r2);
    const __m128 inner = _mm_set1_ps(r.inner), one = _mm_set1_ps(1), half = _mm_set1_ps(0.5f);
    const __m128 level = _mm_set1_ps(-1e-5f), zero = _mm_setzero_ps();
    const __m128i full = _mm_set1_epi32(256);
    __m128 k = _mm_add_ps(_mm_set1_ps(static_cast<float>(i)), _mm_setr_ps(0, 1, 2, 3));
    for (; i + 4 <= n; i += 4, k = _mm_add_ps(k, _mm_set1_ps(4))) {
        const __m128 dx = _mm_add_ps(rx, _mm_mul_ps(sx, k)), dy = _mm_add_ps(ry, _mm_mul_ps(sy, k)),
                     dz = _mm_add_ps(rz, _mm_mul_ps(sz, k));
        const __m128 t = _mm_div_ps(height, dy);
        const __m128 hx = _mm_sub_ps(_mm_add_ps(ex, _mm_mul_ps(dx, t)), cx);
        const __m128 hz = _mm_sub_ps(_mm_add_ps(ez, _mm_mul_ps(dz, t)), cz);
        const __m128 q = _mm_add_ps(_mm_mul_ps(hx, hx), _mm_mul_ps(hz, hz));
        const __m128 on = _mm_and_ps(_mm_cmple_ps(dy, level), _mm_cmplt_ps(q, r2));
        if (_mm_movemask_ps(on) == 0) continue;
        const __m128 alpha =
            kSoft ? _mm_mul_ps(inner, _mm_sub_ps(one, _mm_sqrt_ps(_mm_div_ps(q, r2)))) : inner;
        const __m128i keep =
            _mm_sub_epi32(full, _mm_cvttps_epi32(_mm_add_ps(_mm_max_ps(alpha, zero), half)));
        Darken4(px + i, keep, on);
    }
#endif
    for (; i < n; ++i) {
        const float k1 = static_cast<float>(i);
        const float dx = r.row.x + r.step.x * k1, dy = r.row.y + r.step.y * k1,
                    dz = r.row.z + r.step.z * k1;
        if (dy > -1e-5f) continue;
        const float t = r.height / dy;
        const float hx = r.ex + dx * t - r.cx, hz = r.ez + dz * t - r.cz;
        const float q = hx * hx + hz * hz;
        if (q >= r.r2) continue;
        const float alpha = kSoft ? r.inner * (1 - std::sqrt(q / r.r2)) : r.inner;
        const Uint32 keep = 256 - static_cast<Uint32>(alpha + 0.5f);
        const Uint32 p = px[i];
        px[i] = ((((p & 0xFF00FF) * keep) >> 8) & 0xFF00FF) |
                ((((p & 0x00FF00) * keep) >> 8) & 0x00FF00);
    }
}
}  // namespace

bool Painter::ShadowBox(const View& view, Vec3 c, float radius, SDL_Rect& box) const {
    const Vec3 centre = view.inverse.Rotate(Vec3{c.x, kShadowHeight, c.z} - view.pos);
    if (centre.z < view.nearPlane) return false;
    float minx = kW, maxx = 0, miny = kH, maxy = 0;
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * i / 16;
        const Vec3 p = view.inverse.Rotate(Vec3{c.x + radius * 1.1f * std::cos(a), kShadowHeight,
                                                c.z + radius * 1.1f * std::sin(a)} -
                                           view.pos);
        if (p.z < view.nearPlane) return false;
        const float sx = kW / 2.f + p.x * view.focal / p.z, sy = kH / 2.f - p.y * view.focal / p.z;
        minx = std::min(minx, sx), maxx = std::max(maxx, sx);
        miny = std::min(miny, sy), maxy = std::max(maxy, sy);
    }
    const int x0 = static_cast<int>(minx), y0 = static_cast<int>(miny);
    box = {x0, y0, static_cast<int>(maxx) + 1 - x0, static_cast<int>(maxy) + 1 - y0};
    return true;
}

bool Painter::BlendShadow(const View& view, Vec3 c, float radius, bool soft) {
    // A dark disc on the ground, blended straight into the surface: each pixel's ray meets the
    // ground, and the disc darkens by the distance of that point from the centre.
    constexpr float kHeight = kShadowHeight;
    SDL_Rect sb;
    if (!ShadowBox(view, c, radius, sb)) return false;
    const int x0 = std::max(clip_.x, sb.x), x1 = std::min(clip_.x + clip_.w, sb.x + sb.w);
    const int y0 = std::max(clip_.y, sb.y), y1 = std::min(clip_.y + clip_.h, sb.y + sb.h);
    if (x0 >= x1 || y0 >= y1) return false;
    if (gpu_) {
        // A fan on the ground: dark at the centre, fading to the rim when soft.
        auto at = [&](Vec3 world) {
            const Vec3 p = view.inverse.Rotate(world - view.pos);
            return SDL_FPoint{kW / 2.f + p.x * view.focal / p.z, kH / 2.f - p.y * view.focal / p.z};
        };
        const float inner = soft ? 170.f : 130.f;
        const SDL_Vertex mid{at({c.x, kHeight, c.z}), {0, 0, 0, static_cast<Uint8>(inner)}, {0, 0}};
        const Uint8 rim = soft ? 0 : static_cast<Uint8>(inner);
        verts_.clear();
        constexpr int kSteps = 32;
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = 6.2831853f * i / kSteps, a1 = 6.2831853f * (i + 1) / kSteps;
            verts_.push_back(mid);
            for (float a : {a0, a1})
                verts_.push_back(
                    {at({c.x + radius * std::cos(a), kHeight, c.z + radius * std::sin(a)}),
                     {0, 0, 0, rim},
                     {0, 0}});
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()),
                           nullptr, 0);
        return true;
    }
    SDL_RenderFlush(renderer_);
    const Quat rot = view.inverse.Inverse();
    const Vec3 ax = rot.Rotate({1 / view.focal, 0, 0});  // one pixel to the right
    const float inner = soft ? 170.f : 130.f, r2 = radius * radius;
    auto* base = static_cast<Uint8*>(surface_->pixels);
    ShadowRay ray{{}, ax, kHeight - view.pos.y, view.pos.x, view.pos.z, c.x, c.z, r2, inner};
    for (int y = y0; y < y1; ++y) {
        ray.row = rot.Rotate(
            {(x0 + 0.5f - kW / 2.f) / view.focal, (kH / 2.f - (y + 0.5f)) / view.focal, 1});
        auto* px = reinterpret_cast<Uint32*>(base + y * surface_->pitch) + x0;
        // Where the row meets the disc, with a margin: along the row the ray's ground point
        // (e + d h / d.y) is off the disc where |(e - c) d.y + d h|² ≥ r² d.y², a quadratic in
        // the pixel; the pixels tell exactly within it.
        int begin = 0, end = x1 - x0;
        {
            const double h = ray.height, ux = ray.ex - c.x, uz = ray.ez - c.z, k2 = 1.02 * r2;
            const double ax0 = ux * ray.row.y + h * ray.row.x, ax1 = ux * ax.y + h * ax.x;
            const double az0 = uz * ray.row.y + h * ray.row.z, az1 = uz * ax.y + h * ax.z;
            const double d0 = ray.row.y, d1 = ax.y;
            const double qa = ax1 * ax1 + az1 * az1 - k2 * d1 * d1;
            const double qb = ax0 * ax1 + az0 * az1 - k2 * d0 * d1;
            const double qc = ax0 * ax0 + az0 * az0 - k2 * d0 * d0;
            const double disc = qb * qb - qa * qc;
            if (qa > 0 && disc < 0) continue;
            if (qa > 0) {
                const double root = std::sqrt(disc);
                begin = std::max(begin, static_cast<int>(std::floor((-qb - root) / qa)) - 2);
                end = std::min(end, static_cast<int>(std::ceil((-qb + root) / qa)) + 3);
                if (end <= begin) continue;
            }
        }
        if (soft)
            ShadowRow<true>(px, begin, end, ray);
        else
            ShadowRow<false>(px, begin, end, ray);
    }
    return true;
}

void Painter::Tessellate(const View& view, const Part& part, bool groundLayer, Polys& out) const {
    out.clear();
    const Shape& s = *part.shape;
    const Frame& f = part.frame;
    const Mesh& mesh = MeshOf(s.kind);
    Vec3 world[64], local[64];
    const std::size_t n = std::min<std::size_t>(mesh.points.size(), 64);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh.points[i] * s.size;
        world[i] = f.o + f.x * p.x + f.y * p.y + f.z * p.z;
        local[i] = view.inverse.Rotate(world[i] - view.pos);
    }
    const Vec3 centre = view.inverse.Rotate(f.o - view.pos);
    if (!groundLayer && (centre.z < -10 || centre.z > view.farPlane)) return;
    for (const auto& face : mesh.faces) {
        Vec3 pts[16], mid;
        const int m = static_cast<int>(std::min<std::size_t>(face.size(), 16));
        for (int k = 0; k < m; ++k) {
            pts[k] = local[face[k]];
            mid = mid + world[face[k]];
        }
        mid = mid * (1.f / m);
        // Which way it faces needs no unit normal: a face turned away costs nothing more.
        Vec3 normal = Vec3::Cross(world[face[1]] - world[face[0]], world[face[2]] - world[face[0]]);
        if (Vec3::Dot(normal, mid - f.o) < 0) normal = normal * -1.f;              // outward
        if (s.color.a == 255 && Vec3::Dot(normal, mid - view.pos) >= 0) continue;  // back face
        normal = normal.Normalized();
        if (groundLayer && normal.y < 0.5f) continue;  // only the top shows
        // Nothing shows under the floor: a face reaching below it is cut at y = 0, so
        // scenery can stand half sunk (hills, mountains) without showing through the ground.
        Vec3 cut[32];
        int mc = 0;
        if (!groundLayer && std::any_of(face.begin(), face.begin() + m,
                                        [&](int i) { return world[i].y < -1e-3f; })) {
            Vec3 wp[16];
            for (int k = 0; k < m; ++k) wp[k] = world[face[k]];
            mc = CutBelowFloor(wp, m, cut);
            if (mc < 3) continue;
            for (int k = 0; k < mc; ++k) cut[k] = view.inverse.Rotate(cut[k] - view.pos);
        }
        const Vec3 vm = view.inverse.Rotate(mid - view.pos);
        // A wide face is lit and fogged at the point nearest the view, not its far centre.
        const float depth =
            groundLayer ? std::max(view.nearPlane, std::min({pts[0].z, pts[1].z, pts[2].z})) + 8
                        : vm.z;
        SDL_Color c = Lit(s.color, normal, depth);
        if (groundLayer) c = Lerp(c, kFloorShade, 0.22f);  // the floor stays behind the actors
        SDL_FPoint on[24];
        const int k = mc > 0 ? ProjectAll(view, cut, mc, on) : ProjectAll(view, pts, m, on);
        // The floor's translucent faces go with the others at depth 0; its opaque ones fill.
        if (k >= 3) out.Add(on, k, c, groundLayer ? 0.f : vm.z, 0);
    }
}

const Painter::Polys& Painter::FacesOf(const View& view, const Part& part, bool groundLayer) {
    // A shape unchanged under an unchanged view lands where it did.
    Hasher key;
    key.Add(part.hash), key.Add(viewKey_), key.Add(static_cast<std::uint64_t>(groundLayer));
    ShapeCaches::Entry& cache = shapes_->map[part.shape];
    if (!cache.placed || cache.key != key.h) {
        Tessellate(view, part, groundLayer, cache.polys);
        cache.key = key.h;
        cache.placed = true;
    }
    cache.seen = true;
    return cache.polys;
}

void Painter::CoveredRows(const View& view) {
    // Rows of what this frame paints that an opaque floor face fills from side to side: the
    // plane under them would be painted over.
    covered_.assign(kH, 0);
    for (const Part& part : parts_) {
        if (!part.ground || (!part.unsure && !SDL_HasIntersection(&part.box, &clip_))) continue;
        const Polys& faces = FacesOf(view, part, true);
        for (const Polys::Poly& p : faces.list) {
            const SDL_FPoint* pts = faces.points.data() + p.first;
            float minx = 1e9f, maxx = -1e9f;
            for (int i = 0; i < p.n; ++i)
                minx = std::min(minx, pts[i].x), maxx = std::max(maxx, pts[i].x);
            if (p.translucent || minx > clip_.x || maxx < clip_.x + clip_.w) continue;
            const Edges edges(pts, p.n, clip_);
            for (int y = edges.y0; y < edges.y1; ++y) {
                int x0, x1;
                if (edges.Span(y, clip_, x0, x1) && x0 == clip_.x && x1 == clip_.x + clip_.w)
                    covered_[y] = 1;
            }
        }
    }
}

void Painter::DrawScene(Engine& engine, const View& view) {
    silhouetteNodes_.clear();
    silhouetteColors_.clear();
    FindGroundCover(engine);
    DrawGround(view);
    DrawShapes(engine, view, true);
    if (engine.platform().shadowQuality() > 0) DrawShadows(engine, view);
    DrawShapes(engine, view, false);
}

void Painter::DrawShapes(Engine& engine, const View& view, bool groundLayer) {
    // The ground layer (flat shapes lying on the ground: the map's floor, roads, clearings)
    // is drawn first, lowest first; everything else is sorted far to near by face. A shape
    // whose box misses what this frame paints has nothing to draw.
    if (!collected_) Collect(engine, view);
    order_.clear();
    for (int i = 0; i < static_cast<int>(parts_.size()); ++i) {
        const Part& p = parts_[i];
        if (p.ground == groundLayer && (p.unsure || SDL_HasIntersection(&p.box, &clip_)))
            order_.push_back(i);
    }
    if (groundLayer)
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return parts_[a].top < parts_[b].top; });
    for (const int index : order_) {
        const Part& it = parts_[index];
        owner_ = 0;
        if (const auto* sil = groundLayer ? nullptr : it.silhouette) {
            const Node* who = &sil->node();
            auto found = std::find(silhouetteNodes_.begin(), silhouetteNodes_.end(), who);
            if (found == silhouetteNodes_.end() && silhouetteNodes_.size() < 250) {
                silhouetteNodes_.push_back(who);
                silhouetteColors_.push_back(sil->color);
                found = silhouetteNodes_.end() - 1;
            }
            if (found != silhouetteNodes_.end())
                owner_ = static_cast<std::uint8_t>(found - silhouetteNodes_.begin() + 1);
        }
        const Polys& polys = FacesOf(view, it, groundLayer);
        for (const Polys::Poly& p : polys.list) {
            const SDL_FPoint* pts = polys.points.data() + p.first;
            if (!Meets(pts, p.n, clip_)) continue;
            if (!groundLayer || p.translucent)
                tris_.Add(pts, p.n, p.color, p.depth, owner_);
            else if (gpu_)
                FillAccelerated(pts, p.n, p.color);
            else
                FillConvex(pts, p.n, p.color);
        }
    }
    owner_ = 0;
    // Who filled each pixel is kept only while an actor may show through another, and only
    // where this frame paints.
    if (!groundLayer && !silhouetteNodes_.empty()) {
        owners_.resize(static_cast<std::size_t>(kW) * kH);
        coveredOwners_.fill(false);
        for (int y = clip_.y; y < clip_.y + clip_.h; ++y)
            std::fill_n(owners_.begin() + y * kW + clip_.x, clip_.w, std::uint8_t{0});
        owned_ = {};
    }
    if (!groundLayer)
        std::stable_sort(
            tris_.list.begin(), tris_.list.end(),
            [](const Polys::Poly& a, const Polys::Poly& b) { return a.depth > b.depth; });
    Flush(tris_);
    if (!groundLayer) DrawSilhouettes();
}

SDL_Rect Bounds(const std::vector<SDL_Rect>& rects) {
    if (rects.empty()) return {0, 0, 0, 0};
    SDL_Rect out = rects.front();
    for (const SDL_Rect& r : rects) SDL_UnionRect(&out, &r, &out);
    return out;
}

std::vector<SDL_Rect> MergeChanged(std::vector<SDL_Rect> rects, std::size_t most) {
    std::erase_if(rects, [](const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; });
    auto area = [](const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; };
    // What painting two apart costs beyond painting their union: a scene walk for each.
    constexpr long kApartCost = 96 * 96;
    auto excess = [&](const SDL_Rect& a, const SDL_Rect& b) {
        SDL_Rect u;
        SDL_UnionRect(&a, &b, &u);
        return area(u) - area(a) - area(b);
    };
    auto mergeAt = [&](std::size_t i, std::size_t j) {
        SDL_UnionRect(&rects[i], &rects[j], &rects[i]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
    };
    // Overlapping ones become one, so no pixel is painted twice; so do near ones, cheaper
    // painted together. A union may reach others: again until none does.
    auto mergeNear = [&] {
        for (bool again = true; again;) {
            again = false;
            for (std::size_t i = 0; i < rects.size() && !again; ++i)
                for (std::size_t j = i + 1; j < rects.size() && !again; ++j)
                    if (SDL_HasIntersection(&rects[i], &rects[j]) ||
                        excess(rects[i], rects[j]) <= kApartCost) {
                        mergeAt(i, j);
                        again = true;
                    }
        }
    };
    mergeNear();
    while (rects.size() > most) {
        std::size_t bi = 0, bj = 1;
        long best = excess(rects[0], rects[1]);
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (const long e = excess(rects[i], rects[j]); e < best) best = e, bi = i, bj = j;
        mergeAt(bi, bj);
        mergeNear();
    }
    return rects;
}

void Painter::FindCover(const std::vector<Step>& steps, const std::vector<Unit>& units) {
    // A layer whose pixels change is drawn again, which moves its drawnAt.
    Hasher h;
    for (const Step& st : steps) {
        h.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(st.layer)));
        h.Add(static_cast<std::uint64_t>(st.layer->drawnAt));
    }
    for (const Unit u : units) h.Add(static_cast<std::uint64_t>(u.end - u.begin));
    if (h.h == panelCover_.key && !panelCover_.rowStart.empty()) return;
    panelCover_.key = h.h;
    // Only long opaque runs count: a panel's body covers the battle, the short opaque runs in
    // text hardly do, and leaving them out keeps the cover small (a damage number rising
    // through the HUD makes it again every frame). Less cover only paints more.
    constexpr int kLongRun = 24;
    auto& c = panelCover_;
    c.found.clear();
    for (const Unit u : units) {
        const Flat& flat = FlatOf(steps, u);
        for (const Flat::Run& r : flat.runs)
            if (r.opaque && r.x1 - r.x0 >= kLongRun)
                c.found.push_back({flat.box.y + r.y, flat.box.x + r.x0, flat.box.x + r.x1});
    }
    // Counted by row, placed, then merged within each row.
    c.rowStart.assign(kH + 1, 0);
    for (const auto& f : c.found) ++c.rowStart[f[0] + 1];
    for (int y = 0; y < kH; ++y) c.rowStart[y + 1] += c.rowStart[y];
    c.spans.resize(c.rowStart[kH]);
    c.at.assign(c.rowStart.begin(), c.rowStart.end() - 1);
    for (const auto& f : c.found) c.spans[c.at[f[0]]++] = {f[1], f[2]};
    int out = 0;
    for (int y = 0; y < kH; ++y) {
        const auto first = c.spans.begin() + c.rowStart[y],
                   last = c.spans.begin() + c.rowStart[y + 1];
        std::sort(first, last);
        const int rowOut = out;
        for (auto it = first; it != last; ++it) {
            if (out > rowOut && it->first <= c.spans[out - 1].second)
                c.spans[out - 1].second = std::max(c.spans[out - 1].second, it->second);
            else
                c.spans[out++] = *it;
        }
        c.rowStart[y] = rowOut;
    }
    c.rowStart[kH] = out;
    c.spans.resize(out);
}

SDL_Rect Painter::Uncovered(SDL_Rect r) const {
    int x0 = kW, y0 = kH, x1 = 0, y1 = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        int at = r.x;
        const int end = r.x + r.w;
        auto show = [&](int from, int to) {
            if (to <= from) return;
            x0 = std::min(x0, from), x1 = std::max(x1, to);
            y0 = std::min(y0, y), y1 = y + 1;
        };
        for (int i = panelCover_.rowStart[y]; i < panelCover_.rowStart[y + 1] && at < end; ++i) {
            const auto [c0, c1] = panelCover_.spans[i];
            if (c1 <= at) continue;
            if (c0 >= end) break;
            show(at, c0);
            at = std::max(at, c1);
        }
        show(at, end);
    }
    return x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}

std::vector<SDL_Rect> Painter::FindChanged(Engine& engine, const View& view,
                                           const std::vector<Step>& steps,
                                           const std::vector<Unit>& units) {
    constexpr SDL_Rect kWhole{0, 0, kW, kH};
    Hasher vh;
    for (const Vec3 v : {view.pos, view.forward}) vh.Add(v.x), vh.Add(v.y), vh.Add(v.z);
    vh.Add(view.inverse.w), vh.Add(view.inverse.x), vh.Add(view.inverse.y), vh.Add(view.inverse.z);
    vh.Add(view.focal), vh.Add(view.nearPlane), vh.Add(view.farPlane);
    vh.Add(static_cast<std::uint64_t>(engine.platform().shadowQuality()));
    std::vector<std::uint64_t> key;
    for (const Step& st : steps) {
        key.push_back(reinterpret_cast<std::uintptr_t>(st.layer));
        key.push_back(st.dim);
    }
    const bool whole = std::exchange(wholeNext_, false) || vh.h != viewHash_ || key != stepsKey_;
    viewHash_ = vh.h;
    stepsKey_ = std::move(key);
    std::vector<SDL_Rect> boxes;
    auto add = [&](SDL_Rect r) {
        if (SDL_IntersectRect(&r, &kWhole, &r)) boxes.push_back(r);
    };
    // The battle's changes count only where no panel's opaque pixels lie over them.
    bool coverFound = false;
    auto addScene = [&](SDL_Rect r) {
        if (!SDL_IntersectRect(&r, &kWhole, &r)) return;
        if (!whole && !std::exchange(coverFound, true)) FindCover(steps, units);
        if (!whole) r = Uncovered(r);
        if (r.w > 0 && r.h > 0) boxes.push_back(r);
    };
    const auto& nodes = engine.sceneRoot().children();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::shared_ptr<Node>& child = nodes[i];
        const std::uint64_t hash = children_[i].hash;
        const SDL_Rect box = children_[i].box;
        auto [it, fresh] = seen_.try_emplace(child.get());
        Seen& seen = it->second;
        if (fresh || seen.node.lock() != child) {
            addScene(box);
            if (!fresh) addScene(seen.box);
        } else if (seen.hash != hash) {
            addScene(seen.box);
            addScene(box);
        }
        seen = {child, hash, box, true};
    }
    for (auto it = seen_.begin(); it != seen_.end();) {
        if (std::exchange(it->second.used, false)) {
            ++it;
            continue;
        }
        addScene(it->second.box);  // gone from the scene
        it = seen_.erase(it);
    }
    for (const Step& st : steps)
        if (st.layer->drawnAt == frames_) {
            add(st.layer->dirty);
        }
    if (whole) return {kWhole};
    return MergeChanged(std::move(boxes), kMostRects);
}

// ---- the panels ----

SDL_Texture* Painter::Picture(const std::string& path, int gw, int gh, Color tint) {
    if (gw <= 0 || gh <= 0) return nullptr;
    const std::uint32_t tintKey = static_cast<std::uint32_t>(tint.r) << 24 |
                                  static_cast<std::uint32_t>(tint.g) << 16 |
                                  static_cast<std::uint32_t>(tint.b) << 8 | tint.a;
    const SizedKey<std::string_view> key{path, gw, gh, tintKey};
    if (auto it = sized_.find(key); it != sized_.end()) {
        it->second.used = true;
        return it->second.texture;
    }
    const int w = Px(gw), h = Px(gh);  // in output pixels
    const sdl::Picture& pic = SourceOf(path);
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    if (pic.surface) tex = MakePicture(pic.surface, pic.border, w, h, tint, opaque);
    // A picture with no transparent pixel is copied, not blended: much cheaper in software.
    if (tex) SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    sized_.emplace(SizedKey<std::string>{path, gw, gh, tintKey}, Sized{tex, true});
    return tex;
}

namespace {
// The source stretched into out (nine-slice: corners keep their size, edges and middle stretch
// smoothly) and tinted; true when no pixel of it is transparent.
bool Stretch(SDL_Surface* source, int srcBorder, int border, Color tint, SDL_Surface* out) {
    const int w = out->w, h = out->h, pw = source->w, ph = source->h;
    const int b = std::min({border, w / 2, h / 2});
    const int sb = b > 0 ? srcBorder : 0;
    const int sx[4] = {0, sb, pw - sb, pw}, sy[4] = {0, sb, ph - sb, ph};
    const int dx[4] = {0, b, w - b, w}, dy[4] = {0, b, h - b, h};
    const bool whole =
        b == 0 && source->format->format == out->format->format && StretchLinear(source, out);
    for (int j = 0; j < 3 && !whole; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect sr{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_Rect dr{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (sr.w > 0 && sr.h > 0 && dr.w > 0 && dr.h > 0)
                SDL_SoftStretchLinear(source, &sr, out, &dr);
        }
    // The tint goes into the pixels: SDL's blit with colour or alpha modulation is several
    // times slower than a plain blended copy.
    const bool tinted = !(tint == Color{255, 255, 255, 255});
    bool opaque = true;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w && tinted; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = (p >> 24) * tint.a / 255, r = (p >> 16 & 255) * tint.r / 255;
            const Uint32 g = (p >> 8 & 255) * tint.g / 255, b = (p & 255) * tint.b / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
        for (int x = 0; x < w && opaque; ++x) opaque = (row[x] >> 24) == 255;
    }
    return opaque;
}
}  // namespace

const sdl::Picture& Painter::SourceOf(const std::string& path) {
    if (frames_ == 0 &&
        std::find(firstPictures_.begin(), firstPictures_.end(), path) == firstPictures_.end())
        firstPictures_.push_back(path);
    auto src = pictures_.find(path);
    if (src == pictures_.end()) {
        std::string error;
        src = pictures_.emplace(path, LoadPicture(artDirs_, path, error)).first;
        ++picturesRead_;
        if (!src->second.surface) artErrors_.push_back(std::move(error));
    }
    return src->second;
}

void Painter::AdoptPictures(std::vector<std::pair<std::string, sdl::Picture>> pictures) {
    for (auto& [path, pic] : pictures)
        if (!pic.surface || !pictures_.try_emplace(path, pic).second) SDL_FreeSurface(pic.surface);
}

bool Painter::DrawStraight(const std::string& path, SDL_FRect r, int w, int h, Color tint) {
    if (gpu_ || partial_ || maxX_ != 0 || w <= 0 || h <= 0) return false;
    const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
    if (x < 0 || y < 0 || x + w > kW || y + h > kH) return false;
    const std::uint32_t tintKey = static_cast<std::uint32_t>(tint.r) << 24 |
                                  static_cast<std::uint32_t>(tint.g) << 16 |
                                  static_cast<std::uint32_t>(tint.b) << 8 | tint.a;
    SizedKey<std::string> key{path, w, h, tintKey};
    if (sized_.contains(key) || !straight_.insert(std::move(key)).second) return false;
    const sdl::Picture& pic = SourceOf(path);
    if (!pic.surface) return false;
    auto* at = static_cast<Uint8*>(work_->pixels) + y * work_->pitch + x * 4;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormatFrom(at, w, h, 32, work_->pitch, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return false;
    const bool opaque = Stretch(pic.surface, pic.border, Px(pic.border), tint, out);
    SDL_FreeSurface(out);
    if (!opaque) {  // blended through its texture instead: the surface is clear again
        for (int row = 0; row < h; ++row) std::memset(at + row * work_->pitch, 0, w * 4);
        return false;
    }
    Extend({x, y, w, h});
    return true;
}

SDL_Texture* Painter::MakePicture(SDL_Surface* source, int border, int w, int h, Color tint,
                                  bool& opaque) {
    if (gpu_) {
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!out) return nullptr;
        opaque = Stretch(source, border, Px(border), tint, out);
        SDL_Texture* tex = SDL_CreateTextureFromSurface(ui_, out);
        SDL_FreeSurface(out);
        return tex;
    }
    // Stretched straight into the texture's own pixels (a software texture is a surface),
    // not into a surface copied into it: one full-size buffer and one copy fewer.
    SDL_Texture* tex =
        SDL_CreateTexture(ui_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!tex) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Surface* out = nullptr;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0)
        out = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
    if (out) opaque = Stretch(source, border, Px(border), tint, out);
    SDL_FreeSurface(out);
    if (pixels) SDL_UnlockTexture(tex);
    if (out) return tex;
    SDL_DestroyTexture(tex);
    return nullptr;
}

void Painter::ShadeLayer(SDL_Rect box, Color c) {
    const SDL_Rect screen{0, 0, kW, kH};
    if (!SDL_IntersectRect(&box, &screen, &box)) return;
    // Nothing drawn in this layer yet: the work surface is clear, and the blend over it one
    // colour, written without reading pages that may not be there yet.
    const bool clear = maxX_ == 0;
    if (partial_) {  // it covers all of box, though only the part is written
        Extend(box);
        if (!SDL_IntersectRect(&box, &partClip_, &box)) return;
    }
    if (gpu_) {
        SDL_SetRenderDrawBlendMode(ui_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(ui_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(ui_, &box);
        return;
    }
    Extend(box);
    SDL_RenderFlush(ui_);
    const Uint32 a = c.a + (c.a >> 7);
    const Uint32 ia = 256 - a;
    const Uint32 srb = (static_cast<Uint32>(c.r) << 16 | c.b) * a;
    const Uint32 sag = (0xFFu << 16 | c.g) * a;
    Uint32 over = 0;
    BlendRowLayer(&over, 1, ia, srb, sag);
    auto* base = static_cast<Uint8*>(work_->pixels);
    for (int y = box.y; y < box.y + box.h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(base + y * work_->pitch) + box.x;
        if (clear)
            std::fill_n(row, box.w, over);
        else
            BlendRowLayer(row, box.w, ia, srb, sag);
    }
}

void Painter::Extend(SDL_Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    if (nodeBox_.w <= 0)
        nodeBox_ = r;
    else
        SDL_UnionRect(&nodeBox_, &r, &nodeBox_);
    minX_ = std::min(minX_, r.x), minY_ = std::min(minY_, r.y);
    maxX_ = std::max(maxX_, r.x + r.w), maxY_ = std::max(maxY_, r.y + r.h);
}

namespace {
// Nothing of r (an empty one has nothing) lies out of outer.
bool Inside(const SDL_Rect& r, const SDL_Rect& outer) {
    SDL_Rect both;
    return r.w <= 0 || r.h <= 0 ||
           (SDL_IntersectRect(&r, &outer, &both) && SDL_RectEquals(&both, &r));
}

SDL_Rect Outer(SDL_FRect r) {
    const int x = static_cast<int>(std::floor(r.x)), y = static_cast<int>(std::floor(r.y));
    return {x, y, static_cast<int>(std::ceil(r.x + r.w)) - x + 1,
            static_cast<int>(std::ceil(r.y + r.h)) - y + 1};
}
}  // namespace

Painter::Layer& Painter::LayerOf(Node& panel) {
    const std::uint64_t sig = Signature(panel);
    auto [it, fresh] = layers_.try_emplace(&panel);
    Layer& layer = it->second;
    layer.used = true;
    const bool same = !fresh && layer.node.lock().get() == &panel && layer.signature == sig;
    if (same) return layer;
    layer.node = panel.weak_from_this();
    layer.signature = sig;
    layer.drawnAt = frames_;
    DrawLayer(panel, layer);
    ++stats_.layersDrawn;
    return layer;
}

namespace {
// Where two layers' pixels differ (a pixel outside a box is clear).
template <class Pixels>
SDL_Rect Difference(const Pixels& a, SDL_Rect ab, const Pixels& b, SDL_Rect bb) {
    SDL_Rect u;
    if (ab.w <= 0 || ab.h <= 0) return bb;
    if (bb.w <= 0 || bb.h <= 0) return ab;
    SDL_UnionRect(&ab, &bb, &u);
    int x0 = u.x + u.w, y0 = u.y + u.h, x1 = u.x, y1 = u.y;
    auto at = [](const Pixels& p, SDL_Rect r, int x, int y) -> Uint32 {
        if (x < r.x || x >= r.x + r.w || y < r.y || y >= r.y + r.h) return 0;
        return p[static_cast<std::size_t>(y - r.y) * r.w + (x - r.x)];
    };
    for (int y = u.y; y < u.y + u.h; ++y) {
        // Rows of the same box that match are the common case: one compare each.
        const bool inA = y >= ab.y && y < ab.y + ab.h, inB = y >= bb.y && y < bb.y + bb.h;
        if (inA && inB && ab.x == bb.x && ab.w == bb.w &&
            std::memcmp(a.data() + static_cast<std::size_t>(y - ab.y) * ab.w,
                        b.data() + static_cast<std::size_t>(y - bb.y) * bb.w,
                        ab.w * sizeof(Uint32)) == 0)
            continue;
        int first = u.x + u.w, last = u.x - 1;
        for (int x = u.x; x < u.x + u.w; ++x)
            if (at(a, ab, x, y) != at(b, bb, x, y)) {
                first = std::min(first, x);
                last = x;
            }
        if (last < first) continue;
        x0 = std::min(x0, first), x1 = std::max(x1, last + 1);
        y0 = std::min(y0, y), y1 = y + 1;
    }
    return x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}
}  // namespace

namespace {
// The alphas of four pixels from x as one test each: all clear, all opaque, all neither.
struct Alphas4 {
    bool clear = false, opaque = false, between = false, atLeast254 = false;
};
inline Alphas4 AlphasAt(const Uint32* p) {
    Alphas4 r;
#if defined(__SSE2__)
    const __m128i a = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 24);
    const int zero = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_setzero_si128())));
    const int full = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, _mm_set1_epi32(255))));
    const int high = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(a, _mm_set1_epi32(253))));
    r.clear = zero == 0xF, r.opaque = full == 0xF, r.between = (zero | full) == 0;
    r.atLeast254 = high == 0xF;
#else
    (void)p;
#endif
    return r;
}

// A row of a layer as runs: clear pixels skipped, opaque ones copied, translucent ones blended
// (short clear gaps inside them kept, as one call beats many). Four pixels at a time where
// they are alike, with the same runs as one at a time.
template <class Runs>
void FindRow(const Uint32* out, int w, int y, Runs& runs) {
    constexpr bool kFour =
#if defined(__SSE2__)
        true;
#else
        false;
#endif
    int x = 0;
    while (x < w) {
        if (kFour && x + 4 <= w && AlphasAt(out + x).clear) {
            x += 4;
            continue;
        }
        if ((out[x] >> 24) == 0) {
            ++x;
            continue;
        }
        const bool opaque = (out[x] >> 24) == 255;
        bool hides = (out[x] >> 24) >= 254;
        int end = x + 1;
        if (opaque) {
            while (kFour && end + 4 <= w && AlphasAt(out + end).opaque) end += 4;
            while (end < w && (out[end] >> 24) == 255) ++end;
        } else {
            for (int gap = 0; end < w;) {
                if (kFour && end + 4 <= w) {
                    const Alphas4 four = AlphasAt(out + end);
                    if (four.between) {  // no gap, no end: the run goes on
                        gap = 0;
                        hides = hides && four.atLeast254;
                        end += 4;
                        continue;
                    }
                }
                const Uint32 a = out[end] >> 24;
                if (a == 255) break;
                gap = a == 0 ? gap + 1 : 0;
                if (gap == 8) {
                    end -= 7;
                    break;
                }
                hides = hides && a >= 254;
                ++end;
            }
        }
        runs.push_back({y, x, end, opaque, hides});
        x = end;
    }
}
}  // namespace

void Painter::DrawNodes(Node& panel, const Node* dimming) {
    minX_ = minY_ = std::max(kW, kH);
    maxX_ = maxY_ = 0;
    drawnBy_.clear();
    if (dimming != &panel) DrawOwn(panel, {0, 0});
    for (const auto& c : panel.children()) {
        if (c.get() != dimming) {
            DrawNode(*c, {0, 0});
            continue;
        }
        for (const auto& g : c->children()) DrawNode(*g, {0, 0});
    }
    UiClip(nullptr);
    SDL_RenderFlush(ui_);
    // Where each node drew, for the next time only some of them change.
    for (Mark& m : marks_) {
        const auto it = drawnBy_.find(m.node);
        m.drawn = it == drawnBy_.end() ? SDL_Rect{0, 0, 0, 0} : it->second;
    }
}

void Painter::UiClip(const SDL_Rect* r) {
    if (!partial_) {
        SDL_RenderSetClipRect(ui_, r);
        return;
    }
    SDL_Rect c = partClip_;
    if (r && !SDL_IntersectRect(r, &partClip_, &c)) c = {partClip_.x, partClip_.y, 0, 0};
    SDL_RenderSetClipRect(ui_, &c);
}

bool Painter::DrawPart(Node& panel, Layer& layer, SDL_Rect where) {
    const Node* dimming = BackdropOf(panel);
    const bool hasBackdrop = dimming != nullptr;
    const Color backdrop = dimming ? dimming->GetComponent<Image>()->color : Color{};
    if (hasBackdrop != layer.hasBackdrop || (hasBackdrop && !(backdrop == layer.backdrop)))
        return false;
    const std::vector<Mark>& was = layer.marks;
    // A node that did not change draws as it drew: one that drew nothing in the part is
    // passed over, its box as it was.
    passed_.clear();
    for (std::size_t j = 0; j < marks_.size(); ++j)
        if (!changed_[j] && !SDL_HasIntersection(&was[j].drawn, &where))
            passed_.emplace(marks_[j].node, was[j].drawn);
    partial_ = true;
    partClip_ = where;
    UiClip(nullptr);
    DrawNodes(panel, dimming);
    partial_ = false;
    SDL_RenderSetClipRect(ui_, nullptr);
    // Kept only when the panel's box is as it was and all that changed drew inside the part.
    SDL_Rect box{minX_, minY_, maxX_ - minX_, maxY_ - minY_};
    const SDL_Rect screen{0, 0, kW, kH};
    if (!SDL_IntersectRect(&box, &screen, &box)) box = {0, 0, 0, 0};
    bool inside = SDL_RectEquals(&box, &layer.flat.box);
    for (std::size_t j = 0; j < marks_.size() && inside; ++j)
        inside = !changed_[j] || Inside(marks_[j].drawn, where);
    if (!inside) {  // the work surface clear again, for the whole drawing
        auto* base = static_cast<Uint8*>(work_->pixels);
        for (int y = where.y; y < where.y + where.h; ++y)
            std::memset(base + y * work_->pitch + where.x * 4, 0, where.w * sizeof(Uint32));
        return false;
    }
    HoldPart(layer, where, false);
    return true;
}

void Painter::DrawLayer(Node& panel, Layer& layer) {
    // SDL's video is up by now (its start may fork): storage for the next layers is made on a
    // thread while this one is drawn.
    if (!touched_ && !gpu_ && frames_ == 0) touched_ = std::make_unique<Touched>();
    // What the start did not take is given back after a second.
    if (touched_ && frames_ > 60 && touched_->done.load(std::memory_order_acquire))
        touched_->ready.clear();
    SDL_Rect part;
    if (ChangedPart(layer, part) && DrawPart(panel, layer, part)) {
        layer.marks = marks_;
        ++stats_.layerParts;
        return;
    }
    const bool hadBackdrop = layer.hasBackdrop;
    const Color backdrop = layer.backdrop;
    // The dimming is laid over the frame, not kept in the layer (it would make the layer as
    // big as the screen); only the top-most panel's dims.
    const Node* dimming = BackdropOf(panel);
    layer.hasBackdrop = dimming != nullptr;
    if (dimming) layer.backdrop = dimming->GetComponent<Image>()->color;
    DrawNodes(panel, dimming);
    layer.marks = marks_;
    SDL_Rect box{minX_, minY_, maxX_ - minX_, maxY_ - minY_};
    const SDL_Rect screen{0, 0, kW, kH};
    if (!SDL_IntersectRect(&box, &screen, &box)) box = {0, 0, 0, 0};
    Flat& flat = layer.flat;
    const bool dimmingChanged =
        hadBackdrop != layer.hasBackdrop || (layer.hasBackdrop && !(backdrop == layer.backdrop));
    auto* base = static_cast<Uint8*>(work_->pixels);
    auto workRow = [&](int y) {
        return reinterpret_cast<Uint32*>(base + (box.y + y) * work_->pitch) + box.x;
    };
    const SDL_Rect last = flat.box;
    if (SDL_RectEquals(&box, &screen) && (!SDL_RectEquals(&box, &last) || flat.pixels.empty())) {
        // Over the whole screen the work surface's pixels are laid out as the layer's: held in
        // place, they become the layer, and the work surface takes clear storage.
        std::swap(flat.pixels, lastPixels_);
        const std::size_t n = static_cast<std::size_t>(kW) * kH;
        HoldRow(workPixels_.data(), workPixels_.data(), static_cast<int>(n));
        flat.pixels = std::move(workPixels_);
        flat.box = box;
        flat.FindRuns();
        layer.dirty =
            dimmingChanged ? screen : Difference(lastPixels_, last, flat.pixels, flat.box);
        // The layer it replaced is already mapped: cleared, it costs less than fresh storage.
        if (lastPixels_.size() == n) {
            std::fill_n(lastPixels_.data(), n, 0u);
            workPixels_ = std::move(lastPixels_);
        } else {
            if (!TakeTouched(workPixels_, n)) workPixels_ = Pixels(n);
        }
        work_->pixels = workPixels_.data();
        return;
    }
    if (!SDL_RectEquals(&box, &last) || flat.pixels.empty()) {
        std::swap(flat.pixels, lastPixels_);
        flat.box = box;
        const std::size_t size = static_cast<std::size_t>(box.w) * box.h;
        if (flat.pixels.size() < size) TakeTouched(flat.pixels, size);
        flat.pixels.resize(size);
        for (int y = 0; y < box.h; ++y) {
            Uint32* row = workRow(y);
            HoldRow(row, flat.pixels.data() + static_cast<std::size_t>(y) * box.w, box.w);
            std::memset(row, 0, box.w * sizeof(Uint32));  // transparent again for the next panel
        }
        flat.FindRuns();
        // Only where its pixels changed is painted again; its dimming reaches everywhere.
        layer.dirty = dimmingChanged ? SDL_Rect{0, 0, kW, kH}
                                     : Difference(lastPixels_, last, flat.pixels, flat.box);
        return;
    }
    // The same box (a label or a bar changed): rows that match keep their pixels and runs.
    HoldPart(layer, box, dimmingChanged);
}

void Painter::HoldPart(Layer& layer, SDL_Rect part, bool dimmingChanged) {
    Flat& flat = layer.flat;
    const SDL_Rect box = flat.box;
    const int left = part.x - box.x, w = part.w;
    const int top = part.y - box.y, bottom = top + part.h;
    lastPixels_.resize(w);
    std::vector<Flat::Run>& runs = spareRuns_;
    runs.clear();
    std::size_t old = 0;
    int x0 = box.w, y0 = box.h, x1 = 0, y1 = 0;
    auto* base = static_cast<Uint8*>(work_->pixels);
    for (int y = 0; y < box.h; ++y) {
        const std::size_t from = old;
        while (old < flat.runs.size() && flat.runs[old].y == y) ++old;
        if (y < top || y >= bottom) {
            runs.insert(runs.end(), flat.runs.begin() + from, flat.runs.begin() + old);
            continue;
        }
        Uint32* row = reinterpret_cast<Uint32*>(base + (box.y + y) * work_->pitch) + part.x;
        Uint32* kept = flat.pixels.data() + static_cast<std::size_t>(y) * box.w;
        HoldRow(row, lastPixels_.data(), w);
        std::memset(row, 0, w * sizeof(Uint32));  // transparent again for the next panel
        if (std::memcmp(kept + left, lastPixels_.data(), w * sizeof(Uint32)) == 0) {
            runs.insert(runs.end(), flat.runs.begin() + from, flat.runs.begin() + old);
            continue;
        }
        int first = 0, end = w;
        while (kept[left + first] == lastPixels_[first]) ++first;
        while (kept[left + end - 1] == lastPixels_[end - 1]) --end;
        x0 = std::min(x0, left + first), x1 = std::max(x1, left + end);
        y0 = std::min(y0, y), y1 = y + 1;
        std::memcpy(kept + left, lastPixels_.data(), w * sizeof(Uint32));
        FindRow(kept, box.w, y, runs);
    }
    std::swap(flat.runs, runs);
    layer.dirty = dimmingChanged ? SDL_Rect{0, 0, kW, kH}
                  : x1 > x0      ? SDL_Rect{box.x + x0, box.y + y0, x1 - x0, y1 - y0}
                                 : SDL_Rect{0, 0, 0, 0};
}

void Painter::Flat::FindRuns() {
    runs.clear();
    for (int y = 0; y < box.h; ++y)
        FindRow(pixels.data() + static_cast<std::size_t>(y) * box.w, box.w, y, runs);
}

void Painter::Composite(const Flat& flat) {
    auto* base = static_cast<Uint8*>(surface_->pixels);
    const int top = clip_.y - flat.box.y, bottom = top + clip_.h;
    const int left = clip_.x - flat.box.x, right = left + clip_.w;
    // Runs go row by row: only those of the rows this frame paints are visited.
    const auto first = std::lower_bound(flat.runs.begin(), flat.runs.end(), top,
                                        [](const Flat::Run& r, int y) { return r.y < y; });
    for (auto it = first; it != flat.runs.end() && it->y < bottom; ++it) {
        const Flat::Run& run = *it;
        const int x0 = std::max(run.x0, left), x1 = std::min(run.x1, right);
        if (x1 <= x0) continue;
        auto* dst = reinterpret_cast<Uint32*>(base + (flat.box.y + run.y) * surface_->pitch) +
                    flat.box.x + x0;
        const Uint32* src = flat.pixels.data() + static_cast<std::size_t>(run.y) * flat.box.w + x0;
        if (run.opaque)
            std::memcpy(dst, src, (x1 - x0) * sizeof(Uint32));
        else
            OverRow(dst, src, x1 - x0);
    }
}

std::vector<Painter::Unit> Painter::Units(const std::vector<Step>& steps) const {
    // A layer drawn within the last half second may change again: laid over the frame alone.
    // Runs of the others are laid over one another once and kept while they stay as they are.
    auto settled = [&](const Step& s) { return s.layer->drawnAt < frames_ - 30; };
    std::vector<Unit> units;
    std::size_t i = 0;
    while (i < steps.size()) {
        std::size_t j = i + 1;
        if (settled(steps[i]))
            while (j < steps.size() && settled(steps[j])) ++j;
        // A few layers cost less laid in turn than merged again each time one settles.
        constexpr std::size_t kMergeFrom = 4;
        if (j - i < kMergeFrom) j = i + 1;
        units.push_back({i, j});
        i = j;
    }
    return units;
}

const Painter::Flat& Painter::FlatOf(const std::vector<Step>& steps, Unit u) {
    if (u.end - u.begin == 1) return steps[u.begin].layer->flat;
    return MergedOf(&steps[u.begin], &steps[u.end]);
}

void Painter::Composite(const std::vector<Step>& steps, const std::vector<Unit>& units) {
    for (const Unit u : units) {
        if (u.end - u.begin == 1 && steps[u.begin].dim)
            CompositeDimmed(steps[u.begin].layer->flat, steps[u.begin].layer->backdrop);
        else
            Composite(FlatOf(steps, u));
    }
}

void Painter::CompositeDimmed(const Flat& flat, Color c) {
    // Row by row, the dimming and the layer over it while the row is in the cache; not under
    // the layer's opaque runs, which replace what is there. The same arithmetic as dimming
    // the whole and laying the layer over it after.
    SDL_RenderFlush(renderer_);
    const Uint32 a = c.a + (c.a >> 7);
    const Uint32 ia = 256 - a;
    const Uint32 src = static_cast<Uint32>(c.r) << 16 | static_cast<Uint32>(c.g) << 8 | c.b;
    const Uint32 srb = (src & 0xFF00FF) * a, sg = (src & 0x00FF00) * a;
    auto shade = [&](Uint32* row, int x0, int x1) {
        if (x1 > x0) BlendRow(row + x0, x1 - x0, ia, srb, sg);
    };
    auto* base = static_cast<Uint8*>(surface_->pixels);
    const int end = clip_.x + clip_.w;
    auto it = std::lower_bound(flat.runs.begin(), flat.runs.end(), clip_.y - flat.box.y,
                               [](const Flat::Run& r, int y) { return r.y < y; });
    for (int y = clip_.y; y < clip_.y + clip_.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(base + y * surface_->pitch);
        const int ly = y - flat.box.y;
        int x = clip_.x;
        for (; it != flat.runs.end() && it->y == ly; ++it) {
            const int r0 = std::max(flat.box.x + it->x0, x),
                      r1 = std::min(flat.box.x + it->x1, end);
            if (r1 <= r0) continue;
            shade(row, x, r0);
            const Uint32* from =
                flat.pixels.data() + static_cast<std::size_t>(ly) * flat.box.w + (r0 - flat.box.x);
            if (it->opaque) {
                std::memcpy(row + r0, from, (r1 - r0) * sizeof(Uint32));
            } else {
                shade(row, r0, r1);
                OverRow(row + r0, from, r1 - r0);
            }
            x = r1;
        }
        shade(row, x, end);
    }
}

const Painter::Flat& Painter::MergedOf(const Step* first, const Step* last) {
    std::vector<std::uint64_t> key;
    for (const Step* s = first; s != last; ++s) {
        key.push_back(reinterpret_cast<std::uintptr_t>(s->layer));
        key.push_back(s->layer->signature ^ (s->dim ? 0x9E3779B97F4A7C15ull : 0));
    }
    for (Merged& m : merged_)
        if (m.key == key) {
            m.used = true;
            return m.flat;
        }
    Merged& m = merged_.emplace_back();
    m.key = std::move(key);
    if (!spare_.empty()) {  // its pixels' storage, already mapped
        m.flat = std::move(spare_.back());
        spare_.pop_back();
    }
    Flat& flat = m.flat;
    int x0 = kW, y0 = kH, x1 = 0, y1 = 0;
    for (const Step* s = first; s != last; ++s) {
        const SDL_Rect b = s->dim ? SDL_Rect{0, 0, kW, kH} : s->layer->flat.box;
        if (b.w <= 0 || b.h <= 0) continue;
        x0 = std::min(x0, b.x), y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w), y1 = std::max(y1, b.y + b.h);
    }
    flat.box = x1 > x0 && y1 > y0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
    flat.pixels.assign(static_cast<std::size_t>(flat.box.w) * flat.box.h, 0);
    for (const Step* s = first; s != last; ++s) {
        if (s->dim) {
            const Color c = s->layer->backdrop;
            const Uint32 a = c.a + (c.a >> 7);
            const Uint32 srb = (static_cast<Uint32>(c.r) << 16 | c.b) * a;
            const Uint32 sag = (0xFFu << 16 | c.g) * a;
            for (int y = 0; y < flat.box.h; ++y)
                BlendRowLayer(flat.pixels.data() + static_cast<std::size_t>(y) * flat.box.w,
                              flat.box.w, 256 - a, srb, sag);
        }
        const Flat& src = s->layer->flat;
        for (const Flat::Run& run : src.runs) {
            Uint32* dst = flat.pixels.data() +
                          static_cast<std::size_t>(src.box.y + run.y - flat.box.y) * flat.box.w +
                          (src.box.x + run.x0 - flat.box.x);
            const Uint32* from =
                src.pixels.data() + static_cast<std::size_t>(run.y) * src.box.w + run.x0;
            if (run.opaque)
                std::memcpy(dst, from, (run.x1 - run.x0) * sizeof(Uint32));
            else
                OverRowLayer(dst, from, run.x1 - run.x0);
        }
    }
    flat.FindRuns();
    return flat;
}

namespace {}  // namespace

std::uint64_t Painter::Signature(const Node& panel) const {
    Hasher h;
    marks_.clear();
    const bool caretOn = std::fmod(time_, 1.0) < 0.6;
    // Each node's corner from its parent's, as the walk goes down (ScreenRect walks up).
    auto walk = [&](auto& self, const Node& n, Vec2 parent) -> void {
        const std::size_t mark = marks_.size();
        const Vec2 at{parent.x + n.localPosition.x, parent.y + n.localPosition.y};
        marks_.push_back({&n, 0, 0, {0, 0, 0, 0}, at});
        Hasher own;
        if (!n.IsAlive() || !n.activeSelf()) {
            own.Add(std::uint64_t{0});
        } else {
            own.Add(at.x), own.Add(at.y), own.Add(n.size.x), own.Add(n.size.y);
            for (const auto& comp : n.components()) {
                if (!comp->IsAlive()) continue;
                const Component* c = comp.get();
                if (auto* im = Exactly<Image>(c)) {
                    own.Add(im->sprite), own.Add(im->color);
                    own.Add(static_cast<std::uint64_t>(im->fill));
                    own.Add(im->fillAmount);
                    own.Add(static_cast<std::uint64_t>(im->raycastTarget));
                } else if (auto* t = Exactly<Text>(c)) {
                    own.Add(t->text), own.Add(t->color);
                    own.Add(static_cast<std::uint64_t>(t->fontSize) << 8 |
                            static_cast<std::uint64_t>(t->align) << 1 | t->richText);
                } else if (auto* b = Exactly<Button>(c)) {
                    own.Add(std::uint64_t{2} | b->pressed << 2 | b->interactable << 3);
                } else if (auto* in = Exactly<InputField>(c)) {
                    own.Add(in->text), own.Add(in->placeholder);
                    own.Add(std::uint64_t{3} | in->focused << 2 | (in->focused && caretOn) << 3);
                    if (in->focused) own.Add(composition_);
                } else if (auto* tg = Exactly<Toggle>(c)) {
                    own.Add(std::uint64_t{4} | tg->isOn << 3);
                }
            }
            own.Add(static_cast<std::uint64_t>(n.children().size()) << 32);
        }
        h.Add(own.h);
        marks_[mark].hash = own.h;
        if (n.IsAlive() && n.activeSelf())
            for (const auto& ch : n.children()) self(self, *ch, at);
        marks_[mark].end = marks_.size();
    };
    const Rect r = panel.ScreenRect();
    walk(walk, panel, {r.x - panel.localPosition.x, r.y - panel.localPosition.y});
    return h.h;
}

bool Painter::ChangedPart(const Layer& layer, SDL_Rect& where) {
    const std::vector<Mark>& was = layer.marks;
    if (was.size() != marks_.size() || layer.flat.pixels.empty()) return false;
    for (std::size_t i = 0; i < was.size(); ++i)
        if (was[i].node != marks_[i].node || was[i].end != marks_[i].end) return false;
    const SDL_Rect box = layer.flat.box;
    // A changed node may move what it holds (a pressed button's children): its whole subtree,
    // where it drew, where that lands moved as the node moved, and where it is laid out now
    // (with a margin for a press and rounding). What would reach out of the layer's box
    // needs it drawn whole.
    changed_.assign(marks_.size(), false);
    SDL_Rect part{0, 0, 0, 0};
    bool inside = true;
    auto add = [&](SDL_Rect r, bool check) {
        if (r.w <= 0 || r.h <= 0) return;
        if (check && !Inside(r, box)) inside = false;
        if (part.w <= 0)
            part = r;
        else
            SDL_UnionRect(&part, &r, &part);
    };
    for (std::size_t i = 0; i < was.size() && inside;) {
        if (was[i].hash == marks_[i].hash) {
            ++i;
            continue;
        }
        for (std::size_t j = i; j < marks_[i].end; ++j) {
            changed_[j] = true;
            const SDL_Rect d = was[j].drawn;
            add(d, false);
            add({d.x + static_cast<int>(std::floor(marks_[j].at.x - was[j].at.x)),
                 d.y + static_cast<int>(std::floor(marks_[j].at.y - was[j].at.y)), d.w + 1,
                 d.h + 1},
                true);
            const Rect sr = marks_[j].node->ScreenRect();
            constexpr int kMargin = 4;
            add({static_cast<int>(std::floor(sr.x)) - kMargin,
                 static_cast<int>(std::floor(sr.y)) - kMargin,
                 static_cast<int>(std::ceil(sr.w)) + 2 * kMargin + 1,
                 static_cast<int>(std::ceil(sr.h)) + 2 * kMargin + 1},
                false);
        }
        i = marks_[i].end;
    }
    // Only a part well inside the layer is worth it; the rest is drawn whole.
    if (!inside || part.w <= 0 || !SDL_IntersectRect(&part, &box, &where)) return false;
    return static_cast<long>(where.w) * where.h * 2 < static_cast<long>(box.w) * box.h;
}

void Painter::DrawImage(const Image& image, SDL_FRect r, bool pressed, bool disabled) {
    Color c = image.color;
    if (c.a == 0) return;
    auto mul = [](Color c, float k) {
        auto m = [k](unsigned char v) { return static_cast<unsigned char>(v * k); };
        return Color{m(c.r), m(c.g), m(c.b), c.a};
    };
    if (pressed) c = mul(c, 0.78f);
    if (disabled) {
        const auto grey = static_cast<unsigned char>((c.r * 3 + c.g * 6 + c.b) / 10 * 0.7f);
        c = {grey, grey, grey, c.a};
    }
    // Fill: the visible part grows from the left or from the bottom.
    SDL_Rect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                  static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
    const float amount = std::clamp(image.fillAmount, 0.f, 1.f);
    if (image.fill != Image::Fill::None && amount <= 0) return;
    if (image.fill == Image::Fill::Horizontal) clip.w = static_cast<int>(std::lround(r.w * amount));
    if (image.fill == Image::Fill::Vertical) {
        const int h = static_cast<int>(std::lround(r.h * amount));
        clip.y += clip.h - h;
        clip.h = h;
    }
    const bool clipped = image.fill != Image::Fill::None && amount < 1;
    if (clipped) UiClip(&clip);
    const int w = static_cast<int>(std::lround(r.w)), h = static_cast<int>(std::lround(r.h));
    // The first time into a clear layer an opaque picture needs no texture: what it would copy.
    if (!image.sprite.empty() && !clipped && DrawStraight(image.sprite, r, w, h, c)) return;
    SDL_Texture* tex = image.sprite.empty() ? nullptr : Picture(image.sprite, w, h, c);
    if (!tex && c.a < 255) {
        SDL_Rect box{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)), w, h};
        if (clipped) SDL_IntersectRect(&box, &clip, &box);
        ShadeLayer(box, c);
    } else if (!tex) {
        SDL_SetRenderDrawBlendMode(ui_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(ui_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(ui_, &r);
        Extend(Outer(r));
    } else {
        const SDL_Rect dst{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                           w, h};
        const SDL_FRect at = OnPixels(r.x, r.y, Px(w), Px(h));
        SDL_RenderCopyF(ui_, tex, nullptr, &at);
        Extend(dst);
    }
    if (clipped) UiClip(nullptr);
}

void Painter::DrawLine(const std::string& s, int size, Color color, SDL_FRect r, int align) {
    const TextRenderer::Block b =
        text_->Get(ui_, s, size, {color.r, color.g, color.b, 255}, static_cast<int>(r.w), align,
                   true, static_cast<int>(r.h));
    if (!b.texture) return;
    const float x = align == 0 ? r.x : align == 2 ? r.x + r.w - b.w : r.x + (r.w - b.w) / 2;
    const SDL_FRect dst = OnPixels(x, r.y + (r.h - b.h) / 2, b.pw, b.ph);
    SDL_SetTextureAlphaMod(b.texture, color.a);
    SDL_RenderCopyF(ui_, b.texture, nullptr, &dst);
    Extend(Outer(dst));
    ++stats_.texts;
}

void Painter::DrawText(const Text& text, SDL_FRect r) {
    if (text.text.empty() || text.color.a == 0) return;
    DrawLine(text.richText ? text.text : text.PlainText(), text.fontSize, text.color, r,
             static_cast<int>(text.align));
}

void Painter::DrawNode(Node& node, Vec2 offset) {
    if (!node.IsAlive() || !node.activeSelf()) return;
    DrawOwn(node, offset);
    if (const Button* b = node.GetComponent<Button>(); b && b->pressed)
        offset = offset + Vec2{0, 2};
    for (const auto& c : node.children()) DrawNode(*c, offset);
}

void Painter::DrawOwn(Node& node, Vec2 offset) {
    nodeBox_ = {0, 0, 0, 0};
    if (partial_)
        if (const auto it = passed_.find(&node); it != passed_.end()) {
            Extend(it->second);
            if (nodeBox_.w > 0) drawnBy_[&node] = nodeBox_;
            return;
        }
    DrawWidgets(node, offset);
    if (!gpu_ && nodeBox_.w > 0) drawnBy_[&node] = nodeBox_;
}

void Painter::DrawWidgets(Node& node, Vec2 offset) {
    const Button* button = node.GetComponent<Button>();
    const bool pressed = button && button->pressed;
    const bool disabled = button && !button->interactable;
    if (pressed) offset = offset + Vec2{0, 2};
    const Rect sr = node.ScreenRect();
    const SDL_FRect r{sr.x + offset.x, sr.y + offset.y, sr.w, sr.h};
    if (const Image* im = node.GetComponent<Image>()) DrawImage(*im, r, pressed, disabled);
    if (const Text* t = node.GetComponent<Text>()) DrawText(*t, r);
    if (const InputField* in = node.GetComponent<InputField>()) {
        Extend(Outer(r));
        if (!node.GetComponent<Image>()) {
            SDL_SetRenderDrawBlendMode(ui_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(ui_, 12, 9, 16, 220);
            SDL_RenderFillRectF(ui_, &r);
            SDL_SetRenderDrawColor(ui_, in->focused ? 226 : 140, in->focused ? 190 : 118,
                                   in->focused ? 106 : 80, 255);
            SDL_RenderDrawRectF(ui_, &r);
        }
        const int size = std::clamp(static_cast<int>(r.h * 0.45f), 14, 30);
        const SDL_FRect inner{r.x + 14, r.y, r.w - 28, r.h};
        std::string shown = in->text;
        if (in->focused) shown += composition_;
        if (shown.empty() && !in->focused)
            DrawLine(in->placeholder, size, {150, 140, 130, 255}, inner, 0);
        else
            DrawLine(shown, size, {245, 238, 225, 255}, inner, 0);
        if (in->focused && std::fmod(time_, 1.0) < 0.6) {
            const TextRenderer::Block b = text_->Get(ui_, shown, size, {245, 238, 225, 255},
                                                     static_cast<int>(inner.w), 0, true);
            const SDL_FRect caret{inner.x + b.w + 2, r.y + r.h * 0.22f, 2, r.h * 0.56f};
            SDL_SetRenderDrawBlendMode(ui_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(ui_, 243, 210, 122, 255);
            SDL_RenderFillRectF(ui_, &caret);
        }
    }
    if (const Toggle* tg = node.GetComponent<Toggle>()) {
        const float s = std::min(32.f, r.h);
        const SDL_FRect box{r.x, r.y + (r.h - s) / 2, s, s};
        Extend(Outer(box));
        SDL_SetRenderDrawBlendMode(ui_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(ui_, 18, 14, 22, 230);
        SDL_RenderFillRectF(ui_, &box);
        SDL_SetRenderDrawColor(ui_, 201, 164, 92, 255);
        SDL_RenderDrawRectF(ui_, &box);
        if (tg->isOn) {
            const SDL_FRect mark{box.x + s * 0.22f, box.y + s * 0.22f, s * 0.56f, s * 0.56f};
            SDL_SetRenderDrawColor(ui_, 243, 210, 122, 255);
            SDL_RenderFillRectF(ui_, &mark);
        }
    }
}

}  // namespace engine::sdl
