#pragma once
#include <string>

// Settings read from the config file at start (app/Config.cpp validates them). Secrets live here
// and nowhere else; nothing logs or shows them.
struct GameConfig {
    std::string assetsDir;  // layouts, models and art
};
