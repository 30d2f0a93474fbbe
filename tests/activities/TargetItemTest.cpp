/*
 * Checks the list of long-term targets, where each row is a ladder that shows one rung at a time.
 * The cases set up the player's equipment, level, washes or power, open the view so that the rows
 * read that state, and then compare a row's text and which of its three controls is visible.
 * Claiming pays money, stores the number of rungs taken and moves the row to its next rung. Row 0
 * differs: its rung is met by winning a challenge fight started from the row, so those cases also
 * follow the scene and the stored completion mark.
 */
#include <gtest/gtest.h>

#include <functional>

#include "activities/TargetItem.h"
#include "battle/Actors.h"
#include "battle/FightModel.h"
#include "battle/Waves.h"
#include "model/ProVo.h"
#include "tests/activities/DungeonFixture.h"

namespace {

using dungeon_test::DungeonTest;

class TargetRows : public DungeonTest {
  protected:
    // ASSERT_TRUE returns from the enclosing function, which is why this helper is void. Calling
    // it again makes the rows read the changed model.
    void Open() { ASSERT_TRUE(gm().OpenView("TargetView")); }
    static std::string Row(int id, const char* widget) {
        return "frame/item" + std::to_string(id) + "/" + widget;
    }
    std::string Name(int id) { return Text("TargetView", Row(id, "nameTxt")); }
    bool RowShown(int id, const char* widget) { return Shown("TargetView", Row(id, widget)); }
    // Which of the three row states shows.
    std::string State(int id) {
        for (const char* w : {"goBtn", "awardBtn", "openTxt"})
            if (RowShown(id, w)) return w;
        return "none";
    }
    void SetAll(const std::function<void(GoodsInfo&)>& set) {
        for (auto& piece : model().equipList) set(*piece);
    }
    // Wins the challenge as the frame loop does once its boss is gone.
    void WinChallenge() {
        ASSERT_EQ(scene(), SceneType::Chall);
        // The first frame lets the wave put its boss on the list, and the one after the removal
        // lets the game notice the empty field and return to the idle scene.
        t.Step();
        auto& monsters = Waves::Instance().monsterList;
        ASSERT_FALSE(monsters.empty());
        gm().RemoveMonster(monsters.front().get());
        t.Step();
        ASSERT_EQ(scene(), SceneType::HangUp);
    }
};

TEST_F(TargetRows, ANewPlayerSeesTheFirstRungOfEveryLadder) {
    Open();
    const int need = static_cast<int>(FightModel::Instance().GetLayerFight(1));
    // The power text is red only below the recommended value, so a starting player who already
    // reached it would make the expected row wrong.
    ASSERT_LT(FightModel::Instance().fight, need);
    const std::string rows[] = {
        "进入第<color=#00FF00>2章</color>         推荐战力：<color=#FF0000>" +
            ProVo::ShowValue(static_cast<float>(need)) + "</color>",
        "全身装备强化+1",
        "全身装备1阶",
        "全身装备<color=#00FFFF>蓝色</color>",
        "洗炼0/100次",
        "等级达到30"};
    for (int id = 0; id < TargetItem::kCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Name(id), rows[id]);
        // Row 0 can be acted on from the start, so it offers the way to the fight; the others have
        // nothing to claim yet.
        EXPECT_EQ(State(id), id == 0 ? "goBtn" : "openTxt");
        EXPECT_FALSE(RowShown(id, "completeTxt"));
    }
}

TEST_F(TargetRows, RecommendedPowerTurnsGreenOnceReached) {
    auto& f = FightModel::Instance();
    f.fight = f.GetLayerFight(1) + 1;
    Open();
    EXPECT_NE(Name(0).find("推荐战力：<color=#00FF00>"), std::string::npos) << Name(0);
}

// Strength 3 meets rungs 1, 2 and 3, but a claim takes one rung at a time. Three claims at 200
// each give 600, and the row then asks for +4, which is out of reach.
TEST_F(TargetRows, EquipmentAtPlusThreeClaimsThreeRungsInARow) {
    SetAll([](GoodsInfo& g) { g.Set_strength(3); });
    Open();
    for (int rung = 1; rung <= 3; ++rung) {
        SCOPED_TRACE(rung);
        EXPECT_EQ(Name(1), "全身装备强化+" + std::to_string(rung));
        ASSERT_EQ(State(1), "awardBtn");
        ASSERT_TRUE(Click("TargetView", Row(1, "awardBtn")));
    }
    EXPECT_EQ(model().money, 600);
    EXPECT_EQ(t.prefs().GetInt("target_get_1"), 3);
    EXPECT_EQ(Name(1), "全身装备强化+4");
    EXPECT_EQ(State(1), "openTxt");
    EXPECT_EQ(tips, (std::vector<std::string>(3, "领取成功")));
    EXPECT_EQ(successes, 3);
}

