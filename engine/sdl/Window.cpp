#include "engine/sdl/Window.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/Widgets.h"
#include "engine/sdl/Art.h"
#include "engine/sdl/FirstFrame.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlPlatform.h"

namespace engine::sdl {
namespace {
constexpr int kW = static_cast<int>(Engine::kScreenWidth);
constexpr int kH = static_cast<int>(Engine::kScreenHeight);

constexpr const char* kNoDisplay =
    "no display found: set DISPLAY or WAYLAND_DISPLAY to a running one, or run with --headless";

bool Set(const char* name) {
    const char* v = SDL_getenv(name);
    return v && *v;
}

// SDL's video, on a display only: left to itself SDL falls back to its offscreen driver and the
// game would run unseen. A driver named in SDL_VIDEODRIVER (tests, screenshots) is used as is.
bool InitVideo(std::string& error) {
    if (Set("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    for (auto [env, driver] : {std::pair{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}}) {
        if (!Set(env)) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (ok) return true;
    }
    error = kNoDisplay;
    return false;
}

std::vector<Rect> DisplayBounds() {
    std::vector<Rect> out;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            out.push_back({static_cast<float>(r.x), static_cast<float>(r.y),
                           static_cast<float>(r.w), static_cast<float>(r.h)});
    }
    return out;
}

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

Surface LoadIcon(const std::string& assetsDir) {
    std::string error;
    return Surface(LoadPicture(ArtDirs(assetsDir), kIconPicture, error).surface);
}

// Work done ahead on an SDL thread, waited for before what it made is read. An SDL thread, not
// a std::thread: SDL keeps an error message per thread and frees it only for its own threads.
// Declared after what its work writes, so that it is waited for first.
class AheadThread {
  public:
    void Start(std::function<void()> work, const char* name) {
        Wait();
        work_ = std::move(work);
        thread_ = SDL_CreateThread(
            [](void* self) {
                static_cast<AheadThread*>(self)->work_();
                return 0;
            },
            name, this);
    }
    void Wait() {
        if (thread_) SDL_WaitThread(std::exchange(thread_, nullptr), nullptr);
    }
    ~AheadThread() { Wait(); }

  private:
    SDL_Thread* thread_ = nullptr;
    std::function<void()> work_;
};

// The icon decoded while the first frame is drawn: started once SDL's video is up (its start
// may fork, and a child forked while a thread allocates can hang), waited for when it is set.
struct IconAhead {
    Surface icon;
    AheadThread thread;
};
IconAhead& Icon() {
    static IconAhead ahead;
    return ahead;
}

void SetIcon(SDL_Window* window, const std::string& assetsDir) {
    IconAhead& ahead = Icon();
    ahead.thread.Wait();
    Surface icon = ahead.icon ? std::move(ahead.icon) : LoadIcon(assetsDir);
    if (icon) SDL_SetWindowIcon(window, icon.get());  // a window without an icon still works
}

// Whether a window manager framed the window within a moment (X11 tells the frame; elsewhere
// there is none to wait for).
bool WaitForFrame(SDL_Window* window) {
    for (int i = 0; i < 25; ++i) {
        int top = 0, left = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) != 0) return false;
        if (top > 0 || left > 0) return true;
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    return false;
}

// A GL drawn by the CPU: the software painter costs less than it.
bool SoftwareGl(const std::string& name) {
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software", "software"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

bool ShowsNothing(const char* driver) {
    return driver &&
           (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

bool HasRenderNode() {
    if (SDL_getenv("LIBGL_ALWAYS_SOFTWARE")) return false;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().starts_with("renderD")) return true;
    return false;
}

// Whether a GPU could be there at all: a DRM render node and a display driver that shows.
bool MayHaveGpu() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && !ShowsNothing(driver) && HasRenderNode();
}

// Pictures decoded ahead for the painter; freed unless it takes them.
struct AheadPictures {
    std::vector<std::pair<std::string, Picture>> list;
    AheadPictures() = default;
    AheadPictures(const AheadPictures&) = delete;
    AheadPictures& operator=(const AheadPictures&) = delete;
    ~AheadPictures() { Clear(); }
    void Clear() {
        for (auto& [path, pic] : list) SDL_FreeSurface(pic.surface);
        list.clear();
    }
};

// The software painter made ahead (with the reason when it could not be), and the pictures the
// last start's first frame drew, decoded meanwhile on another thread.
struct Prepared {
    std::unique_ptr<Painter> painter;
    std::string error;
    AheadThread thread;
    std::vector<std::string> firstPictures;  // as the file listed them
    AheadPictures pictures;
    AheadThread pictureThread;
};
Prepared& Ahead() {
    static Prepared prepared;
    return prepared;
}

// The desktop's scale for windows opened on display: one where windows are sized in points
// (Wayland: the output's pixel size tells the density instead).
float DisplayScale(int display) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return 1;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) != 0) vdpi = 0;
    return DesktopScale(SDL_getenv("GDK_SCALE"), vdpi);
}

