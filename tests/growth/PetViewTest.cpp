/*
 * Follows the pet from the egg to its panel: hatching, feeding with essence, the daily play, the
 * picture, following, and what the pet adds to the hero. Tests set the model's fields first and
 * open the panel afterwards through PanelOpeners, then press buttons and compare the model, the
 * saved prefs, the widgets and the recorded notices. Where a table of cases is run through the
 * panel, each case boots its own GrowthGame, so its notices start from an empty log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "battle/FightModel.h"
#include "core/GameManager.h"
#include "core/GameStatics.h"
#include "core/PanelOpeners.h"
#include "engine/Widgets.h"
#include "growth/PetView.h"
#include "model/GameModel.h"
#include "tests/growth/GrowthFixture.h"

using namespace growthtest;

namespace {

constexpr int kNewYear2026 = 1767225600;  // 2026-01-01 00:00 UTC; the test clock's zone is UTC

class Pet : public ::testing::Test, public GrowthGame {
  protected:
    // The clock is fixed for all tests, because the key that marks the daily play is made from the
    // server date.
    Pet() { m().SetServerTime(kNewYear2026); }
    GameModel& m() { return GameModel::Instance(); }
    // Opens nothing despite its name: it looks the view up and gives null when it is not open.
    BaseView* Open(const char* name) { return t.game().manager().FindView(name); }
    // A hatched pet at that level and experience, holding that much essence, its panel open.
    void OpenPet(int lev, int exp, int essence) {
        m().pet_lev = lev;
        m().pet_exp = exp;
        if (essence) m().Add_goods(PetView::good_id, essence);
        PanelOpeners::Instance().Open("PetView");
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(Open("PetView"), nullptr);
    }
};

TEST_F(Pet, PropertiesGrowBySinglePrecisionSums) {
    EXPECT_TRUE(PetView::GetProList(0).empty()) << "no pet before it hatches";
    EXPECT_TRUE(PetView::GetProList(1).empty());
    // Factors for levels 1 to 5. The steps between them grow by 0.2: 1.2, 1.4, 1.6, 1.8. Level 3
    // is 1 + 1.2 + 1.4 = 3.6, which makes 2640 * 3.6 = 9504 for the first property.
    const float a[] = {1, 2.2f, 3.6f, 5.2f, 7};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        m().pet_lev = n;
        // The argument is an offset from the pet's level: 0 asks for the current properties, 1 for
        // those of the next level.
        const auto now = PetView::GetProList(0);
        ASSERT_EQ(now.size(), 3u);
        EXPECT_EQ(now[0].type, 1);
        EXPECT_EQ(now[1].type, 2);
        EXPECT_EQ(now[2].type, 5);
        EXPECT_FLOAT_EQ(now[0].value, 2640 * a[n - 1]);
        EXPECT_FLOAT_EQ(now[1].value, 66 * a[n - 1]);
        EXPECT_FLOAT_EQ(now[2].value, 9 * a[n - 1]);
    }
    m().pet_lev = 4;
    EXPECT_FLOAT_EQ(PetView::GetProList(1)[0].value, 2640 * 7.0f) << "the next level's";
    m().pet_lev = 1;
    // Compared exactly, since at level 1 the factor is 1 and nothing is rounded.
    EXPECT_EQ(PetView::GetProList(0)[0].value, 2640);
    EXPECT_EQ(PetView::GetProList(0)[1].value, 66);
    EXPECT_EQ(PetView::GetProList(0)[2].value, 9);
    m().pet_lev = 2000000000;  // a damaged save: answered at once, and finite
    EXPECT_TRUE(std::isfinite(PetView::GetProList(1)[0].value));
}

TEST_F(Pet, HatchedPetAddsToTheHero) {
    auto& f = FightModel::Instance();
    // Gives a baseline without a pet. After Add_PetLev the test does not recompute, so the new
    // level has to reach the statistics by itself. Property types 1, 2 and 5 arrive as hpMax,
    // attack and hit.
    f.CalculateFight();
    const float hp = f.hpMax, attack = f.attack, hit = f.hit;
    m().Add_PetLev(1);
    EXPECT_EQ(f.hpMax, hp + 2640);
    EXPECT_EQ(f.attack, attack + 66);
    EXPECT_EQ(f.hit, hit + 9);
}

TEST_F(Pet, EggNeedsLevelFiftyThenHatchesAndOpensThePet) {
    m().lev = 49;
    // The same opener leads to the egg as long as pet_lev is 0, and to the pet afterwards.
    PanelOpeners::Instance().Open("PetView");
    ASSERT_NE(Open("PetEggView"), nullptr);
    EXPECT_EQ(Open("PetView"), nullptr);
    EXPECT_EQ(t.TextOf("PetEggView", "timeTxt"), "达到50级可激活（<color=#FF0000>49</color>/50）");
    EXPECT_TRUE(t.Click("PetEggView", "openBtn"));
    EXPECT_EQ(log.tips.back(), "等级不足");
    EXPECT_EQ(m().pet_lev, 0);
    // Gives a close that was put off to the next step the chance to happen; the refused egg must
    // still be there.
    t.Step();
    ASSERT_NE(Open("PetEggView"), nullptr);

    m().lev = 50;
    // Closed and opened again so that the text is made from the new level.
    t.game().manager().CloseView("PetEggView");
    t.Step();
    PanelOpeners::Instance().Open("PetView");
    EXPECT_EQ(t.TextOf("PetEggView", "timeTxt"), "达到50级可激活（<color=#00FF00>50</color>/50）");
    EXPECT_TRUE(t.Click("PetEggView", "openBtn"));
    EXPECT_EQ(log.tips.back(), "激活成功");
    EXPECT_EQ(m().pet_lev, 1);
    EXPECT_EQ(t.prefs().GetInt("pet_lev"), 1);
    t.Step();
    EXPECT_EQ(Open("PetEggView"), nullptr);
    ASSERT_NE(Open("PetView"), nullptr);
    EXPECT_EQ(t.TextOf("PetView", "nameTxt"), "1阶");
    EXPECT_EQ(t.TextOf("PetView", "barTxt"), "0/20");
}

TEST_F(Pet, FeedingTakesEveryEssence) {
    // One essence is worth 10 experience, and levels 1, 2 and 3 need 20, 40 and 80. From level 1
    // with 5 experience, 7 essences make 75; taking off 20 and then 40 leaves level 3 with 15,
    // shown as 15/80. One press can thus pass several levels.
    struct Case {
        int lev, exp, essence;
        int levAfter, expAfter;
        const char* tip;
        const char* bar;
    } cases[] = {{1, 0, 3, 2, 10, "进阶成功", "10/40"},
                 {3, 0, 1, 3, 10, "进阶经验+10", "10/80"},
                 {1, 5, 7, 3, 15, "进阶成功", "15/80"}};
    for (const auto& c : cases) {
        GrowthGame g;
        auto& model = GameModel::Instance();
        model.pet_lev = c.lev;
        model.pet_exp = c.exp;
        model.Add_goods(PetView::good_id, c.essence);
        PanelOpeners::Instance().Open("PetView");
        SCOPED_TRACE(c.tip);
        EXPECT_TRUE(g.t.IsShown("PetView", "redPoint"));
        EXPECT_EQ(g.t.TextOf("PetView", "goodsTxt"),
                  "宠物精华（<color=#00FF00>" + std::to_string(c.essence) + "</color>/1）");
        EXPECT_TRUE(g.t.Click("PetView", "upBtn"));
        EXPECT_EQ(model.pet_lev, c.levAfter);
        EXPECT_EQ(model.pet_exp, c.expAfter);
        EXPECT_EQ(g.log.tips.back(), c.tip);
        // One sound for the press, however many levels it gained.
        EXPECT_EQ(g.log.successes, 1);
        EXPECT_EQ(model.Get_goodsNum(PetView::good_id), 0);
        EXPECT_EQ(g.t.prefs().GetInt("6000_num"), 0);
        EXPECT_EQ(g.t.TextOf("PetView", "barTxt"), c.bar);
        EXPECT_EQ(g.t.TextOf("PetView", "goodsTxt"), "宠物精华（<color=#FF0000>0</color>/1）");
        EXPECT_FALSE(g.t.IsShown("PetView", "redPoint"));
    }
}

// The press counts what is held now, for the test and for the amount, whatever the panel
// showed when it last drew.
TEST_F(Pet, FeedingReadsTheEssenceHeldAtThePress) {
    // The middle column is added after the panel has opened: 0 + 4 essences give 40 experience, 3
    // - 3 leave none and bring the refusal, 2 + 5 give 70. None of these sums fills the bar of
    // level 5, so the tips speak of experience and not of a new level.
    struct Case {
        int shown, change;  // essence when the panel opened, gained (or spent) since
        int expAfter;
        const char* tip;
    } cases[] = {{0, 4, 40, "进阶经验+40"}, {3, -3, 0, "宠物精华不足"}, {2, 5, 70, "进阶经验+70"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        GrowthGame g;
        auto& model = GameModel::Instance();
        model.pet_lev = 5;
        model.pet_exp = 0;
        model.Add_goods(PetView::good_id, c.shown);
        PanelOpeners::Instance().Open("PetView");
        model.Add_goods(PetView::good_id, c.change);  // a payout or a spend behind the panel
        EXPECT_TRUE(g.t.Click("PetView", "upBtn"));
        EXPECT_EQ(model.pet_exp, c.expAfter);
        EXPECT_EQ(g.log.tips.back(), c.tip);
        EXPECT_EQ(model.Get_goodsNum(PetView::good_id), 0);
    }
}

// The panel shows the pet in the look of its level band.
TEST_F(Pet, PictureFollowsTheLevelBand) {
    // The cases stand on both sides of each border: levels 1 to 4 share the first picture, 5 to 9
    // the second, and from 10 on it is the third, still so at 40.
    struct Case {
        int lev;
        const char* sprite;
    } cases[] = {{1, "Textures/pet/1"}, {4, "Textures/pet/1"},  {5, "Textures/pet/2"},
                 {9, "Textures/pet/2"}, {10, "Textures/pet/3"}, {40, "Textures/pet/3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lev);
        GrowthGame g;
        GameModel::Instance().pet_lev = c.lev;
        PanelOpeners::Instance().Open("PetView");
        EXPECT_EQ(g.t.Widget("PetView", "petIcon")->GetComponent<engine::Image>()->sprite,
                  c.sprite);
    }
}

TEST_F(Pet, NoEssenceOpensTheEssenceTooltip) {
    // Starts with 5 experience rather than 0, so that a refused press that cleared the bar would
    // be noticed.
    OpenPet(2, 5, 0);
    EXPECT_TRUE(t.Click("PetView", "upBtn"));
    EXPECT_EQ(log.tips.back(), "宠物精华不足");
    EXPECT_EQ(m().pet_exp, 5);
    EXPECT_EQ(log.successes, 0);
    ASSERT_NE(Open("GoodsTips"), nullptr);
    EXPECT_EQ(t.TextOf("GoodsTips", "nameTxt"), "宠物精华");
}

TEST_F(Pet, DailyPlayGivesATenthOnceAPerTrustedDay) {
    OpenPet(3, 0, 0);
    EXPECT_TRUE(t.IsShown("PetView", "interactBtn"));
    // Cleared first, so that finding it true later shows the press has set it.
    t.game().Get<GameStatics>().gameUpdate = false;
    EXPECT_TRUE(t.Click("PetView", "interactBtn"));
    // A tenth of the bar of level 3, which is 80.
    EXPECT_EQ(m().pet_exp, 8);
    // The key carries the date without leading zeros. It is what marks the day as used, so a
    // change of its form would give players a second play on the same day.
    EXPECT_EQ(t.prefs().GetInt("pet_1_2026_1_1"), 1);
    EXPECT_EQ(log.tips.back(), "互动成功，经验+10%");
    EXPECT_EQ(log.successes, 1);
    EXPECT_TRUE(t.game().Get<GameStatics>().gameUpdate);
    EXPECT_FALSE(t.IsShown("PetView", "interactBtn"));
    EXPECT_FALSE(PetView::GetRedPoint2(false));

    // One day on in seconds. The panel is then closed and reopened so that the button is judged by
    // the new date.
    m().SetServerTime(kNewYear2026 + 86400);
    t.game().manager().CloseView("PetView");
    t.Step();
    PanelOpeners::Instance().Open("PetView");
    EXPECT_TRUE(t.IsShown("PetView", "interactBtn")) << "a new day";
    EXPECT_EQ(PetView::InteractKey(), "pet_1_2026_1_2");
}

TEST_F(Pet, RedPointFromLevelFiftyForEssenceOrAnUnusedDay) {
    // Level 49 with essence stays dark although GetRedPoint1 reports the essence, so the level
    // limit belongs to GetRedPoint alone. From level 50 either reason is enough: essence in hand,
    // or a day not yet played.
    struct Case {
        int lev;
        bool essence, played, red;
    } cases[] = {{49, true, false, false},
                 {50, false, false, true},
                 {50, false, true, false},
                 {50, true, true, true},
                 {80, true, false, true}};
    for (const auto& c : cases) {
        GrowthGame g;
        auto& model = GameModel::Instance();
        model.SetServerTime(kNewYear2026);
        model.lev = c.lev;
        if (c.essence) model.Add_goods(PetView::good_id, 1);
        // Writes the mark of the daily play directly, in place of a press in the panel.
        if (c.played) g.t.prefs().SetInt("pet_1_2026_1_1", 1);
        EXPECT_EQ(PetView::GetRedPoint(), c.red) << c.lev << c.essence << c.played;
        EXPECT_EQ(PetView::GetRedPoint1(), c.essence);
    }
}

TEST_F(Pet, FollowSwitchesOnAndOff) {
    OpenPet(1, 0, 0);
    // The label names what the next press will do, not the present state, so it reads 跟随 while the
    // pet is not following.
    EXPECT_EQ(t.TextOf("PetView", "followTxt"), "跟随");
    EXPECT_TRUE(t.Click("PetView", "followBtn"));
    EXPECT_EQ(log.tips.back(), "已跟随");
    EXPECT_EQ(m().pet_followId, 1);
    // Each switch is saved at once, the return to 0 as well.
    EXPECT_EQ(t.prefs().GetInt("pet_followId"), 1);
    EXPECT_EQ(t.TextOf("PetView", "followTxt"), "取消跟随");
    EXPECT_TRUE(t.Click("PetView", "followBtn"));
    EXPECT_EQ(log.tips.back(), "已取消跟随");
    EXPECT_EQ(m().pet_followId, 0);
    EXPECT_EQ(t.prefs().GetInt("pet_followId"), 0);
    EXPECT_EQ(t.TextOf("PetView", "followTxt"), "跟随");
}

}  // namespace
