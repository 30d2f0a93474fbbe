#pragma once
#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/Sdl.h"

namespace engine::sdl {

// The window: the software renderer's frame copied into the window's own surface, scaled to
// fit and letterboxed; input handed to the engine in 720×1280 coordinates; minimising as going
// to the background. With a GPU the frame is drawn by SDL's accelerated renderer instead, at
// the size it is shown in the output's pixels (sharp on a dense display); a software GL (a
// virtual X server, the offscreen driver) keeps the software painter, which costs less than a
// software GL, and shows its 720×1280 frame scaled (a whole multiple: each pixel repeated).
// How many times 720×1280 pixels a window opens at on a desktop that sizes windows in pixels
// (X11): the desktop's own scale (GDK_SCALE) when set, else from the display's vertical DPI,
// 96 being one; a display under 1.5 times that counts as one (many report a rough DPI).
float DesktopScale(const char* gdkScale, float verticalDpi);

class WindowBackend final : public Backend {
  public:
    static std::unique_ptr<WindowBackend> Open(const Settings& settings, std::string& error);
    ~WindowBackend() override;

    bool PollEvents(Engine& engine) override;
    void Draw(Engine& engine) override;
    bool SaveScreenshot(Engine& engine, const std::string& path, std::string& error) override;

    bool minimized() const { return minimized_; }
    Painter& painter() { return *painter_; }
    SDL_Window* window() const { return window_; }
    // The window's size and place, its size before maximising when maximised.
    WindowGeometry geometry() const;
    // How the frame is drawn, and why: logged once with the first frame.
    const std::string& rendererNote() const { return rendererNote_; }
    // Hands one event to the engine (PollEvents does this for every pending event).
    bool Handle(Engine& engine, const SDL_Event& e);
    // Frames are shown at most this many a second (0: 60); the loop hands on the player's
    // choice each frame.
    void SetFrameCap(int fps);

  private:
    WindowBackend() = default;
    void UpdateTextInput(Engine& engine);

    // Where the 720×1280 frame lands in a window area of w×h.
    static SDL_Rect Letterbox(int w, int h);
    // Mouse positions from window points to 720×1280.
    void ToLogical(SDL_Event& e) const;
    void Present();
    void PresentAccelerated();
    // The accelerated renderer where it pays (or is asked for), else the software painter.
    bool ChooseRenderer(const Settings& settings, std::string& error);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* accelerated_ = nullptr;  // the accelerated path's renderer; null: software
    std::string rendererNote_;
    bool noted_ = false;
    // The window surface the bars were last painted on, and its size (a resize makes a new
    // surface, which may come back at the same address).
    SDL_Surface* shownOn_ = nullptr;
    int shownW_ = 0, shownH_ = 0;
    bool repaintPending_ = false;       // a new window surface: shown whole
    std::vector<SDL_Rect> shownRects_;  // what the last present updated, in window pixels
    bool direct_ = false;               // the painter draws into the window surface itself
    // Paints a new window surface's bars and points the painter at where it draws.
    void AimAtWindow();
    std::chrono::steady_clock::time_point nextPresent_{};  // on a fixed schedule, so no drift
    std::chrono::steady_clock::duration period_{};
    std::unique_ptr<Painter> painter_;
    bool minimized_ = false;
    bool textInput_ = false;
    bool pointerDown_ = false;
    bool drewFrame_ = false;
    std::string iconAssets_;  // the icon is set once the first frame is shown
    bool iconSet_ = false;
    // The pictures the first frame drew are listed there for the next start, unless the
    // list read at this start already said so.
    void KeepFirstFrame(Engine& engine);
    std::string firstFrameFile_;
    std::vector<std::string> firstPictures_;
    std::string composition_;
    SDL_Rect normal_{};  // the last size and place while neither maximised nor minimised
    Vec2 wheelAt_{Engine::kScreenWidth / 2, Engine::kScreenHeight / 2};  // the pointer, hovering
};

}  // namespace engine::sdl