std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::erase(text, '\r');
    return text;
}
}  // namespace

void PrepareWindow(const Settings& settings) {
    // Before SDL's video starts only these tell that the software path is certain.
    const bool software = settings.renderer == "software" ||
                          (settings.renderer != "accelerated" &&
                           (ShowsNothing(SDL_getenv("SDL_VIDEODRIVER")) || !HasRenderNode()));
    Prepared& p = Ahead();
    p.thread.Wait();
    p.pictureThread.Wait();
    p.painter.reset();
    p.pictures.Clear();
    p.firstPictures.clear();
    if (!software) return;
    p.thread.Start([&p, settings] { p.painter = Painter::Create(settings, p.error); }, "prepare");
    if (settings.firstFrameFile.empty()) return;
    p.pictureThread.Start(
        [&p, settings] {
            p.firstPictures = ReadFirstFramePictures(settings.firstFrameFile);
            const std::vector<std::string> dirs = ArtDirs(settings.assetsDir);
            for (const std::string& path : p.firstPictures) {
                std::string error;  // told by the painter, which reads a missing one again
                p.pictures.list.emplace_back(path, LoadPicture(dirs, path, error));
            }
        },
        "pictures");
}

std::unique_ptr<WindowBackend> WindowBackend::Open(const Settings& settings, std::string& error) {
    std::unique_ptr<WindowBackend> w(new WindowBackend());
    // Finished before SDL's video starts, which may fork.
    Prepared& ahead = Ahead();
    ahead.thread.Wait();
    ahead.pictureThread.Wait();
    w->painter_ = std::move(ahead.painter);
    if (w->painter_) w->painter_->AdoptPictures(std::exchange(ahead.pictures.list, {}));
    ahead.pictures.Clear();  // unless a painter took them
    w->firstFrameFile_ = settings.firstFrameFile;
    w->firstPictures_ = std::move(ahead.firstPictures);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!InitVideo(error)) return nullptr;
    IconAhead& icon = Icon();
    icon.thread.Start([&icon, dir = settings.assetsDir] { icon.icon = LoadIcon(dir); }, "icon");
    // The window's own framebuffer, not one SDL keeps in a GPU texture: without a GPU (a
    // virtual X server, the offscreen driver) that texture is drawn by a software GL. Wayland
    // has no framebuffer of its own: there SDL's texture is the only way to show the frame.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        !driver || std::string_view(driver) != "wayland")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Portrait, as tall as the desktop allows; on a dense display as large as it shows there.
    SDL_Rect usable{0, 0, kW, kH};
    SDL_GetDisplayUsableBounds(0, &usable);
    const float scale = std::min({DisplayScale(0), (usable.h - 40) / static_cast<float>(kH),
                                  usable.w / static_cast<float>(kW)});
    const int ww = std::max(180, static_cast<int>(kW * scale)),
              wh = std::max(320, static_cast<int>(kH * scale));
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    int cw = ww, ch = wh;
    bool maximize = false;
    if (settings.geometry.known) {
        const WindowGeometry g = PlaceOnDisplays(settings.geometry, DisplayBounds());
        x = g.x;
        y = g.y;
        cw = std::max(180, g.width);
        ch = std::max(320, g.height);
        maximize = g.maximized;
    }
    w->window_ = SDL_CreateWindow(kWindowTitle, x, y, cw, ch,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 180, 320);
    w->iconAssets_ = settings.assetsDir;
    // A window manager puts its frame's corner where the window was asked for, the window a
    // title bar lower; moved again once the frame is known, the window itself comes back. Done
    // before maximising, so restoring gives back that place too.
    if (settings.geometry.known && WaitForFrame(w->window_))
        SDL_SetWindowPosition(w->window_, x, y);
    SDL_GetWindowPosition(w->window_, &w->normal_.x, &w->normal_.y);
    SDL_GetWindowSize(w->window_, &w->normal_.w, &w->normal_.h);
    if (maximize) SDL_MaximizeWindow(w->window_);
    if (!w->ChooseRenderer(settings, error)) return nullptr;
    w->SetFrameCap(settings.frameCap);
    if (!w->accelerated_ && !SDL_GetWindowSurface(w->window_)) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_StopTextInput();  // only while an input field has focus
    return w;
}

