#pragma once
#include <cstdint>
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

    // Base addresses (scheme, host, port) of the two time services and the ad configuration;
    // the paths are the game's own. --services points all three at one address.
    struct Services {
        std::string timestamp1;
        std::string timestamp2;
        std::string adConfig;
        double timeoutSeconds = 10;  // a request with no answer by then has failed
        // The development config's: with nothing answering at these loopback addresses, the
        // game runs the services itself (app/EmbeddedServices).
        bool embedded = false;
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

    // Rewarded videos: the ids used until the ad configuration answers, and how the stand-in
    // ad SDK behaves (interactive in the window: the player closes or skips the video).
    struct Ads {
        std::string appId;
        std::string slotId;
        struct StandIn {
            bool interactive = false;
            double loadDelaySeconds = 1;
            int loadErrorCode = 0;  // not 0: every load fails with it and loadErrorMessage
            std::string loadErrorMessage;
            double videoSeconds = 15;
            bool watchAgain = false;       // a second video is offered after the first paid
            bool noNetwork = false;        // the device reports no network
            std::string viewer = "watch";  // headless: "watch" to the end or "skip"
        } standIn;
    } ads;

    // Gift codes, secret: the debug-unlock code (14 lower-case letters), the promotional code
    // (9 lower-case letters and digits), the prefix of the numeric codes (3 lower-case letters)
    // and F(x) = x * multiplier + addend over a day index or the player number mod modulus.
    // Empty codes and zero numbers: no such code.
    struct GiftCodes {
        std::string debugCode;
        std::string promoCode;
        std::string prefix;
        std::int64_t modulus = 0;
        std::int64_t multiplier = 0;
        std::int64_t addend = 0;
    } gift;

    // Pages opened in the browser (http or https; empty: the button does nothing) and the
    // number of the players' group.
    struct Pages {
        std::string guide;  // the beginner's guide on the platform's site
        std::string store;  // the game's page in the platform's store
        std::string site;   // the maker's site, which holds the agreement and the policy
    } pages;
    std::string qqGroup;
};