// The weakest piece decides. With the others at 2 and one at 0, even the first rung is closed;
// raising that piece to 1 opens it, although the rest stand higher.
TEST_F(TargetRows, OneLowerPieceHoldsBackTheEquipmentLadders) {
    struct Case {
        int id;
        std::function<void(GoodsInfo&, int)> set;
    } cases[] = {{1, [](GoodsInfo& g, int v) { g.Set_strength(v); }},
                 {2, [](GoodsInfo& g, int v) { g.Set_step(v); }},
                 {3, [](GoodsInfo& g, int v) { g.Set_color(v); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SetAll([&](GoodsInfo& g) { c.set(g, 2); });
        c.set(*model().equipList[4], 0);
        Open();
        EXPECT_EQ(State(c.id), "openTxt");
        c.set(*model().equipList[4], 1);
        Open();
        EXPECT_EQ(State(c.id), "awardBtn");
        // Back to zero, so that one ladder's values do not carry over into the next case.
        SetAll([&](GoodsInfo& g) { c.set(g, 0); });
    }
}

TEST_F(TargetRows, WashAndLevelLaddersAndTheColourNamesUpTheLadder) {
    for (int i = 0; i < 100; ++i) model().AddWashTimes(1);
    SetLev(30);
    // Five claimed rungs put the colour ladder on its sixth, whose name is red with +2; the first
    // is blue.
    t.prefs().SetInt("target_get_3", 5);
    Open();
    EXPECT_EQ(Name(4), "洗炼100/100次");
    EXPECT_EQ(State(4), "awardBtn");
    EXPECT_EQ(State(5), "awardBtn");
    EXPECT_EQ(Name(3), "全身装备<color=#FF0000>红色+2</color>");
    ASSERT_TRUE(Click("TargetView", Row(5, "awardBtn")));
    EXPECT_EQ(Name(5), "等级达到60");
    EXPECT_EQ(State(5), "openTxt");
}

TEST_F(TargetRows, AChallengeWonFromTargetZeroPaysAtTheNextClaim) {
    Open();
    ASSERT_TRUE(Click("TargetView", Row(0, "goBtn")));
    EXPECT_EQ(gm().FindView("TargetView"), nullptr);
    // The level is fixed on entering, while the player is still at chapter 1; winning then moves
    // the chapter to 2.
    EXPECT_EQ(TargetItem::challBossLev(), 1);
    WinChallenge();
    EXPECT_EQ(model().layer, 2);
    // The win leaves only this mark. The 200 is paid when the row is claimed, after which the row
    // points to chapter 3.
    EXPECT_EQ(t.prefs().GetInt("target_complete_0"), 1);
    Open();
    ASSERT_EQ(State(0), "awardBtn");
    ASSERT_TRUE(Click("TargetView", Row(0, "awardBtn")));
    EXPECT_EQ(model().money, 200);
    EXPECT_EQ(State(0), "goBtn");
    EXPECT_NE(Name(0).find("进入第<color=#00FF00>3章</color>"), std::string::npos);
}

TEST_F(TargetRows, OnlyAChallengeEnteredFromTheTargetCounts) {
    // Entering the scene directly bypasses the row's button, so the same win must leave the
    // completion mark at zero.
    gm().EnterScene(SceneType::Chall);
    WinChallenge();
    EXPECT_EQ(t.prefs().GetInt("target_complete_0"), 0);
}

TEST_F(TargetRows, EnteringTheChallengeFromADungeonAsksFirst) {
    gm().EnterScene(SceneType::Boss);
    Open();
    ASSERT_TRUE(Click("TargetView", Row(0, "goBtn")));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "当前在妖王首领中，中途退出将失去收益，是否退出前往？");
    EXPECT_EQ(scene(), SceneType::Boss);
    // The scene changes in the confirmation's callback; until it runs, the dungeon and its
    // earnings stay.
    alerts[0].ok();
    EXPECT_EQ(scene(), SceneType::Chall);
    EXPECT_EQ(gm().FindView("TargetView"), nullptr);
}

}  // namespace
