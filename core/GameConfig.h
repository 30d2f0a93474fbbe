#pragma once
#include <string>

// Settings read from the config file at start (app/Config.cpp validates them). Secrets live here
// and nowhere else; nothing logs or shows them.
struct GameConfig {
    std::string assetsDir;  // layouts, models and art
    // The window: the font for every text (a collection's face) and a cap on frames per second
    // (0: as many as vsync gives).
    std::string fontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    int fontFace = 2;
    int frameCap = 60;
};
