#pragma once
#include <string>

// Settings read from the config file at start (app/Config.cpp validates them). Secrets live here
// and nowhere else; nothing logs or shows them.
struct GameConfig {
    std::string assetsDir;  // layouts, models and art

    // Base addresses (scheme, host, port) of the two time services and the ad configuration;
    // the paths are the game's own. --services points all three at one address.
    struct Services {
        std::string timestamp1;
        std::string timestamp2;
        std::string adConfig;
        double timeoutSeconds = 10;  // a request with no answer by then has failed
    } services;

    // Signs the maker's time request: 12 printable ASCII characters. Secret.
    std::string timeSignKey;

    // The game platform: client id (18 lower-case letters and digits) and client token
    // (40 letters and digits, secret).
    std::string platformClientId;
    std::string platformClientToken;

    // How the stand-in platform SDK behaves: in the window it asks with its own dialogs
    // (interactive); headless it answers with these results after delaySeconds of game time.
    struct PlatformStandIn {
        bool interactive = false;
        double delaySeconds = 0.5;
        std::string login = "ok";       // "ok", "cancel" or "error"
        std::string account = "found";  // "found", "none" or "error"
        int complianceCode = 500;       // the check's result code
    } platformStandIn;
};
