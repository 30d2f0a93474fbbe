#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/Platform.h"

struct SDL_Window;

namespace engine::sdl {

// The device services on a desktop: SDL's clipboard and screen saver, the browser through
// xdg-open, the network interfaces for reachability.
class SdlPlatform final : public Platform {
  public:
    // opener: the program that opens web addresses (found on PATH).
    explicit SdlPlatform(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    ~SdlPlatform() override;

    void SetClipboard(const std::string& text) override;
    std::string GetClipboard() override;
    // Only http and https addresses without spaces or control characters; the address is one
    // argument of the opener, never passed through a shell.
    bool OpenURL(const std::string& url) override;
    void Quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    bool NetworkReachable() override;
    void SetSleepTimeout(int seconds) override;
    void SetShadowQuality(int quality) override {
        shadow_ = quality < 0 ? 0 : quality > 2 ? 2 : quality;
    }
    int shadowQuality() const override { return shadow_; }
    bool WindowFocused() const override;
    void RaiseWindow() override;
    // The game's window, once it is made.
    void SetWindow(SDL_Window* window) { window_ = window; }

    static bool IsSafeWebAddress(const std::string& url);

  private:
    void Reap();
    std::string opener_;
    std::vector<pid_t> children_;
    bool quit_ = false;
    int shadow_ = 2;
    SDL_Window* window_ = nullptr;
};

}  // namespace engine::sdl
