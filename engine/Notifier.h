#pragma once
#include <string>
#include <vector>

namespace engine {

// A message to the desktop's notification service while the game is in the background.
struct Notification {
    std::string kind;  // the game's own tag ("daily", "buff", ...), never shown
    std::string title;
    std::string body;
};

class Notifier {
  public:
    virtual ~Notifier() = default;
    // False when there is no notification service to tell (nothing else fails).
    virtual bool Show(const Notification& n) = 0;
    // Whether the player clicked one of ours since the last call.
    virtual bool TakeClicked() = 0;
};

// Headless and in tests: keeps what it was asked to show.
class RecordingNotifier : public Notifier {
  public:
    bool Show(const Notification& n) override {
        shown.push_back(n);
        return available;
    }
    bool TakeClicked() override {
        const bool c = clicked;
        clicked = false;
        return c;
    }

    std::vector<Notification> shown;
    bool available = true;
    bool clicked = false;
};

}  // namespace engine
