#include <gtest/gtest.h>

#include "battle/SceneModel.h"
#include "core/BaseView.h"
#include "core/GameManager.h"
#include "core/GameStatics.h"
#include "core/Notices.h"
#include "model/GameModel.h"
#include "services/GameAdManager.h"
#include "tests/support/TestGame.h"

namespace {

// Stand-in actors that record what the manager asks of them.
struct FakeMonster : SceneActor {
    void SetPos(float x, float z) override { node().localPosition = {x, 0, z}; }
};
struct FakeHero : HeroActor {
    engine::Handle<SceneActor> target;
    std::string lastAction;
    int kills = 0;
    bool HasTarget() const override { return static_cast<bool>(target); }
    void Kill(engine::Handle<SceneActor> m) override {
        target = m;
        ++kills;
    }
    void SetPos(float x, float z) override { node().localPosition = {x, 0, z}; }
    void PlayAction(const std::string& name) override { lastAction = name; }
};

class Manager : public ::testing::Test {
  protected:
    // Counts the health-bar refills and keeps the tips.
    struct Recorder : Notices {
        explicit Recorder(Manager& m) : m(m) {}
        void ShowTips(const std::string& tip) override { m.tips.push_back(tip); }
        void SetMyHp(float) override { ++m.bars; }
        Manager& m;
    };

    // Booted first, so these stand-ins replace the real actors, models and panels.
    Manager() {
        auto& res = t.engine().resources();
        for (const char* m : {"Model/player", "Model/model"})
            res.Register(m,
                         [m](engine::Engine& e) { return std::make_shared<engine::Node>(e, m); });
        for (const char* p : {"Panel/ResultView", "Panel/BottomUI", "Panel/MainUI"})
            res.Register(p, [p](engine::Engine& e) {
                auto n = std::make_shared<engine::Node>(e, p);
                n->AddComponent<engine::Canvas>();
                n->AddComponent<BaseView>();
                return n;
            });
        auto& s = t.game().seams();
        s.addPlayer = [](engine::Node& n) -> HeroActor* { return &n.AddComponent<FakeHero>(); };
        s.addMonster = [](engine::Node& n) -> SceneActor* {
            return &n.AddComponent<FakeMonster>();
        };
        s.monsterModelName = [](SceneType) { return std::string("model"); };
        s.openResult = [this](SceneType) { ++results; };
        s.healHero = [this] { ++heals; };
        s.notices = std::make_unique<Recorder>(*this);
        s.openOffLineExpView = [this] { ++offline; };
        t.prefs().SetInt("story", 1);  // a later start: play begins without the story
    }
    void Play() {
        gm().EnterGame();
        t.Step();
    }
    GameManager& gm() { return t.game().manager(); }
    FakeHero& hero() { return *engine::HandleCast<FakeHero>(gm().player); }
    void KillCurrent() {
        ASSERT_FALSE(gm().monsterList.empty());
        gm().RemoveMonster(gm().monsterList.front().get());
    }

