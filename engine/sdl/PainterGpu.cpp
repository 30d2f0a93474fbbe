/*
 * Draws a frame through an SDL accelerated renderer into a target texture, then reads it back into
 * memory on request. Shapes are given in 720×1280 game pixels, and the render scale set with the
 * target turns them into output pixels, so target_, shown_ and density_ have to change together. A
 * frame clears the target, draws the battle, then lays the panels over it in order, dimming under
 * at most one. Silhouettes are worked out in two scratch textures of the frame's size from the
 * opaque faces kept earlier. Reading back draws nothing itself, so a Draw has to come first.
 */
#include "engine/sdl/Painter.h"

#include <algorithm>
#include <cmath>

#include "engine/Widgets.h"

// The accelerated path: the whole frame through the window's renderer into a target texture.
namespace engine::sdl {
namespace {

constexpr int kW = static_cast<int>(Engine::kScreenWidth);
constexpr int kH = static_cast<int>(Engine::kScreenHeight);

}  // namespace

std::unique_ptr<Painter> Painter::CreateAccelerated(SDL_Renderer* renderer,
                                                    const Settings& settings, std::string& error) {
    // Held by a unique_ptr from the start, so an early return destroys the half-made painter;
    // renderer_ has to be set before MakeTarget, which creates its texture from it.
    std::unique_ptr<Painter> p(new Painter());
    p->gpu_ = true;
    p->renderer_ = p->ui_ = renderer;
    // Not drawn into here: it is where ReadBack puts the pixels, in the same format it asks SDL
    // for.
    p->surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    p->target_ = p->MakeTarget(p->shown_);
    if (!p->surface_ || !p->target_) {
        error = std::string("cannot create the accelerated frame: ") + SDL_GetError();
        return nullptr;
    }
    p->artDirs_ = ArtDirs(settings.assetsDir);
    p->text_ = std::make_unique<TextRenderer>(settings.fontPath, settings.fontFace);
    if (!p->text_->Ok(error)) return nullptr;
    return p;
}

SDL_Texture* Painter::MakeTarget(SDL_Point size) const {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    if (!t) return nullptr;
    // Copied whole, not blended (an ARGB texture blends by default), and filtered when
    // scaled.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void Painter::SetShownSize(int w, int h) {
    if (!gpu_) return;
    // Within a pixel of 720×1280 is drawn at it; far past four times, stretched.
    const SDL_Point size{std::clamp(w, kW / 4, kW * 4), std::clamp(h, kH / 4, kH * 4)};
    const bool near = std::abs(size.x - kW) <= 1 && std::abs(size.y - kH) <= 1;
    const SDL_Point want = near ? SDL_Point{kW, kH} : size;
    if (want.x == shown_.x && want.y == shown_.y) return;
    SDL_Texture* fresh = MakeTarget(want);
    if (!fresh) return;  // keeps drawing at the size it has
    // The old target goes only once its replacement exists, and here rather than in DrawAt, which
    // DrawShot also calls with a target it still needs.
    SDL_DestroyTexture(target_);
    DrawAt(fresh, want);
}

// Leaves the previous target alone: the caller destroys it or keeps it. Density comes from the
// width, so 1080 across gives 1.5.
void Painter::DrawAt(SDL_Texture* target, SDL_Point size) {
    target_ = target;
    shown_ = size;
    density_ = static_cast<float>(size.x) / kW;
    text_->SetDensity(density_);
    // Pictures are made at their drawn pixel size.
    for (auto& [key, sized] : sized_) SDL_DestroyTexture(sized.texture);
    sized_.clear();
}

bool Painter::DrawShot(Engine& engine) {
    // Already at the wanted size, or the software painter, whose ReadBack has nothing to copy.
    if (!gpu_ || (shown_.x == kW && shown_.y == kH)) {
        Draw(engine);
        return ReadBack();
    }
    if (!small_) small_ = MakeTarget({kW, kH});
    if (!small_) return false;
    SDL_Texture* const shown = target_;
    const SDL_Point size = shown_;
    // With small_ as the target and shown_ at 720×1280, ReadBack reads it directly instead of
    // copying small_ onto itself.
    DrawAt(small_, {kW, kH});
    Draw(engine);
    const bool ok = ReadBack();
    // Put back even when reading failed, or the window would go on showing the shot's texture. The
    // pictures made for the shot are dropped again here.
    DrawAt(shown, size);
    return ok;
}

// Takes the pointer by reference so the member follows the texture: if making it fails, the member
// is null and the next call tries again.
SDL_Texture* Painter::Scratch(SDL_Texture*& t) {
    int w = 0, h = 0;
    if (t && SDL_QueryTexture(t, nullptr, nullptr, &w, &h) == 0 && w == shown_.x && h == shown_.y)
        return t;
    if (t) SDL_DestroyTexture(t);
    return t = MakeTarget(shown_);
}

void Painter::Aim(SDL_Texture* t) {
    SDL_SetRenderTarget(renderer_, t);
    SDL_RenderSetScale(renderer_, static_cast<float>(shown_.x) / kW,
                       static_cast<float>(shown_.y) / kH);
}

int Painter::Px(int logical) const {
    // Halves round away from zero: 25 at density 1.5 is 37.5, so 38.
    return density_ == 1 ? logical : static_cast<int>(std::lround(logical * density_));
}

SDL_FRect Painter::OnPixels(float x, float y, int pw, int ph) const {
    const float k = density_;
    // At density 1.5, x = 10.3 is 15.45 output pixels, rounded to 15 and given back as 10; a
    // texture 30 pixels wide becomes 20, which the render scale makes 30 again.
    return {std::round(x * k) / k, std::round(y * k) / k, pw / k, ph / k};
}

bool Painter::ReadBack() {
    if (!gpu_) return true;
    SDL_Texture* from = target_;
    if (shown_.x != kW || shown_.y != kH) {
        // Screenshots stay 720×1280: the frame shown, filtered down to it.
        if (!small_) small_ = MakeTarget({kW, kH});
        if (!small_) return false;
        SDL_SetRenderTarget(renderer_, small_);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
        from = small_;
    }
    // SDL reads from the current target, so it is set even when nothing was copied; afterwards the
    // renderer is handed back to the window.
    SDL_SetRenderTarget(renderer_, from);
    const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888,
                                         surface_->pixels, surface_->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
}

bool Painter::ReadBackShown(std::vector<Uint32>& pixels) {
    if (!gpu_) return false;
    // Rows are packed without padding, four bytes a pixel, which the pitch passed below relies on.
    pixels.assign(static_cast<std::size_t>(shown_.x) * shown_.y, 0);
    SDL_SetRenderTarget(renderer_, target_);
    const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(),
                                         shown_.x * 4) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
}

