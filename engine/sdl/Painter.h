#pragma once
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/sdl/Art.h"
#include "engine/sdl/Sdl.h"
#include "engine/sdl/TextRenderer.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace engine::sdl {

// The software renderer: draws one frame of the battle and the panels into a 720×1280
// surface with SDL's software renderer. The window shows that surface; screenshots save it.
// Each panel is drawn into a layer of its own and kept while nothing drawn in it changes
// (a signature of what it shows, taken every frame, says when); the frame is the scene with
// the layers laid over it. Only the top-most panel's backdrop dims what is under it.
// Changed rectangles as at most `most` rectangles, apart from one another, that cover them all.
std::vector<SDL_Rect> MergeChanged(std::vector<SDL_Rect> rects, std::size_t most);
SDL_Rect Bounds(const std::vector<SDL_Rect>& rects);

class Painter {
  public:
    static std::unique_ptr<Painter> Create(const Settings& settings, std::string& error);
    // The same frame through an accelerated renderer (the window's): drawn into a target
    // texture at the size it is shown (SetShownSize, 720×1280 until told) with
    // SDL_RenderGeometry and textures for pictures and text. The window shows target();
    // ReadBack() copies it, filtered down to 720×1280, into surface() for tests.
    static std::unique_ptr<Painter> CreateAccelerated(SDL_Renderer* renderer,
                                                      const Settings& settings, std::string& error);
    bool accelerated() const { return gpu_; }
    SDL_Texture* target() const { return target_; }
    bool ReadBack();
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void Draw(Engine& engine);
    // What the IME is composing, shown in the focused input field.
    void SetComposition(std::string text) { composition_ = std::move(text); }
    SDL_Surface* surface() const { return surface_; }
    // The software frame drawn from now on straight into 720×1280 pixels of its format at
    // pitch bytes a row (the window's own framebuffer, shown without a copy), or into the
    // painter's own when null. A new place is painted whole on the next Draw.
    void DrawInto(void* pixels, int pitch);
    // What the last frame painted afresh (the rest of the surface was already so): the
    // rectangles, apart from one another, and their bounds; empty when nothing changed.
    const std::vector<SDL_Rect>& changedRects() const { return rects_; }
    SDL_Rect changed() const { return clip_; }
    // The next frame paints everything afresh.
    void Invalidate() { wholeNext_ = true; }
    TextRenderer& text() { return *text_; }
    bool SavePng(const std::string& path, std::string& error) const;

    struct Stats {
        int triangles = 0;  // battle triangles drawn last frame
        int texts = 0;      // text blocks drawn last frame
        int shadows = 0;
        int layersDrawn = 0;  // panels drawn afresh last frame (the others came from their layer)
        int layerParts = 0;   // of those, drawn again only where they changed
        bool whole = false;   // the whole frame was painted
    };
    const Stats& stats() const { return stats_; }

    // The pictures the first frame drew, in the order first drawn.
    const std::vector<std::string>& firstFramePictures() const { return firstPictures_; }
    // Pictures decoded elsewhere ahead of the first frame (path, picture whose surface the
    // painter now owns), kept as if drawn; one already held is freed instead.
    void AdoptPictures(std::vector<std::pair<std::string, sdl::Picture>> pictures);
    // How many pictures this painter read from their files itself.
    int picturesRead() const { return picturesRead_; }

  private:
    Painter();  // out of line: the scene's caches are complete only in Painter.cpp