bool WindowBackend::ChooseRenderer(const Settings& settings, std::string& error) {
    const bool forced = settings.renderer == "accelerated";
    if (settings.renderer != "software" && (forced || MayHaveGpu())) {
        accelerated_ = SDL_CreateRenderer(
            window_, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC);
        std::string gl = "?";
        using GetString = const unsigned char* (*)(unsigned);
        if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            accelerated_ && get)
            if (const unsigned char* name = get(0x1F01))  // GL_RENDERER
                gl = reinterpret_cast<const char*>(name);
        if (accelerated_ && (forced || !SoftwareGl(gl))) {
            painter_.reset();  // one made ahead for the software path
            painter_ = Painter::CreateAccelerated(accelerated_, settings, error);
            if (!painter_) return false;
            rendererNote_ = "renderer: accelerated (" + gl + ")";
            return true;
        }
        if (accelerated_) SDL_DestroyRenderer(accelerated_);
        accelerated_ = nullptr;
        rendererNote_ =
            forced ? "renderer: software (no accelerated renderer: " + std::string(SDL_GetError()) +
                         ")"
                   : "renderer: software (the GL is a software one: " + gl + ")";
    } else {
        rendererNote_ = settings.renderer == "software" ? "renderer: software (asked for)"
                                                        : "renderer: software (no GPU)";
    }
    if (!painter_) painter_ = Painter::Create(settings, error);  // unless made ahead
    return painter_ != nullptr;
}

