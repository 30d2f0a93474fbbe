// The config file's text.
#include <string>

#include "app/Config.h"
#include "fuzz/FuzzTarget.h"

// Beside the real config, so that its relative assetsDir resolves and the later fields are read.
static const std::string kPath = std::string(IDLERPG_SOURCE_DIR) + "/config/fuzz.json";

IDLERPG_FUZZ_TARGET(config_file) {
    const std::string text(fuzz::Text(data, size));
    GameConfig config;
    std::string error;
    if (!ReadConfigText(text, kPath, config, error)) {
        // A refusal is one line, and never quotes the file (it may hold a secret).
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
    }
    return 0;
}
