#pragma once
// The headless backend: draws nothing, plays nothing, remembers what the game asked of the
// device so that tests can read it.
#include <map>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Platform.h"

namespace engine {

class NullBackend final : public Backend {
  public:
    bool PollEvents(Engine&) override { return true; }
    void Draw(Engine&) override {}
    bool DrawsFrames() const override { return false; }
};

// Headless platform: remembers what it was asked so tests can read it.
class NullPlatform final : public Platform {
  public:
    void SetClipboard(const std::string& text) override { clipboard = text; }
    std::string GetClipboard() override { return clipboard; }
    bool OpenURL(const std::string& url) override {
        openedUrls.push_back(url);
        return opensUrls;
    }
    void Quit() override { quit = true; }
    bool quitRequested() const override { return quit; }
    bool NetworkReachable() override { return reachable; }
    void SetSleepTimeout(int seconds) override { sleepTimeout = seconds; }
    void SetShadowQuality(int quality) override { shadow = quality; }
    int shadowQuality() const override { return shadow; }
    bool WindowFocused() const override { return focused; }
    void RaiseWindow() override { ++raised; }

    std::string clipboard;
    std::vector<std::string> openedUrls;
    bool opensUrls = true;  // false: as a desktop without a browser
    bool quit = false;
    bool reachable = true;
    int sleepTimeout = 0;
    int shadow = 2;
    bool focused = false;  // no window: never in front
    int raised = 0;
};

// Plays nothing; counts what would have played.
class NullAudio final : public Audio {
  public:
    void PlayMusic(const std::string& clip, bool loop) override {
        music = clip;
        playing = true;
    }
    void StopMusic() override { playing = false; }
    bool musicPlaying() const override { return playing; }
    void PlayEffect(const std::string& clip) override { ++effects[clip]; }

    std::string music;
    bool playing = false;
    std::map<std::string, int> effects;
};

}  // namespace engine
