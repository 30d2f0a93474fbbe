#pragma once
#include <map>
#include <string>

// Where the game window was, in desktop pixels; known once a window has closed.
struct WindowPlace {
    bool known = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
};

// The player's own settings: kept in one file under the config folder, never in the save, so
// a new save or a restored backup leaves them as they were.
struct PlayerSettings {
    WindowPlace window;
    std::map<std::string, std::string> keys;  // action → key name (app/Keyboard.h)
    int textScale = 100;                      // percent, 100 to 150
    bool accessibilityMode = false;           // names what colour alone tells
    bool reducedMotion = false;
    int frameRate = 60;  // 60 or 30
    bool notifications = false;  // desktop notifications while the game is in the background

    static constexpr int kMinTextScale = 100;
    static constexpr int kMaxTextScale = 150;
};

// The settings file, JSON:
//   {"window": {"x", "y", "width", "height", "maximized"},
//    "keys": {"back": "Escape", …},
//    "accessibility": {"textScale", "accessibilityMode", "reducedMotion", "frameRate"},
//    "desktopNotifications": false}
// Members it does not know are kept as they are on every save.
class SettingsFile {
  public:
    explicit SettingsFile(std::string path) : path_(std::move(path)) {}
    // $XDG_CONFIG_HOME/idlerpg/settings.json, else ~/.config/idlerpg/settings.json.
    static std::string DefaultPath();
    const std::string& path() const { return path_; }

    // A missing file gives the defaults. A file that cannot be read or is not JSON gives the
    // defaults, a value that is wrong the default for that value; warning then says what, once,
    // and the file is left as it is (a save first moves a broken file aside, so nothing is lost).
    PlayerSettings Load(std::string& warning);
    // Written beside the file and renamed once whole; false with why.
    bool Save(const PlayerSettings& settings, std::string& error);

  private:
    std::string path_;
    std::string kept_;     // the file's text as read, whose unknown members a save keeps
    bool broken_ = false;  // unreadable as JSON: moved aside at the first save
};
