#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Notifier.h"

// Opt-in desktop notifications: while the game sits minimised or behind other windows, tells the
// desktop when the day's attempts have refreshed, the diamond claim is ready again, the
// double-experience buff has run out and time away has reached what offline earnings pay at most.
// At most one notification of a kind an hour; a click brings the window to the front.
class DesktopNotices {
  public:
    static DesktopNotices& Instance();

    using Factory = std::function<std::unique_ptr<engine::Notifier>(std::string& error)>;
    // How the notification service is reached (app/: the session bus in the window, a recording
    // stand-in headless). Called once, the first time a notification is due with the switch on,
    // so nothing is loaded for a player who never switches it on.
    void SetFactory(Factory factory) { factory_ = std::move(factory); }
    void SetEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // Compares the record with what the last check saw (once a second in play, and from the
    // window's wait while minimised) and tells the desktop what became ready while the game was
    // not in front. Returns the seconds until something may next become due.
    double Check();

    // The notifier made so far (null before the first notification); for tests.
    engine::Notifier* notifier() const { return notifier_.get(); }

    static constexpr int kMinSecondsApart = 3600;

  private:
    struct Seen {
        int day = 0;  // yyyymmdd of the trusted date
        bool claimCooling = false;
        bool buffOn = false;
        int backgroundSince = 0;  // trusted time the game went out of the front; 0 in front
        bool awayTold = false;    // for this absence
    };
    void Tell(const std::string& kind, int now);
    bool InBackground() const;

    Factory factory_;
    bool enabled_ = false;
    bool started_ = false;
    bool unavailableLogged_ = false;
    Seen seen_;
    std::unique_ptr<engine::Notifier> notifier_;
    std::map<std::string, int> lastTold_;  // kind -> trusted time
};