WindowBackend::~WindowBackend() {
    painter_.reset();
    if (accelerated_) SDL_DestroyRenderer(accelerated_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool WindowBackend::Handle(Engine& engine, const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if ((e.window.event == SDL_WINDOWEVENT_MOVED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
                !(SDL_GetWindowFlags(window_) &
                  (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN))) {
                SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
                SDL_GetWindowSize(window_, &normal_.w, &normal_.h);
            }
            // Uncovered or resized: the next frame repaints the whole window, bars included.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                shownOn_ = nullptr;
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                if (!minimized_) {
                    minimized_ = true;
                    engine.SetPaused(true);
                }
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                       e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                if (minimized_) {
                    minimized_ = false;
                    engine.SetPaused(false);
                }
            }
            break;
        // Touches arrive as mouse events too (SDL synthesises them), in logical pixels.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                pointerDown_ = true;
                engine.PointerDown(
                    {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            }
            break;
        case SDL_MOUSEMOTION:
            wheelAt_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            if (pointerDown_)
                engine.PointerMove(
                    {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && pointerDown_) {
                pointerDown_ = false;
                engine.PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            }
            break;
        case SDL_TEXTINPUT:
            composition_.clear();
            engine.TextInput(OneLine(e.text.text));
            break;
        case SDL_TEXTEDITING:
            composition_ = e.edit.text;
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode k = e.key.keysym.sym;
            if (engine.focusedInput() &&
                ((k == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) || k == SDLK_PASTE)) {
                char* clip = SDL_GetClipboardText();
                if (clip && *clip) engine.TextInput(OneLine(clip));
                SDL_free(clip);
                break;
            }
            // Keys the input method is composing with are its own; held keys repeat only
            // inside a field (Backspace), never as commands.
            if (!composition_.empty() || (e.key.repeat && !engine.focusedInput())) break;
            // By position, so a key map means the same keys on every keyboard layout.
            const char* name = SDL_GetScancodeName(e.key.keysym.scancode);
            if (name && *name) engine.KeyDown(name);
            break;
        }
        case SDL_MOUSEWHEEL: {
            float dy = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            if (dy != 0) engine.Wheel(wheelAt_, dy);
            break;
        }
        default:
            break;
    }
    return true;
}

float DesktopScale(const char* gdkScale, float verticalDpi) {
    if (gdkScale && *gdkScale) {
        char* end = nullptr;
        const long s = std::strtol(gdkScale, &end, 10);
        if (*end == '\0' && s >= 1) return static_cast<float>(std::min(s, 4L));
    }
    const float k = verticalDpi / 96.f;
    if (!(k >= 1.5f)) return 1;
    return std::min(4.f, std::round(k * 4) / 4);  // in quarters
}

WindowGeometry WindowBackend::geometry() const {
    if (!window_) return {};
    const bool maximized = SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED;
    return {true, normal_.x, normal_.y, normal_.w, normal_.h, maximized};
}

WindowGeometry CurrentGeometry(Engine& engine) {
    auto* window = dynamic_cast<WindowBackend*>(&engine.backend());
    return window ? window->geometry() : WindowGeometry{};
}

WindowGeometry PlaceOnDisplays(WindowGeometry g, const std::vector<Rect>& displays) {
    if (!g.known || displays.empty()) return g;
    const auto overlaps = [&g](const Rect& d) {
        return g.x < d.x + d.w && g.x + g.width > d.x && g.y < d.y + d.h && g.y + g.height > d.y;
    };
    // Enough of the title bar to grab counts as on a display.
    for (const Rect& d : displays)
        if (overlaps(d)) return g;
    const auto gap = [&g](const Rect& d) {
        const float cx = g.x + g.width / 2.f, cy = g.y + g.height / 2.f;
        const float dx = std::max({d.x - cx, 0.f, cx - (d.x + d.w)});
        const float dy = std::max({d.y - cy, 0.f, cy - (d.y + d.h)});
        return dx * dx + dy * dy;
    };
    const Rect& near =
        *std::min_element(displays.begin(), displays.end(),
                          [&gap](const Rect& a, const Rect& b) { return gap(a) < gap(b); });
    g.width = std::min(g.width, static_cast<int>(near.w));
    g.height = std::min(g.height, static_cast<int>(near.h));
    g.x = std::clamp(g.x, static_cast<int>(near.x), static_cast<int>(near.x + near.w) - g.width);
    g.y = std::clamp(g.y, static_cast<int>(near.y), static_cast<int>(near.y + near.h) - g.height);
    return g;
}

void WindowBackend::UpdateTextInput(Engine& engine) {
    InputField* in = engine.focusedInput();
    if (in && !textInput_) {
        // The IME's candidate window goes under the field.
        const Rect r = in->node().ScreenRect();
        int ww = kW, wh = kH;
        SDL_GetWindowSize(window_, &ww, &wh);
        const SDL_Rect box = Letterbox(ww, wh);
        const float k = static_cast<float>(box.w) / kW;
        SDL_Rect rect{box.x + static_cast<int>(r.x * k), box.y + static_cast<int>(r.y * k),
                      static_cast<int>(r.w * k), static_cast<int>(r.h * k)};
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
        textInput_ = true;
    } else if (!in && textInput_) {
        SDL_StopTextInput();
        textInput_ = false;
        composition_.clear();
    }
}

bool WindowBackend::PollEvents(Engine& engine) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ToLogical(e);
        if (!Handle(engine, e)) open = false;
    }
    UpdateTextInput(engine);
    return open;
}

void WindowBackend::Draw(Engine& engine) {
    if (!std::exchange(noted_, true)) engine.log().Info(rendererNote_);
    if (minimized_) return;
    painter_->SetComposition(composition_);
    if (accelerated_) {
        // Drawn at the size it is shown, in the output's pixels (a dense display has more of
        // them than the window has points).
        int w = kW, h = kH;
        SDL_GetRendererOutputSize(accelerated_, &w, &h);
        const SDL_Rect box = Letterbox(w, h);
        painter_->SetShownSize(box.w, box.h);
    } else {
        AimAtWindow();
    }
    painter_->Draw(engine);
    drewFrame_ = true;
    Present();
    // Decoding the icon and handing it to the desktop can wait for the first frame.
    if (!std::exchange(iconSet_, true)) {
        SetIcon(window_, iconAssets_);
        KeepFirstFrame(engine);
    }
}

void WindowBackend::KeepFirstFrame(Engine& engine) {
    if (firstFrameFile_.empty() || accelerated_) return;
    const std::vector<std::string>& drawn = painter_->firstFramePictures();
    if (drawn == firstPictures_) return;  // most starts: the file already says so
    std::string error;
    if (!WriteFirstFramePictures(firstFrameFile_, drawn, error))
        engine.log().Info("first frame's pictures not kept: " + error);  // the next start is slower
}

