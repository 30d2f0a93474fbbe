#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/SceneModel.h"
#include "core/Callback.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace dungeon_test {

// A booted game past the start screen, in the hang-up scene with no hero (nothing is earned by
// fighting), on the trusted clock. Notices are recorded; rewarded videos wait until the test
// watches them to the end.
class DungeonTest : public ::testing::Test {
  protected:
    struct Alert {
        std::string text;
        Callback ok;
    };
    struct Recorder : Notices {
        explicit Recorder(DungeonTest& d) : d(d) {}
        void ShowTips(const std::string& msg) override { d.tips.push_back(msg); }
        void ShowAlert(const std::string& text, Callback ok, bool) override {
            d.alerts.push_back({text, std::move(ok)});
        }
        void PlaySuccess() override { ++d.successes; }
        DungeonTest& d;
    };

    DungeonTest() {
        auto& s = t.game().seams();
        s.notices = std::make_unique<Recorder>(*this);
        s.playAwardAds = [this](Callback cb) { ads.push_back(std::move(cb)); };
        t.Step();
        gm().CloseView("CreateView");
        model().SetServerTime(kNow);
        gm().EnterScene(SceneType::HangUp);
        t.Step();
    }

    static constexpr int kNow = 1700000000;  // 2023-11-14, a Tuesday

    GameManager& gm() { return t.game().manager(); }
    GameModel& model() { return GameModel::Instance(); }
    SceneType scene() { return SceneModel::Instance().sceneId; }
    void SetLev(int lev) { model().Add_Lev(lev - model().lev); }
    void SetUses(int actId, int uses) {
        model().AddActivityUseTimes(actId, uses - model().GetActivityUseTimes(actId));
    }
    // Watches the oldest requested video to its end.
    void WatchAd() {
        ASSERT_FALSE(ads.empty()) << "no video was requested";
        Callback cb = ads.front();
        ads.erase(ads.begin());
        cb();
    }
    // A widget's text or shown state, under a panel's node by path ("frame/item2/goBtn").
    engine::Node* W(const std::string& panel, const std::string& path) {
        BaseView* v = gm().FindView(panel);
        return v ? v->node().Find(path) : nullptr;
    }
    std::string Text(const std::string& panel, const std::string& path) {
        engine::Node* n = W(panel, path);
        auto* txt = n ? n->GetComponent<engine::Text>() : nullptr;
        return txt ? txt->text : "<none>";
    }
    bool Shown(const std::string& panel, const std::string& path) {
        engine::Node* n = W(panel, path);
        return n && n->activeInHierarchy();
    }
    bool Click(const std::string& panel, const std::string& path) {
        engine::Node* n = W(panel, path);
        auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
        return b && b->Click();
    }

    TestGame t;
    std::vector<std::string> tips;
    std::vector<Alert> alerts;
    std::vector<Callback> ads;
    int successes = 0;
};

}  // namespace dungeon_test
