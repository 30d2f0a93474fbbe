#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Backend.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/Sdl.h"

namespace engine::sdl {

// The window: the software renderer's frame scaled to fit and letterboxed, input handed to the
// engine, minimising as going to the background.
class WindowBackend final : public Backend {
  public:
    static std::unique_ptr<WindowBackend> Open(const Settings& settings, std::string& error);
    ~WindowBackend() override;

    bool PollEvents(Engine& engine) override;
    void Draw(Engine& engine) override;
    bool SaveScreenshot(Engine& engine, const std::string& path, std::string& error) override;

    bool minimized() const { return minimized_; }
    bool drewFrame() const { return drewFrame_; }
    Painter& painter() { return *painter_; }
    SDL_Window* window() const { return window_; }
    // Hands one event to the engine (PollEvents does this for every pending event).
    bool Handle(Engine& engine, const SDL_Event& e);

  private:
    WindowBackend() = default;
    void UpdateTextInput(Engine& engine);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* screen_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    std::unique_ptr<Painter> painter_;
    bool minimized_ = false;
    bool textInput_ = false;
    bool pointerDown_ = false;
    bool drewFrame_ = false;
    std::string composition_;
};

}  // namespace engine::sdl
