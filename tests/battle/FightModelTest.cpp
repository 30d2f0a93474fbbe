/*
 * Checks the arithmetic behind the fights against worked-out numbers: the hero's statistics and
 * fight power, monster health and strikes, the odds of critical hits and dodges, and the spawn
 * points. Give replaces the properties of the one worn item, and CalculateFight has to run before
 * they show in the statistics. Chapter sets the layer and scene, which the monster figures pick up
 * at the next call without any recalculation.
 */
#include <gtest/gtest.h>

#include "battle/FightModel.h"
#include "battle/SceneModel.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "hud/BottomUI.h"
#include "model/GameModel.h"
#include "model/GoodsInfo.h"
#include "tests/support/TestGame.h"

namespace {

class Fight : public ::testing::Test {
  protected:
    Fight() {
        // A bare hero but for one worn item with no properties of its own: its wash list
        // carries what a test gives (no title is unlocked, no pet hatched).
        auto& worn = GameModel::Instance().equipList;
        worn.assign(1, std::make_shared<GoodsInfo>(6000, 1));
        // Give assigns through this list, so it has to exist first, even if empty.
        worn[0]->washProList.emplace();
    }
    void Give(std::vector<ProVo> pros) { *GameModel::Instance().equipList[0]->washProList = pros; }
    FightModel& f() { return FightModel::Instance(); }
    // Goes to SceneModel directly and not through the manager, so no hero has to be there to be
    // placed.
    void Chapter(int layer, SceneType scene) {
        GameModel::Instance().layer = layer;
        SceneModel::Instance().EnterScene(scene);
    }
    TestGame t;
};

TEST_F(Fight, BareHeroStatisticsAndFightPower) {
    f().CalculateFight();
    EXPECT_EQ(f().hpMax, 2640);
    EXPECT_EQ(f().attack, 66);
    EXPECT_EQ(f().defend, 66);
    EXPECT_EQ(f().crit, 18);
    EXPECT_EQ(f().hit, 9);
    EXPECT_EQ(f().dodge, 9);
    // This is 9 times 396 points, of which health brings 2640 / 40 = 66 and attack another 66.
    EXPECT_EQ(f().fight, 3564);
    EXPECT_EQ(f().hp, 100) << "computing does not heal";
    GameModel::Instance().lev = 10;
    f().CalculateFight();
    EXPECT_EQ(f().fight, 35640);
}

TEST_F(Fight, FightPowerIsFlooredBeforeTimesNineAndOddTypesCountNothing) {
    Give({{1, 39}, {0, 1000}, {7, 1000}});  // 39 health weighs 0.975
    f().CalculateFight();
    EXPECT_EQ(f().hpMax, 2679);
    // The points come to 396.975 and are cut to 396 before the multiplication; without the floor
    // the result would be 3572.775. With 40 health below, a full point is added and 397 * 9 gives
    // 3573.
    EXPECT_EQ(f().fight, 3564) << "0.975 of a point is floored away";
    Give({{1, 40}});
    f().CalculateFight();
    EXPECT_EQ(f().fight, 3573);
    EXPECT_EQ(static_cast<int>(f().fight) % 9, 0);
    // 40 health is one point, hence 9; 18 of type 4 are 66 points, hence 594; type 9 adds nothing.
    EXPECT_FLOAT_EQ(f().GetProFight({{1, 40}, {4, 18}, {9, 5}}), 9 + 594);
}

TEST_F(Fight, FightNoticeOnlyForALaterChange) {
    auto* overlay = t.game().manager().OpenView<BottomUI>("BottomUI");
    ASSERT_NE(overlay, nullptr);
    auto shown = [&] { return overlay->fightTxt->node().activeSelf(); };
    f().CalculateFight();
    EXPECT_FALSE(shown()) << "the first computation shows nothing";
    f().CalculateFight();
    EXPECT_FALSE(shown()) << "no change, no notice";
    // Nine attack are nine points, and nine times nine makes the 81 of the notice.
    Give({{2, 9}});
    f().CalculateFight();
    ASSERT_TRUE(shown());
    EXPECT_EQ(overlay->fightTxt->text, "战斗力：+81");
    Give({});
    f().CalculateFight();
    EXPECT_EQ(overlay->fightTxt->text, "战斗力：-81");
}

// The share grows by half of its first value per chapter: chapter 2 has 1.5 times 1851.85 and
// chapter 10 has 5.5 times. A boss has 20 shares of health and the challenge boss 80, while the
// challenge strike is 0.975 of a share.
TEST_F(Fight, MonsterNumbersPerChapterAndScene) {
    struct Case {
        int layer;
        float share, boss, chall, challStrike;
    } cases[] = {
        {1, 1851.8518f, 37037.035f, 148148.14f, 1805.5555f},
        {2, 2777.7778f, 55555.555f, 222222.22f, 2708.3335f},
        {10, 10185.186f, 203703.72f, 814814.81f, 9930.5557f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        Chapter(c.layer, SceneType::HangUp);
        // The floats are compared exactly, so even a reordering of the formula's operations can
        // fail here by a last bit.
        EXPECT_EQ(f().GetMonsterHp(), c.share);
        EXPECT_EQ(f().GetMonsterAttack(), 1);
        Chapter(c.layer, SceneType::Exp);
        EXPECT_EQ(f().GetMonsterHp(), c.share);
        Chapter(c.layer, SceneType::Boss);
        EXPECT_EQ(f().GetMonsterHp(), c.boss);
        Chapter(c.layer, SceneType::Chall);
        EXPECT_EQ(f().GetMonsterHp(), c.chall);
        EXPECT_EQ(f().GetMonsterAttack(), c.challStrike);
    }
}

// Each point of defence takes 0.195 off the strike. From 66 to 660 that is 594 * 0.195 = 115.83,
// and 889.91 becomes 774.08; at 6600 the sum would be about -384, so the lower bound of 1 applies.
TEST_F(Fight, BossStrikeFallsWithDefenceButNeverBelowOne) {
    Chapter(1, SceneType::Boss);
    for (auto [defend, strike] :
         {std::pair{66.0f, 889.9077f}, {660.0f, 774.07776f}, {6600.0f, 1.0f}, {1e9f, 1.0f}}) {
        // Set directly, since CalculateFight would overwrite it.
        f().defend = defend;
        EXPECT_EQ(f().GetMonsterAttack(), strike) << defend;
    }
}

TEST_F(Fight, CritAndDodgeOutcomesOverTheHundredDraws) {
    // The draw is passed in, so going through 0 to 99 gives the exact percentage with no chance
    // involved.
    auto crits = [](float factor) {
        int n = 0;
        for (int r = 0; r < 100; ++r) n += FightModel::IsCrit(factor, r);
        return n;
    };
    auto dodges = [](float factor) {
        int n = 0;
        for (int r = 0; r < 100; ++r) n += FightModel::IsDodge(factor, r);
        return n;
    };
    EXPECT_EQ(crits(1), 19);
    EXPECT_EQ(crits(1.1f), 27);
    EXPECT_EQ(crits(1.25f), 35);
    EXPECT_EQ(crits(2), 59);
    EXPECT_EQ(crits(0.8f), 0);
    EXPECT_EQ(dodges(1), 9);

    // A hero with twice the rating this chapter expects: a little more often outside the
    // challenge, exactly the base odds inside it.
    Chapter(1, SceneType::HangUp);
    const float ref = 1851.8518f / FightModel::fight_crit;
    f().crit = 2 * ref;
    f().dodge = 2 * 1851.8518f / FightModel::fight_dodge;
    EXPECT_NEAR(f().CritFactor(), 1.01f, 1e-5f);
    // Twice the expected rating lifts the factor by only 0.01, which is worth one more draw than
    // the 19 at factor 1.
    EXPECT_EQ(crits(f().CritFactor()), 20);
    Chapter(1, SceneType::Chall);
    EXPECT_EQ(f().CritFactor(), 1);
    EXPECT_EQ(f().DodgeFactor(), 1);
    EXPECT_EQ(crits(f().CritFactor()), 19);
}

TEST(SceneModelPoints, SpawnScatterStaysInBoundsAndBossPointsAreFixed) {
    TestGame t;
    auto& s = SceneModel::Instance();
    struct Case {
        SceneType scene;
        float x, z;
    } cases[] = {
        {SceneType::HangUp, 35, -20}, {SceneType::Exp, 35, -1.3f}, {SceneType::Pet, 35, -1.3f}};
    for (const auto& c : cases) {
        s.EnterScene(c.scene);
        EXPECT_EQ(s.GetBornPos(), (SceneModel::Pos{c.x, c.z}));
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (int i = 0; i < 2000; ++i) {
            const auto [x, z] = s.GetNextPos();
            minX = std::min(minX, x - c.x), maxX = std::max(maxX, x - c.x);
            minZ = std::min(minZ, z - c.z), maxZ = std::max(maxZ, z - c.z);
        }
        // The scatter is lopsided in x, from -3 to 2 around the start point. The 0.0001 allows for
        // rounding when the centre is subtracted again.
        EXPECT_GE(minX, -3.0001f);
        EXPECT_LE(maxX, 2.0001f);
        EXPECT_LT(minX, -2.9f) << "the scatter reaches its bounds";
        EXPECT_GT(maxX, 1.9f);
        EXPECT_GE(minZ, -5.0001f);
        EXPECT_LE(maxZ, 5.0001f);
        EXPECT_LT(minZ, -4.9f);
        EXPECT_GT(maxZ, 4.9f);
    }
    for (SceneType boss : {SceneType::Boss, SceneType::Chall}) {
        s.EnterScene(boss);
        EXPECT_EQ(s.maxNumber, 1);
        EXPECT_EQ(s.GetBornPos(), (SceneModel::Pos{6, -4.2f}));
        EXPECT_EQ(s.GetNextPos(), (SceneModel::Pos{8.7f, -4.3f}));
    }
}

}  // namespace
