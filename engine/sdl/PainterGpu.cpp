#include "engine/sdl/Painter.h"

#include "engine/Widgets.h"

// The accelerated path: the whole frame through the window's renderer into a target texture.
namespace engine::sdl {
namespace {

constexpr int kW = static_cast<int>(Engine::kScreenWidth);
constexpr int kH = static_cast<int>(Engine::kScreenHeight);

}  // namespace

std::unique_ptr<Painter> Painter::CreateAccelerated(SDL_Renderer* renderer,
                                                    const Settings& settings, std::string& error) {
    std::unique_ptr<Painter> p(new Painter());
    p->gpu_ = true;
    p->renderer_ = p->ui_ = renderer;
    p->surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    p->target_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    if (!p->surface_ || !p->target_) {
        error = std::string("cannot create the accelerated frame: ") + SDL_GetError();
        return nullptr;
    }
    p->artDirs_ = ArtDirs(settings.assetsDir);
    p->text_ = std::make_unique<TextRenderer>(settings.fontPath, settings.fontFace);
    if (!p->text_->Ok(error)) return nullptr;
    return p;
}

bool Painter::ReadBack() {
    if (!gpu_) return true;
    SDL_SetRenderTarget(renderer_, target_);
    const bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888,
                                         surface_->pixels, surface_->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
}

const Node* Painter::BackdropOf(const Node& panel) {
    for (const auto& c : panel.children()) {
        if (!c->IsAlive() || !c->activeSelf()) continue;
        return IsBackdrop(*c) ? c.get() : nullptr;
    }
    return nullptr;
}

void Painter::DrawAccelerated(Engine& engine, const View& view) {
    // The whole frame every time: the GPU draws it far faster than the copies a cache costs.
    clip_ = {0, 0, kW, kH};
    stats_.whole = true;
    SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    silhouetteNodes_.clear();
    silhouetteColors_.clear();
    FindGroundCover(engine);
    DrawGround(view);
    DrawShapes(engine, view, true);
    if (engine.platform().shadowQuality() > 0) DrawShadows(engine, view);
    DrawShapes(engine, view, false);
    const std::vector<Node*> panels = engine.PanelsInDrawOrder();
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
    DrawOwn(panel, {0, 0});
    for (const auto& c : panel.children()) {
        if (c.get() != backdrop) {
            DrawNode(*c, {0, 0});
            continue;
        }
        if (dim) ShadeLayer({0, 0, kW, kH}, c->GetComponent<Image>()->color);
        for (const auto& g : c->children()) DrawNode(*g, {0, 0});
    }
}

void Painter::FillAccelerated(const SDL_FPoint* pts, int n, SDL_Color color) {
    verts_.clear();
    for (int i = 1; i + 1 < n; ++i)
        for (const SDL_FPoint& p : {pts[0], pts[i], pts[i + 1]})
            verts_.push_back({p, color, {0, 0}});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr,
                       0);
}

}  // namespace engine::sdl
