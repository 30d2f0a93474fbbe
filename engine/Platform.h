#pragma once
#include <string>
#include <vector>

namespace engine {

// Services of the device around the game.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual void SetClipboard(const std::string& text) = 0;
    virtual std::string GetClipboard() = 0;
    virtual bool OpenURL(const std::string& url) = 0;
    virtual void Quit() = 0;
    virtual bool quitRequested() const = 0;
    virtual bool NetworkReachable() = 0;
    // Seconds until the screen dims; -1 never.
    virtual void SetSleepTimeout(int seconds) = 0;
    // 0 none, 1 hard only, 2 hard and soft.
    virtual void SetShadowQuality(int quality) = 0;
    virtual int shadowQuality() const = 0;
    // Whether the game's window has the keyboard focus; headless there is none in front.
    virtual bool WindowFocused() const { return false; }
    // Brings the game's window to the front, restored if it was minimised.
    virtual void RaiseWindow() {}
};

}  // namespace engine