const Node* Painter::BackdropOf(const Node& panel) {
    // A dialog may be its own dimming: a full-screen translucent box with the dialog in it.
    if (IsBackdrop(panel)) return &panel;
    for (const auto& c : panel.children()) {
        if (!c->IsAlive() || !c->activeSelf()) continue;
        // The first shown child settles it: a backdrop further along is not looked for.
        return IsBackdrop(*c) ? c.get() : nullptr;
    }
    return nullptr;
}

void Painter::DrawAccelerated(Engine& engine, const View& view) {
    // The whole frame every time: the GPU draws it far faster than the copies a cache costs.
    clip_ = {0, 0, kW, kH};
    stats_.whole = true;
    Aim(target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    DrawScene(engine, view);
    const std::vector<Node*> panels = engine.PanelsInDrawOrder();
    // The last match wins, being the top-most. With backdrops in panels 0 and 1 but not 2, only 1
    // dims: it darkens panel 0 and the battle, and 2 stays bright. With none, −1 matches no panel.
    int dimming = -1;
    for (int i = 0; i < static_cast<int>(panels.size()); ++i)
        if (BackdropOf(*panels[i])) dimming = i;
    for (int i = 0; i < static_cast<int>(panels.size()); ++i) DrawPanel(*panels[i], i == dimming);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
}

void Painter::DrawPanel(Node& panel, bool dim) {
    const Node* backdrop = BackdropOf(panel);
    // A panel that is its own backdrop is not drawn as a node: its box is either the dimming or
    // left out.
    if (backdrop != &panel)
        DrawOwn(panel, {0, 0});
    else if (dim)
        ShadeLayer({0, 0, kW, kH}, panel.GetComponent<Image>()->color);
    for (const auto& c : panel.children()) {
        if (c.get() != backdrop) {
            DrawNode(*c, {0, 0});
            continue;
        }
        if (dim) ShadeLayer({0, 0, kW, kH}, c->GetComponent<Image>()->color);
        // What sits inside the backdrop is drawn whether or not the backdrop itself is.
        for (const auto& g : c->children()) DrawNode(*g, {0, 0});
    }
}

void Painter::FillAccelerated(const SDL_FPoint* pts, int n, SDL_Color color) {
    verts_.clear();
    // A fan from the first point, right only for convex polygons: five points make three
    // triangles, nine vertices.
    for (int i = 1; i + 1 < n; ++i)
        for (const SDL_FPoint& p : {pts[0], pts[i], pts[i + 1]})
            verts_.push_back({p, color, {0, 0}});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr,
                       0);
}