SDL_Rect WindowBackend::Letterbox(int w, int h) {
    const float k = std::min(static_cast<float>(w) / kW, static_cast<float>(h) / kH);
    const int bw = std::max(1, static_cast<int>(std::lround(kW * k)));
    const int bh = std::max(1, static_cast<int>(std::lround(kH * k)));
    return {(w - bw) / 2, (h - bh) / 2, bw, bh};
}

void WindowBackend::ToLogical(SDL_Event& e) const {
    int ww = kW, wh = kH;
    SDL_GetWindowSize(window_, &ww, &wh);
    const SDL_Rect box = Letterbox(ww, wh);
    auto map = [&](Sint32& x, Sint32& y) {
        x = static_cast<Sint32>(std::floor((x - box.x) * static_cast<float>(kW) / box.w));
        y = static_cast<Sint32>(std::floor((y - box.y) * static_cast<float>(kH) / box.h));
    };
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
        map(e.button.x, e.button.y);
    else if (e.type == SDL_MOUSEMOTION)
        map(e.motion.x, e.motion.y);
}

void WindowBackend::SetFrameCap(int fps) {
    // Never faster than the frame cap; without one, at most 60 frames a second.
    period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / (fps > 0 ? fps : 60)));
}

void WindowBackend::PresentAccelerated() {
    int w = kW, h = kH;
    SDL_GetRendererOutputSize(accelerated_, &w, &h);
    const SDL_Rect box = Letterbox(w, h);
    SDL_SetRenderDrawBlendMode(accelerated_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(accelerated_, 6, 5, 8, 255);
    SDL_RenderClear(accelerated_);
    SDL_RenderCopy(accelerated_, painter_->target(), nullptr, &box);
    if (std::chrono::steady_clock::now() < nextPresent_)
        std::this_thread::sleep_until(nextPresent_);
    nextPresent_ = std::max(nextPresent_ + period_, std::chrono::steady_clock::now());
    SDL_RenderPresent(accelerated_);
}

void WindowBackend::AimAtWindow() {
    direct_ = false;
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return painter_->DrawInto(nullptr, 0);
    // The bars around the frame are painted once per window surface (a resize makes a new one).
    if (screen != shownOn_ || screen->w != shownW_ || screen->h != shownH_) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 6, 5, 8));
        shownOn_ = screen;
        shownW_ = screen->w;
        shownH_ = screen->h;
        repaintPending_ = true;
        painter_->Invalidate();
    }
    // At one to one the frame is drawn straight into the window's own pixels: shown without
    // a copy, and no frame of the painter's own is touched.
    const SDL_Rect box = Letterbox(screen->w, screen->h);
    direct_ = box.w == kW && box.h == kH && screen->format->format == SDL_PIXELFORMAT_RGB888 &&
              !SDL_MUSTLOCK(screen);
    painter_->DrawInto(
        direct_ ? static_cast<Uint8*>(screen->pixels) + box.y * screen->pitch + box.x * 4 : nullptr,
        screen->pitch);
}