    // Convex polygons on screen, each drawn as a fan of triangles; their points in one pool.
    struct Polys {
        struct Poly {
            int first, n;  // its points
            SDL_Color color;
            float depth;
            bool translucent;
            std::uint8_t owner;  // 1 + its actor's index among those drawn as silhouettes; 0 none
        };
        std::vector<Poly> list;
        std::vector<SDL_FPoint> points;
        void Add(const SDL_FPoint* pts, int n, SDL_Color color, float depth, std::uint8_t owner);
        void clear() { list.clear(), points.clear(); }
    };
    struct View {
        Vec3 pos;
        Quat inverse;
        Vec3 forward;
        float focal = 1, nearPlane = 0.3f, farPlane = 500;
    };
    View MainView(Engine& engine) const;
    void DrawGround(const View& view);
    // Ground-layer rectangles (world x0, z0, x1, z1) the floor's tiles would be hidden under.
    void FindGroundCover(Engine& engine);
    void DrawShadows(Engine& engine, const View& view);
    // One actor's blob shadow around c; false when it does not show.
    bool BlendShadow(const View& view, Vec3 c, float radius, bool soft);
    void DrawShapes(Engine& engine, const View& view, bool groundLayer);
    // The battle, both paths: ground, the ground layer, shadows, then every other shape.
    void DrawScene(Engine& engine, const View& view);
    // Clips the view-space polygon at the near plane and appends it.
    void AddPolygon(const View& view, const Vec3* viewPts, int n, SDL_Color color, float depth,
                    Polys& out) const;
    void Flush(Polys& polys);
    // The polygon on screen (cut at the near plane and to a band around the screen): its
    // point count, 0 when nothing of it shows.
    int Project(const View& view, const Vec3* viewPts, int n, SDL_FPoint* out) const;
    // An opaque convex floor polygon, filled by spans straight into the surface.
    void FillFlat(const View& view, const Vec3* viewPts, int n, SDL_Color color);
    // An opaque convex polygon on screen, filled by spans straight into the surface; with
    // mark, each pixel it fills is marked as the owner's.
    void FillConvex(const SDL_FPoint* pts, int n, SDL_Color color, bool mark = false,
                    std::uint8_t owner = 0);
    // Where an actor's faces were covered by nearer ones, its silhouette over them.
    void DrawSilhouettes();

    // Pixels in storage the kernel clears as it is first touched (calloc): a full-screen buffer
    // costs nothing until drawn into, and the buffer a panel was drawn in can become its layer.
    class Pixels {
      public:
        Pixels() = default;
        explicit Pixels(std::size_t n);  // all clear
        Pixels(Pixels&& o) noexcept;
        Pixels& operator=(Pixels&& o) noexcept;
        ~Pixels();
        // n pixels; what they hold is not kept (fresh storage is clear).
        void resize(std::size_t n);
        void assign(std::size_t n, Uint32 v);
        Uint32* data() { return data_; }
        const Uint32* data() const { return data_; }
        Uint32& operator[](std::size_t i) { return data_[i]; }
        Uint32 operator[](std::size_t i) const { return data_[i]; }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }

