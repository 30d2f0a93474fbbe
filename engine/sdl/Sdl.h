#pragma once
// The SDL2 backend as the app sees it. Nothing here includes SDL headers.
#include <functional>
#include <string>

#include "engine/Engine.h"

namespace engine::sdl {

inline constexpr const char* kDefaultFontPath =
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Noto Sans CJK SC inside the collection.
inline constexpr int kDefaultFontFace = 2;

struct Settings {
    std::string fontPath = kDefaultFontPath;
    int fontFace = kDefaultFontFace;
    // The game's assets folder: its Textures/ override the pictures the build generated.
    std::string assetsDir;
    int frameCap = 0;  // frames per second at most; 0: 60 in a window
    // "software", "accelerated", or empty: accelerated only where the GL is a GPU's (a
    // software GL, a virtual X server or the offscreen driver keep the software painter).
    std::string renderer;
};

// Puts the window backend, the SDL platform services and SDL_mixer audio into services. False
// with the reason when no window can be opened or the font cannot be read.
bool InstallWindow(EngineServices& services, const Settings& settings, std::string& error);

// Runs frames on the monotonic clock until the window is closed or the game quits. While the
// window is minimised nothing is updated or drawn and the loop wakes a few times a second.
void RunLoop(Engine& engine, const std::function<bool(float deltaTime)>& frame,
             const Settings& settings);

// Draws the engine's scene and panels once with the software renderer and writes a 720×1280
// PNG. Used by headless runs, whose backend draws nothing.
bool RenderScreenshot(Engine& engine, const Settings& settings, const std::string& path,
                      std::string& error);

}  // namespace engine::sdl