void Painter::KeepCovers(const Polys& polys) {
    // Translucent faces are left out, as they do not hide an actor. Order matters: a later face
    // counts as the nearer one.
    for (const Polys::Poly& p : polys.list)
        if (!p.translucent)
            silhouetteTris_.Add(polys.points.data() + p.first, p.n, p.color, p.depth, p.owner);
}

void Painter::DrawSilhouettesGpu() {
    if (silhouetteTris_.list.empty()) return;
    // Each face as the fan of triangles it is drawn as.
    const auto fan = [this](const Polys::Poly& t, auto&& each) {
        const SDL_FPoint* p = silhouetteTris_.points.data() + t.first;
        for (int i = 1; i + 1 < t.n; ++i)
            for (const SDL_FPoint& v : {p[0], p[i], p[i + 1]}) each(v);
    };
    // Without the scratch textures the frame goes without silhouettes; the faces are still dropped
    // so they do not stay for the next one.
    if (!Scratch(visible_) || !Scratch(outline_)) return silhouetteTris_.clear();
    // The outline loses what the mask holds: colour and alpha times (1 − mask alpha).
    static const SDL_BlendMode kErase = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    const auto draw = [this](SDL_BlendMode mode) {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()),
                           nullptr, 0);
    };
    // Fills the box instead of calling SDL_RenderClear, which ignores the clip and would wipe the
    // whole texture. The clip stays on the box for the drawing and copying that follow.
    const auto clear = [this](const SDL_Rect& box) {
        SDL_RenderSetClipRect(renderer_, &box);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &box);
    };
    // Owner 0 means no actor, so owners start at 1 and their colours sit at k − 1.
    for (std::size_t k = 1; k <= silhouetteNodes_.size(); ++k) {
        const auto owner = static_cast<std::uint8_t>(k);
        // Starts inside out, so an actor without kept faces still has x1 <= x0 and is skipped
        // below.
        float x0 = kW, y0 = kH, x1 = 0, y1 = 0;
        for (const Polys::Poly& t : silhouetteTris_.list)
            if (t.owner == owner)
                fan(t, [&](SDL_FPoint v) {
                    x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
                    x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
                });
        // A pixel or more of margin for edges: x from 10.4 to 20.2 gives x = 9 and w = 14.
        SDL_Rect box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0,
                     0};
        box.w = static_cast<int>(std::ceil(x1)) + 2 - box.x;
        box.h = static_cast<int>(std::ceil(y1)) + 2 - box.y;
        const SDL_Rect screen{0, 0, kW, kH};
        if (x1 <= x0 || !SDL_IntersectRect(&box, &screen, &box)) continue;
        // Where its faces are the nearest: every face in order, its own opaque, others clear.
        Aim(visible_);
        clear(box);
        verts_.clear();
        for (const Polys::Poly& t : silhouetteTris_.list) {
            const SDL_Color c = t.owner == owner ? SDL_Color{255, 255, 255, 255} : SDL_Color{};
            fan(t, [&](SDL_FPoint v) { verts_.push_back({v, c, {0, 0}}); });
        }
        // Written without blending so a clear face wipes the mask under it; blended, it would
        // change nothing and covered pixels would still count as visible.
        draw(SDL_BLENDMODE_NONE);
        // Its faces in its silhouette colour, each pixel once, but where they are the nearest.
        const Color sc = silhouetteColors_[k - 1];
        Aim(outline_);
        clear(box);
        verts_.clear();
        for (const Polys::Poly& t : silhouetteTris_.list)
            if (t.owner == owner)
                fan(t, [&](SDL_FPoint v) {
                    verts_.push_back({v, {sc.r, sc.g, sc.b, sc.a}, {0, 0}});
                });
        // Without blending, overlapping faces of one actor do not build up: alpha 128 stays 128
        // however many lie there.
        draw(SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(visible_, kErase);
        // Where the actor's own face came last the mask is opaque and the outline is erased; where
        // another covered it the mask is clear and the outline stays.
        SDL_RenderCopy(renderer_, visible_, nullptr, nullptr);
        Aim(target_);
        SDL_RenderSetClipRect(renderer_, &box);
        SDL_SetTextureBlendMode(outline_, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, outline_, nullptr, nullptr);
    }
    // Leaves the renderer on the frame, unclipped, for whatever is drawn next.
    Aim(target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    silhouetteTris_.clear();
}

}  // namespace engine::sdl