      private:
        Uint32* data_ = nullptr;
        std::size_t size_ = 0, capacity_ = 0;
    };
    // Premultiplied ARGB pixels over a box of the screen, with the runs that are not clear.
    struct Flat {
        SDL_Rect box{0, 0, 0, 0};
        Pixels pixels;  // box.w × box.h
        struct Run {
            int y, x0, x1;  // in the box
            bool opaque;    // copied; otherwise blended
            bool hides;     // each pixel's alpha 254 or more: nothing under it shows
        };
        std::vector<Run> runs;
        void FindRuns();
    };
    // A node of a panel as its signature walked it: what it shows, where its subtree's walk
    // ends, and where it drew when the panel was last drawn.
    struct Mark {
        const Node* node;
        std::uint64_t hash;
        std::size_t end;
        SDL_Rect drawn;
        Vec2 at;  // its corner on screen
    };
    // A panel drawn into a layer, kept until its signature changes.
    struct Layer {
        std::weak_ptr<Node> node;  // the address may come back for another panel
        std::uint64_t signature = 0;
        std::vector<Mark> marks;
        Flat flat;
        bool hasBackdrop = false;  // its full-screen dimming, drawn only when top-most
        Color backdrop;
        SDL_Rect dirty{0, 0, 0, 0};  // where its pixels changed when it was last drawn
        long drawnAt = 0;            // frame
        bool used = true;
    };
    // Consecutive layers that have not changed for a while, laid over one another once.
    struct Merged {
        std::vector<std::uint64_t> key;
        Flat flat;
        bool used = true;
    };
    struct Step {
        const Layer* layer;
        bool dim;  // the backdrop under it first
    };
    // Steps laid over the frame together: one alone, or a run of settled ones merged once.
    struct Unit {
        std::size_t begin, end;
    };
    std::vector<Unit> Units(const std::vector<Step>& steps) const;
    const Flat& FlatOf(const std::vector<Step>& steps, Unit u);
    // The units laid over the frame in turn, a lone layer after its dimming.
    void Composite(const std::vector<Step>& steps, const std::vector<Unit>& units);
    const Flat& MergedOf(const Step* first, const Step* last);
    Layer& LayerOf(Node& panel);
    void DrawLayer(Node& panel, Layer& layer);
    // A panel's full-screen dimming: a plain translucent box over the whole screen that takes
    // presses, as its first child; BackdropOf is a panel's first shown child when it is one,
    // or the panel itself (a dialog that is its own dimming).
    static bool IsBackdrop(const Node& n);
    static const Node* BackdropOf(const Node& panel);
    // A panel straight into the accelerated target; true when its backdrop was left out.
    void DrawPanel(Node& panel, bool dim);
    void DrawAccelerated(Engine& engine, const View& view);
    void FillAccelerated(const SDL_FPoint* pts, int n, SDL_Color color);
    void Composite(const Flat& flat);
    // The top-most backdrop's dimming over what this frame paints, with its layer over it.
    void CompositeDimmed(const Flat& flat, Color backdrop);
    // What a panel shows, as one number: any change drawn differently changes it. Each node's
    // part of it is kept in marks_.
    std::uint64_t Signature(const Node& panel) const;
    // Where what changed in a panel since it was last drawn may show (its nodes the same, some
    // of them showing something else); false when it is drawn whole again.
    // Notes in changed_ which nodes drew something else (a changed node's whole subtree).
    bool ChangedPart(const Layer& layer, SDL_Rect& where);
    // The panel drawn again only within where; false (and nothing kept) when what it drew
    // reached out of it.
    bool DrawPart(Node& panel, Layer& layer, SDL_Rect where);
    void DrawNodes(Node& panel, const Node* dimming);
    // The layer's pixels within part taken from the work surface, which is clear again.
    void HoldPart(Layer& layer, SDL_Rect part, bool dimmingChanged);
    void UiClip(const SDL_Rect* r);
    void Extend(SDL_Rect r);
    // The parts of the screen that changed since the last frame: the whole of it when the view,
    // the panels open or their order changed; otherwise where actors or panels changed, in a
    // few rectangles apart from one another.
    std::vector<SDL_Rect> FindChanged(Engine& engine, const View& view,
                                      const std::vector<Step>& steps,
                                      const std::vector<Unit>& units);
    // Where the panels' opaque runs cover the screen, row by row: a change of the battle under
    // them changes no pixel shown. Made again only when a layer or the stack changes.
    struct PanelCover {
        std::uint64_t key = 0;
        std::vector<int> rowStart;               // kH + 1 offsets into spans
        std::vector<std::pair<int, int>> spans;  // [x0, x1), in order, apart
        // Kept between frames so making the cover again allocates nothing.
        std::vector<std::array<int, 3>> found;  // y, x0, x1 of each run counted
        std::vector<int> at;                    // where each row's next span goes
    };
    void FindCover(const std::vector<Step>& steps, const std::vector<Unit>& units);
    // The bounds of what of r the cover leaves showing; empty when all of it is covered.
    SDL_Rect Uncovered(SDL_Rect r) const;
    PanelCover panelCover_;
    static constexpr std::size_t kMostRects = 6;
    void DrawNode(Node& node, Vec2 offset);
    void DrawOwn(Node& node, Vec2 offset);
    void DrawWidgets(Node& node, Vec2 offset);
    // A translucent box into a layer, with the layer's premultiplied alpha.
    void ShadeLayer(SDL_Rect box, Color c);
    void DrawImage(const Image& image, SDL_FRect r, bool pressed, bool disabled);
    void DrawText(const Text& text, SDL_FRect r);
    void DrawLine(const std::string& s, int size, Color color, SDL_FRect r, int align);
    // The picture at exactly w×h pixels (nine-slice applied), made once per size.
    SDL_Texture* Picture(const std::string& path, int w, int h, Color tint);

    std::vector<std::string> artDirs_;
    std::vector<std::string> artErrors_;  // pictures that could not be read, for the log
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // the scene, into surface_
    SDL_Surface* work_ = nullptr;       // a panel being drawn, transparent where it is not
    SDL_Renderer* ui_ = nullptr;        // the panels, into work_; owns pictures and text
    std::unordered_map<const Node*, Layer> layers_;
    std::vector<Merged> merged_;
    SDL_Rect clip_{0, 0, 0, 0};    // what this frame paints now
    std::vector<SDL_Rect> rects_;  // what this frame paints, apart
    struct Seen {
        std::weak_ptr<Node> node;
        std::uint64_t hash = 0;
        SDL_Rect box{0, 0, 0, 0};
        bool used = true;
    };
    std::unordered_map<const Node*, Seen> seen_;  // the scene's children as last painted
    std::uint64_t viewHash_ = 0;
    bool gpu_ = false;               // renderer_ and ui_ are the window's accelerated renderer
    SDL_Texture* target_ = nullptr;  // the accelerated frame
    bool wholeNext_ = true;
    std::vector<std::uint64_t> stepsKey_;
    int minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;  // what the panel being drawn covers
    long frames_ = 0;
    std::unique_ptr<TextRenderer> text_;
    std::map<std::string, sdl::Picture, std::less<>> pictures_;  // sources, as drawn
    std::vector<std::string> firstPictures_;
    int picturesRead_ = 0;
    struct Sized {
        SDL_Texture* texture = nullptr;
        bool used = true;
    };
    // Keyed by picture, drawn size and tint; looked up by view so a drawn image builds no key.
    template <class Path>
    struct SizedKey {
        Path path;
        int w = 0, h = 0;
        std::uint32_t tint = 0;
    };
    struct SizedLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const SizedKey<A>& a, const SizedKey<B>& b) const {
            return std::tuple<std::string_view, int, int, std::uint32_t>(a.path, a.w, a.h, a.tint) <
                   std::tuple<std::string_view, int, int, std::uint32_t>(b.path, b.w, b.h, b.tint);
        }
    };
    std::map<SizedKey<std::string>, Sized, SizedLess> sized_;
    Polys tris_;
    Polys silhouetteTris_;
    std::vector<std::uint8_t> owners_;       // per pixel, whose face was filled last
    std::array<bool, 256> coveredOwners_{};  // whose pixels a later face was filled over
    // The box of the pixels an actor's face was filled into since owners_ was cleared: all
    // outside it are still nobody's.
    struct Owned {
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        void Add(int y, int from, int to) {
            if (y1 <= y0) {
                x0 = from, x1 = to, y0 = y, y1 = y + 1;
                return;
            }
            x0 = std::min(x0, from), x1 = std::max(x1, to);
            y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
    } owned_;
    void Own(std::uint8_t* own, int n, std::uint8_t owner);
    std::vector<const Node*> silhouetteNodes_;
    std::vector<Color> silhouetteColors_;
    std::uint8_t owner_ = 0;  // of the faces being added
    struct Cover {
        float x0, z0, x1, z1;
    };
    std::vector<Cover> cover_;
    std::vector<SDL_Vertex> verts_;
    // The scene as walked once a frame: each drawn shape with its world frame and where it
    // shows, each child of the scene root with its hash, box and blob shadow. Shapes whose box
    // misses what the frame paints cost nothing more.
    struct Part;
    struct Child;
    struct TileCache;
    void Collect(Engine& engine, const View& view);
    // The screen box of the blob shadow BlendShadow draws around c; false when it shows nowhere.
    bool ShadowBox(const View& view, Vec3 c, float radius, SDL_Rect& box) const;
    // Project without the cut to what this frame paints.
    int ProjectAll(const View& view, const Vec3* viewPts, int n, SDL_FPoint* out) const;
    // The floor's dark and stone tiles on screen, kept in tiles_.
    void PlaceTiles(const View& view, Vec3 focus);
    // A shape's faces on screen, lit and cut at the floor (not yet to what the frame paints).
    void Tessellate(const View& view, const Part& part, bool groundLayer, Polys& out) const;
    struct ShapeCaches;
    std::unique_ptr<ShapeCaches> shapes_;
    std::uint64_t viewKey_ = 0;
    Pixels lastPixels_;        // a layer's pixels before it was drawn again
    std::vector<Flat> spare_;  // merged layers' storage, for the next merge
    std::vector<Flat::Run> spareRuns_;
    // A part's faces, from the cache while it and the view are unchanged.
    const Polys& FacesOf(const View& view, const Part& part, bool groundLayer);
    void CoveredRows(const View& view);
    std::vector<std::uint8_t> covered_;  // rows the floor fills from side to side
    std::vector<Part> parts_;
    std::vector<Child> children_;
    std::vector<int> order_;
    std::unique_ptr<TileCache> tiles_;
    bool collected_ = false;
    std::string composition_;
    Stats stats_;
    double time_ = 0;

    // The accelerated frame at the size it is shown, in output pixels: shapes, text and
    // pictures are drawn at that size, not drawn at 720×1280 and stretched.
  public:
    // The letterbox box in output pixels; the software painter always draws 720×1280.
    void SetShownSize(int w, int h);
    // Output pixels per game pixel (1 for the software painter).
    float density() const { return density_; }
    SDL_Point shownSize() const { return shown_; }
    // The accelerated frame at its own size (shownSize()), for checks of sharpness.
    bool ReadBackShown(std::vector<Uint32>& pixels);
    // The frame drawn at 720×1280 into surface(), whatever size it is shown at: screenshots
    // are the same on every display. The next Draw is at the shown size again.
    bool DrawShot(Engine& engine);

  private:
    // The renderer drawing into t, at the frame's scale (a new target resets it).
    void Aim(SDL_Texture* t);
    SDL_Texture* MakeTarget(SDL_Point size) const;
    // A scratch target of the frame's size, made again when that changed.
    SDL_Texture* Scratch(SDL_Texture*& t);
    // The frame drawn at another size from now on (pictures are made again at it).
    void DrawAt(SDL_Texture* target, SDL_Point size);
    // A picture or text texture of pw×ph output pixels at (x, y) in game pixels, snapped so
    // its pixels land on the output's.
    SDL_FRect OnPixels(float x, float y, int pw, int ph) const;
    int Px(int logical) const;
    // Keeps the opaque faces of a frame with silhouettes, in order, for DrawSilhouettesGpu.
    void KeepCovers(const Polys& polys);
    // Each covered actor's silhouette: its faces again, in its silhouette colour, where a
    // nearer face of something else was drawn over them.
    void DrawSilhouettesGpu();
    float density_ = 1;
    SDL_Point shown_{static_cast<int>(Engine::kScreenWidth),
                     static_cast<int>(Engine::kScreenHeight)};
    SDL_Texture* small_ = nullptr;    // 720×1280, for reading the frame back at that size
    SDL_Texture* visible_ = nullptr;  // where the actor being outlined is the nearest face
    SDL_Texture* outline_ = nullptr;  // its silhouette, before it goes onto the frame

    // The software painter's own storage under surface_ and work_ (SDL would clear each again).
    Pixels framePixels_;
    Pixels workPixels_;
    // A texture of w×h pixels holding the picture stretched (nine-slice) and tinted; opaque
    // tells whether no pixel of it is transparent.
    SDL_Texture* MakePicture(SDL_Surface* source, int border, int w, int h, Color tint,
                             bool& opaque);
    const sdl::Picture& SourceOf(const std::string& path);
    // An opaque picture drawn the first time into a clear work surface, on whole pixels inside
    // the screen: stretched straight into it (the copy its texture would make), the texture
    // made only when drawn again. False when it was not.
    bool DrawStraight(const std::string& path, SDL_FRect r, int w, int h, Color tint);
    mutable std::vector<Mark> marks_;                    // of the panel last signed
    std::unordered_map<const Node*, SDL_Rect> drawnBy_;  // where each node drew, as it draws
    std::unordered_map<const Node*, SDL_Rect> passed_;   // not drawn again: where they drew
    std::vector<bool> changed_;                          // by mark, of the panel drawn in part
    SDL_Rect nodeBox_{0, 0, 0, 0};                       // where the node drawing drew
    bool partial_ = false;                               // drawing only within partClip_
    SDL_Rect partClip_{0, 0, 0, 0};
    std::set<SizedKey<std::string>, SizedLess> straight_;  // pictures drawn so
    // Full-screen storage made on a thread while the first panel is drawn, each page already
    // handed out: the next layers' first writes cost the frame's thread no page faults.
    struct Touched;
    std::unique_ptr<Touched> touched_;
    // Gives p clear touched storage for n pixels of a layer when some of about that size is
    // ready; false when none is.
    bool TakeTouched(Pixels& p, std::size_t n);
};

}  // namespace engine::sdl
