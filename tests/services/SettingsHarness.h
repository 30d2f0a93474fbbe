#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Notices.h"
#include "tests/support/TestGame.h"

namespace settingstest {

// A gift scheme of the tests' own; the game's comes from the config.
inline void GiftScheme(GameConfig& c) {
    c.gift = {"opensesamecode", "spring024", "gft", 9973, 131, 77777};
    c.pages = {"https://guide.example.org/s?channel=t", "https://store.example.org/app",
               "http://site.example.org"};
    c.qqGroup = "87654321";
}

// Keeps every tip and dialog text, and passes them on to the HUD's notices.
class RecordingNotices final : public Notices {
  public:
    explicit RecordingNotices(std::unique_ptr<Notices> inner) : inner_(std::move(inner)) {}
    void ShowTips(const std::string& msg) override {
        tips.push_back(msg);
        if (inner_) inner_->ShowTips(msg);
    }
    void ShowAlert(const std::string& text, Callback okFunc, bool hideCloseBtn) override {
        alerts.push_back(text);
        if (inner_) inner_->ShowAlert(text, std::move(okFunc), hideCloseBtn);
    }
    void Clear() {
        tips.clear();
        alerts.clear();
    }
    std::vector<std::string> tips, alerts;

  private:
    std::unique_ptr<Notices> inner_;
};

// Puts a recorder in front of the context's notices.
inline RecordingNotices& Record(TestGame& t) {
    auto& slot = t.game().seams().notices;
    auto rec = std::make_unique<RecordingNotices>(std::move(slot));
    RecordingNotices& out = *rec;
    slot = std::move(rec);
    return out;
}

// A game in play with the tests' scheme, the notices recorded.
struct InPlay {
    InPlay() : t(Setup()), notes(Record(t)) { t.EnterPlay(); }
    static TestGame::Setup Setup() {
        TestGame::Setup s;
        s.configure = GiftScheme;
        return s;
    }
    TestGame t;
    RecordingNotices& notes;
};

}  // namespace settingstest
