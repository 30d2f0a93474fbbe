/*
 * Follows waves from spawn to finish through whole frames. A kill only empties the list and raises
 * the count; the next Step decides what follows: a new monster, the result screen once a dungeon's
 * number is reached, or the next chapter and the way home after a won challenge. The tests
 * therefore alternate KillCurrent and Step, and the recorder and the result hook count what the
 * player would have been shown or paid.
 */
#include <gtest/gtest.h>

#include "battle/Actors.h"
#include "battle/FightModel.h"
#include "battle/SceneModel.h"
#include "battle/Waves.h"
#include "core/BaseView.h"
#include "core/GameManager.h"
#include "core/GameStatics.h"
#include "core/Notices.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

// The wave step with the real hero and monsters; the result screen's payment and the notices
// are counted instead.
class WaveStepTest : public ::testing::Test {
  protected:
    struct Recorder : Notices {
        explicit Recorder(WaveStepTest& w) : w(w) {}
        void ShowTips(const std::string& tip) override { w.tips.push_back(tip); }
        void SetMyHp(float) override { ++w.bars; }
        WaveStepTest& w;
    };

    // The seams are replaced before play starts, so notices from the very first scene entry reach
    // the recorder too.
    WaveStepTest() {
        auto& s = t.game().seams();
        s.openResult = [this](SceneType) { ++results; };
        s.notices = std::make_unique<Recorder>(*this);
        t.EnterPlay();
    }
    GameManager& gm() { return t.game().manager(); }
    Waves& waves() { return Waves::Instance(); }
    Player& hero() { return *waves().player; }
    // RemoveMonster itself counts the kill, so no fight has to be played out.
    void KillCurrent() {
        ASSERT_FALSE(waves().monsterList.empty());
        gm().RemoveMonster(waves().monsterList.front().get());
    }

    TestGame t;
    int results = 0, bars = 0;
    std::vector<std::string> tips;
};

TEST_F(WaveStepTest, StartOfPlayEntersHangUpAndSendsHero) {
    EXPECT_EQ(gm().FindView("BottomUI")->sortingOrder(), 10);
    EXPECT_EQ(gm().FindView("MainUI")->sortingOrder(), 20);
    EXPECT_EQ(SceneModel::Instance().sceneId, SceneType::HangUp);
    ASSERT_TRUE(waves().player);
    // Placed at the hang-up start, and one frame on its way to the first monster.
    const auto at = hero().node().localPosition;
    EXPECT_NEAR(at.x, 35, 0.5f);
    EXPECT_NEAR(at.z, -20, 0.5f);
    ASSERT_EQ(waves().monsterList.size(), 1u);
    EXPECT_TRUE(hero().target == waves().monsterList.front());
    EXPECT_TRUE(tips.empty()) << "entering the hang-up scene shows no tip";
}

TEST_F(WaveStepTest, HangUpSpawnsNextMonsterOnFirstFrameAfterKill) {
    // Fifteen is more than the ten of a dungeon wave, which shows that the hang-up scene goes on
    // past that number.
    for (int i = 0; i < 15; ++i) {
        KillCurrent();
        EXPECT_FALSE(hero().HasTarget()) << "a destroyed target counts as none";
        t.Step();
        ASSERT_EQ(waves().monsterList.size(), 1u);
        EXPECT_TRUE(hero().target == waves().monsterList.front());
    }
    EXPECT_EQ(SceneModel::Instance().curNumber, 15);
    const auto p = waves().monsterList.front()->node().localPosition;
    // The start point is (35, -20) and the scatter runs from -3 to 2 in x and 5 either way in z,
    // giving 32 to 37 and -25 to -15.
    EXPECT_GE(p.x, 32);
    EXPECT_LE(p.x, 37);
    EXPECT_GE(p.z, -25);
    EXPECT_LE(p.z, -15);
}

TEST_F(WaveStepTest, OnlyAMonsterIsRemovedAndCounted) {
    const int kills = SceneModel::Instance().curNumber;
    gm().RemoveMonster(&hero());
    EXPECT_TRUE(waves().player) << "the hero is no monster";
    ASSERT_EQ(waves().monsterList.size(), 1u);
    EXPECT_EQ(SceneModel::Instance().curNumber, kills);
    KillCurrent();
    EXPECT_EQ(SceneModel::Instance().curNumber, kills + 1);
    EXPECT_TRUE(waves().monsterList.empty());
}

TEST_F(WaveStepTest, DungeonWaveOpensResultOnceWithoutEleventhMonster) {
    gm().EnterScene(SceneType::Exp);
    EXPECT_EQ(tips.back(), "已进入经验副本");
    for (int i = 0; i < 10; ++i) {
        // The step comes first because entering the scene leaves the list empty; each round puts
        // up one monster and removes it.
        t.Step();
        KillCurrent();
    }
    t.Step();
    EXPECT_EQ(results, 1);
    // Only the hook behind the screen is replaced; the view itself does open.
    EXPECT_NE(gm().FindView("ResultView"), nullptr);
    EXPECT_EQ(hero().actionName, "idle");
    for (int i = 0; i < 5; ++i) t.Step();
    EXPECT_TRUE(waves().monsterList.empty());
    EXPECT_EQ(results, 1);
}

TEST_F(WaveStepTest, ChallengeWinRaisesChapterByOneAndReturnsSameFrame) {
    gm().EnterScene(SceneType::Chall);
    t.Step();
    KillCurrent();
    // One frame must do it all: raise and save the chapter, go back to the hang-up scene and open
    // the alert.
    t.Step();
    EXPECT_EQ(GameModel::Instance().layer, 2);
    EXPECT_EQ(t.prefs().GetInt("layer"), 2);
    EXPECT_EQ(SceneModel::Instance().sceneId, SceneType::HangUp);
    EXPECT_EQ(t.TextOf("AlertView", "tipsTxt"),
              "恭喜您挑战成功，已进入第<color=#00FF00>2章</color>");
    EXPECT_TRUE(t.IsShown("AlertView", "okBtn"));
}

TEST_F(WaveStepTest, EnterSceneMidFightClearsMonstersHealsAndFillsBars) {
    auto& fight = FightModel::Instance();
    fight.hp = 1;
    // Starting play may already have filled the bar, so only the difference counts.
    const int barsBefore = bars;
    // A copy of the handle, which can still be asked after the list has been cleared.
    auto m = waves().monsterList.front();
    gm().EnterScene(SceneType::Boss);
    EXPECT_FALSE(m);
    EXPECT_TRUE(waves().monsterList.empty());
    EXPECT_EQ(fight.hp, fight.hpMax);
    EXPECT_EQ(bars, barsBefore + 1);
    EXPECT_EQ(hero().node().localPosition, (engine::Vec3{6, 0, -4.2f}));
    EXPECT_TRUE(t.game().Get<GameStatics>().gameUpdate);
    // The boss appears on the first frame after the entry, at its fixed point.
    t.Step();
    EXPECT_EQ(waves().monsterList.front()->node().localPosition, (engine::Vec3{8.7f, 0, -4.3f}));
}

}  // namespace