    TestGame t;
    int results = 0, heals = 0, bars = 0, offline = 0;
    std::vector<std::string> tips;
};

TEST_F(Manager, StartOfPlayOpensOverlayAndHudEntersHangUpAndSendsHero) {
    Play();
    EXPECT_EQ(gm().FindView("BottomUI")->sortingOrder(), 10);
    EXPECT_EQ(gm().FindView("MainUI")->sortingOrder(), 20);
    EXPECT_EQ(SceneModel::Instance().sceneId, SceneType::HangUp);
    ASSERT_TRUE(gm().player);
    EXPECT_EQ(hero().node().localPosition, (engine::Vec3{35, 0, -20}));
    ASSERT_EQ(gm().monsterList.size(), 1u);
    EXPECT_EQ(hero().kills, 1);
    EXPECT_TRUE(tips.empty()) << "entering the hang-up scene shows no tip";
    EXPECT_EQ(offline, 1) << "offline earnings offered on the first frames of play";
}

TEST_F(Manager, HangUpSpawnsNextMonsterOnFirstFrameAfterKill) {
    Play();
    for (int i = 0; i < 15; ++i) {
        KillCurrent();
        t.Step();
        ASSERT_EQ(gm().monsterList.size(), 1u);
    }
    EXPECT_EQ(SceneModel::Instance().curNumber, 15);
    const auto p = gm().monsterList.front()->node().localPosition;
    EXPECT_GE(p.x, 32);
    EXPECT_LE(p.x, 37);
    EXPECT_GE(p.z, -25);
    EXPECT_LE(p.z, -15);
}

TEST_F(Manager, DestroyedMonsterReadsEmptyAndHeroGetsNewTarget) {
    Play();
    auto first = gm().monsterList.front();
    KillCurrent();
    EXPECT_FALSE(first);
    EXPECT_FALSE(hero().HasTarget());
    t.Step();
    EXPECT_EQ(hero().kills, 2);
    EXPECT_TRUE(hero().target == gm().monsterList.front());
}

TEST_F(Manager, DungeonWaveOpensResultOnceWithoutEleventhMonster) {
    Play();
    gm().EnterScene(SceneType::Exp);
    EXPECT_EQ(tips.back(), "已进入经验副本");
    for (int i = 0; i < 10; ++i) {
        t.Step();
        KillCurrent();
    }
    t.Step();
    EXPECT_EQ(results, 1);
    EXPECT_NE(gm().FindView("ResultView"), nullptr);
    EXPECT_EQ(hero().lastAction, "idle");
    for (int i = 0; i < 5; ++i) t.Step();
    EXPECT_TRUE(gm().monsterList.empty());
    EXPECT_EQ(results, 1);
}

TEST_F(Manager, ChallengeWinRaisesChapterByOneAndReturnsSameFrame) {
    Play();
    gm().EnterScene(SceneType::Chall);
    t.Step();
    KillCurrent();
    t.Step();
    EXPECT_EQ(GameModel::Instance().layer, 2);
    EXPECT_EQ(t.prefs().GetInt("layer"), 2);
    EXPECT_EQ(SceneModel::Instance().sceneId, SceneType::HangUp);
    EXPECT_EQ(t.TextOf("AlertView", "tipsTxt"),
              "恭喜您挑战成功，已进入第<color=#00FF00>2章</color>");
    EXPECT_TRUE(t.IsShown("AlertView", "okBtn"));
}

TEST_F(Manager, EnterSceneMidFightClearsMonstersHealsAndFillsBars) {
    Play();
    const int healsBefore = heals, barsBefore = bars;
    auto m = gm().monsterList.front();
    gm().EnterScene(SceneType::Boss);
    EXPECT_FALSE(m);
    EXPECT_TRUE(gm().monsterList.empty());
    EXPECT_EQ(heals, healsBefore + 1);
    EXPECT_EQ(bars, barsBefore + 1);
    EXPECT_EQ(hero().node().localPosition, (engine::Vec3{6, 0, -4.2f}));
    t.Step();
    EXPECT_EQ(gm().monsterList.front()->node().localPosition, (engine::Vec3{8.7f, 0, -4.3f}));
    EXPECT_TRUE(t.game().Get<GameStatics>().gameUpdate);
}

TEST_F(Manager, AdRewardPaidOnceFromFrameLoopAndCounted) {
    int paid = 0;
    auto& ads = GameAdManager::Instance();
    ads.awardAdsCallback = [&] { ++paid; };
    ads.isCallback = true;
    t.Step();
    t.Step();
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ads.isCallback);
    EXPECT_FALSE(ads.awardAdsCallback);
    EXPECT_EQ(t.prefs().GetInt("adsNumber"), 1);
    ads.isCallback = true;  // a due notice without a reward counts nothing
    t.Step();
    EXPECT_EQ(t.prefs().GetInt("adsNumber"), 1);
}

TEST_F(Manager, ReturnFromBackgroundOffersOfflineOnlyInPlay) {
    t.engine().SetPaused(true);
    t.engine().SetPaused(false);
    EXPECT_EQ(offline, 0);
    Play();
    const int before = offline;
    const int saves = t.prefs().saves();
    t.engine().SetPaused(true);
    EXPECT_EQ(offline, before);
    EXPECT_EQ(t.prefs().saves(), saves + 1) << "the store is flushed when going to the background";
    t.engine().SetPaused(false);
    EXPECT_EQ(offline, before + 1);
}

TEST_F(Manager, NothingSpawnsBeforePlayAndScreenNeverSleeps) {
    for (int i = 0; i < 10; ++i) t.Step();
    EXPECT_TRUE(gm().monsterList.empty());
    EXPECT_EQ(SceneModel::Instance().maxNumber, 0);
    EXPECT_EQ(t.platform().sleepTimeout, -1);
}

TEST(SceneModelLabels, HudSceneNames) {
    TestGame t;
    auto& s = SceneModel::Instance();
    s.EnterScene(SceneType::Boss);
    EXPECT_EQ(s.GetMainUISceneName(), "妖王首领中（0/1）");
    s.curNumber = 1;
    EXPECT_EQ(s.GetMainUISceneName(), "妖王首领中（1/1）");
    s.EnterScene(SceneType::Exp);
    s.curNumber = 3;
    EXPECT_EQ(s.GetMainUISceneName(), "经验副本中（3/10）");
    s.EnterScene(SceneType::HangUp);
    EXPECT_EQ(s.GetMainUISceneName(), "除妖谷");
    EXPECT_TRUE((s.EnterScene(SceneType::Chall), s.IsBoss()));
}

}  // namespace
