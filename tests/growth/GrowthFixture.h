/*
 * Records what the growth panels tell the player and reads back what they show. GrowthGame boots a
 * TestGame and puts a GrowthNotices into its notices seam, so a test acts on the game and then
 * looks into log. The lookup helpers search a node tree by name and return a fixed answer when
 * nothing is found.
 */
#pragma once
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Notices.h"
#include "core/Seams.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "tests/support/TestGame.h"

namespace growthtest {

// What the growth panels told the player: tips, dialogs (with their confirm action) and
// success sounds.
struct NoticeLog {
    struct Alert {
        std::string text;
        Callback ok;
        bool hideClose = false;
    };
    std::vector<std::string> tips;
    std::vector<Alert> alerts;
    int successes = 0;
};

class GrowthNotices : public Notices {
  public:
    explicit GrowthNotices(NoticeLog& log) : log_(log) {}
    void ShowTips(const std::string& msg) override { log_.tips.push_back(msg); }
    void ShowAlert(const std::string& text, Callback okFunc, bool hideCloseBtn) override {
        log_.alerts.push_back({text, std::move(okFunc), hideCloseBtn});
    }
    void PlaySuccess() override { ++log_.successes; }

  private:
    NoticeLog& log_;
};

// A booted game whose notices are recorded.
struct GrowthGame {
    // The swap follows the boot of t, so notices given while booting do not reach log.
    GrowthGame() { t.game().seams().notices = std::make_unique<GrowthNotices>(log); }
    TestGame t;
    NoticeLog log;
};

inline std::string SpriteOf(engine::Node& root, const char* name) {
    engine::Node* n = root.FindDeep(name);
    auto* im = n ? n->GetComponent<engine::Image>() : nullptr;
    return im ? im->sprite : "<none>";
}
inline std::string TextIn(engine::Node& root, const char* name) {
    engine::Node* n = root.FindDeep(name);
    auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<none>";
}
// A missing node counts as hidden, and so does one whose parent is switched off.
inline bool ShownIn(engine::Node& root, const char* name) {
    engine::Node* n = root.FindDeep(name);
    return n && n->activeInHierarchy();
}

}  // namespace growthtest