void WindowBackend::Present() {
    if (accelerated_) return PresentAccelerated();
    SDL_Surface* screen = SDL_GetWindowSurface(window_);
    if (!screen) return;
    SDL_Rect box = Letterbox(screen->w, screen->h);
    const bool repaint = std::exchange(repaintPending_, false);
    SDL_Surface* frame = painter_->surface();
    const bool sameFormat = frame->format->format == screen->format->format;
    // At one to one, or a whole multiple of it (a dense display), only what the painter
    // changed is copied and shown; a whole multiple repeats each pixel, sharp where filtering
    // would blur it, and costs a fraction of filtering the whole frame.
    const int k = box.w / kW;
    const bool multiple = k >= 1 && box.w == kW * k && box.h == kH * k;
    static const std::vector<SDL_Rect> kWhole{{0, 0, kW, kH}};
    const std::vector<SDL_Rect>& changed = repaint || !multiple ? kWhole : painter_->changedRects();
    std::vector<SDL_Rect>& shown = shownRects_;  // kept: no allocation a frame
    shown.clear();
    for (const SDL_Rect& c : changed)
        shown.push_back({box.x + c.x * k, box.y + c.y * k, c.w * k, c.h * k});
    if (!multiple) {
        if (sameFormat)
            SDL_SoftStretchLinear(frame, nullptr, screen, &box);
        else
            SDL_BlitScaled(frame, nullptr, screen, &box);
    } else if (!direct_) {
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (k == 1)
                SDL_BlitSurface(frame, &changed[i], screen, &shown[i]);
            else if (sameFormat)
                SDL_SoftStretch(frame, &changed[i], screen, &shown[i]);
            else
                SDL_BlitScaled(frame, &changed[i], screen, &shown[i]);
        }
    }
    if (std::chrono::steady_clock::now() < nextPresent_)
        std::this_thread::sleep_until(nextPresent_);
    // A frame that came late starts the schedule afresh instead of rushing to catch up.
    nextPresent_ = std::max(nextPresent_ + period_, std::chrono::steady_clock::now());
    if (repaint)
        SDL_UpdateWindowSurface(window_);
    else if (!multiple)
        SDL_UpdateWindowSurfaceRects(window_, &box, 1);
    else if (!shown.empty())
        SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
}

bool WindowBackend::SaveScreenshot(Engine& engine, const std::string& path, std::string& error) {
    // Drawn at 720×1280 when the window shows it at another size.
    const SDL_Point shown = painter_->shownSize();
    const bool asShown = drewFrame_ && shown.x == kW && shown.y == kH;
    if (!(asShown ? painter_->ReadBack() : painter_->DrawShot(engine))) {
        error = std::string("cannot read the frame back: ") + SDL_GetError();
        return false;
    }
    return painter_->SavePng(path, error);
}

bool InstallWindow(EngineServices& services, const Settings& settings, std::string& error) {
    auto window = WindowBackend::Open(settings, error);
    if (!window) return false;
    auto platform = std::make_unique<SdlPlatform>();
    platform->SetWindow(window->window());
    services.backend = std::move(window);
    services.platform = std::move(platform);
    services.audio = std::make_unique<SdlAudio>();
    return true;
}

void RunLoop(Engine& engine, const std::function<bool(float)>& frame, const Settings& settings) {
    using clock = std::chrono::steady_clock;
    auto* window = dynamic_cast<WindowBackend*>(&engine.backend());
    // Real time runs on while frames stall, the window is minimised or the machine sleeps.
    engine.clock().Follow(std::make_shared<BootTimeClock>());
    auto last = clock::now();
    auto next = last;
    auto task = last;  // when the background task wants to run next
    for (;;) {
        if (window && window->minimized()) {
            // In the background: nothing runs or draws but the engine's background task, when
            // it asked to; look for events four times a second (SDL_WaitEventTimeout spins
            // every millisecond on drivers that cannot wait).
            if (clock::now() >= task)
                task =
                    clock::now() + std::chrono::duration_cast<clock::duration>(
                                       std::chrono::duration<double>(engine.RunBackgroundTask()));
            std::this_thread::sleep_until(
                std::min(task, clock::now() + std::chrono::milliseconds(250)));
            if (!window->PollEvents(engine) || engine.platform().quitRequested()) break;
            next = last = clock::now();
            continue;
        }
        task = last;
        if (window) window->SetFrameCap(settings.frameCap);
        const auto start = clock::now();
        // A stall (a dragged window, a debugger) counts as a third of a second at most.
        const float dt = std::min(std::chrono::duration<float>(start - last).count(), 1.f / 3);
        last = start;
        if (!frame(dt)) break;
        // Read each frame: the player may choose another frame rate while playing.
        const auto period = settings.frameCap > 0
                                ? std::chrono::duration<double>(1.0 / settings.frameCap)
                                : std::chrono::duration<double>(0);
        if (period.count() <= 0) continue;
        // On a fixed schedule, so the sleeps' overshoot does not add up; a late frame starts
        // it afresh.
        next = std::max(next + std::chrono::duration_cast<clock::duration>(period), start);
        std::this_thread::sleep_until(next);
    }
}

bool RenderScreenshot(Engine& engine, const Settings& settings, const std::string& path,
                      std::string& error) {
    auto painter = Painter::Create(settings, error);
    if (!painter) return false;
    painter->Draw(engine);
    return painter->SavePng(path, error);
}

}  // namespace engine::sdl
