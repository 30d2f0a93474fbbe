#pragma once
// The SDL2 backend as the app sees it. Nothing here includes SDL headers.
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace engine::sdl {

inline constexpr const char* kDefaultFontPath =
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
// Noto Sans CJK SC inside the collection.
inline constexpr int kDefaultFontFace = 2;

// Where a window stands on the desktop, in desktop pixels, and whether it is maximised.
struct WindowGeometry {
    bool known = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
};

struct Settings {
    std::string fontPath = kDefaultFontPath;
    int fontFace = kDefaultFontFace;
    // The game's assets folder: its Textures/ override the pictures the build generated.
    std::string assetsDir;
    int frameCap = 0;  // frames per second at most; 0: 60 in a window
    // Where the window was last time; unknown: centred, as tall as the desktop allows.
    WindowGeometry geometry;
    // "software", "accelerated", or empty: accelerated only where the GL is a GPU's (a
    // software GL, a virtual X server or the offscreen driver keep the software painter).
    std::string renderer;
    // Where the pictures of the first frame are listed for the next start (see FirstFrame.h);
    // empty: not kept.
    std::string firstFrameFile;
};

inline constexpr const char* kWindowTitle = "除妖挂机";
// The window's icon among the pictures.
inline constexpr const char* kIconPicture = "Textures/app_icon";

// The window's size and place now (its size before maximising, when maximised); unknown when
// the engine has no window.
WindowGeometry CurrentGeometry(Engine& engine);

// Where a window of that geometry opens on displays of these bounds: as it is when any part of
// it lies on one, else moved onto the nearest one (and shrunk to fit it).
WindowGeometry PlaceOnDisplays(WindowGeometry g, const std::vector<Rect>& displays);

// Starts making, on threads of their own, what the window needs before SDL's video starts (the
// software painter and its font, where the software path is already certain, and the pictures
// the last start's first frame drew), so that it overlaps the save's check; InstallWindow waits
// for it before SDL starts, which may fork.
void PrepareWindow(const Settings& settings);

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
