/*
 * Covers the titles from their conditions to their effects: the description and its progress, the
 * properties, unlocking, the dialog, and wearing. Tests change the model and then run a pass,
 * either RoleTitleItem::CheckOpen or FightModel::CalculateFight, since meeting a condition unlocks
 * nothing by itself. A pass that finds new titles raises the statistics and opens TitleTips for
 * the last of them. The tests look at the outcome in the model, the prefs, the open views and the
 * recorded notices.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/FightModel.h"
#include "core/GameManager.h"
#include "core/PanelOpeners.h"
#include "engine/Widgets.h"
#include "growth/RoleTitleItem.h"
#include "growth/TitleTips.h"
#include "model/GameModel.h"
#include "model/LotteryCount.h"
#include "tests/growth/GrowthFixture.h"

using namespace growthtest;

namespace {

// The notices, and the fight-power changes announced.
struct TitleGame : GrowthGame {
    struct Notices : GrowthNotices {
        Notices(TitleGame& g) : GrowthNotices(g.log), g(g) {}
        void ShowFight(float change) override { g.fights.push_back(change); }
        TitleGame& g;
    };
    // Takes the place of the notices that GrowthGame has just installed, adding the record of
    // fight-power changes while tips still go to the same log.
    TitleGame() { t.game().seams().notices = std::make_unique<Notices>(*this); }
    // Asks for emptiness first, because back() on an empty vector is undefined.
    std::string LastTip() const { return log.tips.empty() ? std::string() : log.tips.back(); }
    std::vector<float> fights;
};

class Titles : public ::testing::Test, public TitleGame {
  public:
    GameModel& m() { return GameModel::Instance(); }
    FightModel& f() { return FightModel::Instance(); }
    // Takes a pointer to member, so one helper serves strength, step and color. It writes the
    // field directly and goes round the setters.
    void EveryPiece(std::int32_t GoodsInfo::*field, int value) {
        for (auto& piece : m().equipList) (*piece).*field = value;
    }
    // Null when the dialog is not open, which the tests use as the sign that nothing was shown.
    TitleTips* Tips() { return dynamic_cast<TitleTips*>(t.game().manager().FindView("TitleTips")); }
};

TEST_F(Titles, DescriptionsShowThresholdAndProgressInRedOrGreen) {
    // The cases run in order on one game, and what they set stays. The two for 2003 depend on it:
    // 999 draws, then one more, make 1000. Coins are written in units of 万 with two decimals, so
    // 1234567 becomes 123.46万.
    struct Case {
        int id;
        std::function<void(Titles&)> set;
        const char* desc;
        bool open;
    } cases[] = {
        {1001, [](Titles& s) { s.m().layer = 7; }, "达到8章激活(<color=#FF0000>7</color>/8)",
         false},
        {1001, [](Titles& s) { s.m().layer = 8; }, "达到8章激活(<color=#00FF00>8</color>/8)", true},
        {1005, [](Titles& s) { s.m().layer = 49; }, "达到50章激活(<color=#FF0000>49</color>/50)",
         false},
        {1006, [](Titles& s) { s.m().layer = 100; },
         "达到100章激活(<color=#00FF00>100</color>/100)", true},
        {1009, [](Titles& s) { s.m().layer = 99; }, "达到100章激活(<color=#FF0000>99</color>/100)",
         false},
        {2001, [](Titles& s) { s.m().money = 49999; },
         "钻石达50000永久激活(<color=#FF0000>49999</color>/50000)", false},
        {2002, [](Titles& s) { s.m().coin = 5000000; },
         "铜币达500万永久激活(<color=#00FF00>500万</color>/500万)", true},
        {2002, [](Titles& s) { s.m().coin = 1234567; },
         "铜币达500万永久激活(<color=#FF0000>123.46万</color>/500万)", false},
        {2003, [](Titles&) { lottery::AddTotalTimes1(999); },
         "高级寻宝达1000次激活(<color=#FF0000>999</color>/1000)", false},
        {2003, [](Titles&) { lottery::AddTotalTimes1(1); },
         "高级寻宝达1000次激活(<color=#00FF00>1000</color>/1000)", true},
        {3001,
         [](Titles& s) {
             s.EveryPiece(&GoodsInfo::strength, 12);
             // The weakest piece decides: a single one at 11 holds back the others at 12 and is
             // the number shown.
             s.m().equipList[3]->strength = 11;
         },
         "全身装备强化+12激活(<color=#FF0000>11</color>/12)", false},
        {3002, [](Titles& s) { s.EveryPiece(&GoodsInfo::step, 12); },
         "全身装备12阶激活(<color=#00FF00>12</color>/12)", true},
        {3003, [](Titles& s) { s.EveryPiece(&GoodsInfo::color, 4); },
         "全身装备<color=#FF0000>红色</color>", true},
        {3003,
         [](Titles& s) {
             s.EveryPiece(&GoodsInfo::color, 6);
             // One piece at 3 is enough to fail although the rest are at 6. The text is the same
             // in both cases, as the red here colours the word and is no progress mark.
             s.m().equipList[0]->color = 3;
         },
         "全身装备<color=#FF0000>红色</color>", false},
        {2004, [](Titles& s) { s.m().money = 1 << 30; }, "", false},
        {4001, [](Titles& s) { s.m().layer = 1000; }, "", false},
        {0, [](Titles&) {}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desc);
        c.set(*this);
        // Starts as the opposite of the expected answer, so GetDesc has to write it, for unknown
        // ids too.
        bool open = !c.open;
        EXPECT_EQ(RoleTitleItem::GetDesc(c.id, open), c.desc) << c.id;
        EXPECT_EQ(open, c.open) << c.id;
    }
}

TEST_F(Titles, PropertyListsForTheTableAndAnyOtherId) {
    // Ids from 1000 give 22 * (last digit + 2): 1001 gives 66 and 1006 gives 176. In the two
    // thousands the base is 2640 and 9, taken twice for 2001, once for 2002, three times for 2003
    // and five times for 2005. Those from 3000 are all alike. Ids outside the three ranges give an
    // empty list, while 2000 gives entries of value 0.
    struct Case {
        int id;
        std::vector<std::pair<int, float>> pros;
    } cases[] = {
        {1001, {{2, 66}, {3, 66}}},
        {1002, {{2, 88}, {3, 88}}},
        {1003, {{2, 110}, {3, 110}}},
        {1004, {{2, 132}, {3, 132}}},
        {1005, {{2, 154}, {3, 154}}},
        {1006, {{2, 176}, {3, 176}}},
        {1000, {{2, 44}, {3, 44}}},
        {2001, {{1, 5280}, {5, 18}}},
        {2002, {{1, 2640}, {5, 9}}},
        {2003, {{1, 7920}, {5, 27}}},
        {2000, {{1, 0}, {5, 0}}},
        {2005, {{1, 13200}, {5, 45}}},
        {3001, {{2, 132}, {3, 132}}},
        {3002, {{2, 132}, {3, 132}}},
        {3003, {{2, 132}, {3, 132}}},
        {3999, {{2, 132}, {3, 132}}},
        {999, {}},
        {4001, {}},
        {-1001, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<int, float>> got;
        for (const ProVo& p : RoleTitleItem::GetProList(c.id)) got.emplace_back(p.type, p.value);
        EXPECT_EQ(got, c.pros) << c.id;
    }
    EXPECT_EQ(RoleTitleItem::GetSprite(2003), "Textures/title/2003");
}

// Both callers: the HUD's refresh recomputes the statistics itself, the recomputation adds the
// new title in the same pass. Either way the statistics rise by the title and the dialog opens.
TEST(TitleUnlock, ChapterEightUnlocksTheFirstTitleAtTheNextTest) {
    struct Case {
        const char* caller;
        std::function<void()> test;
    } cases[] = {{"HUD refresh", [] { RoleTitleItem::CheckOpen(false); }},
                 {"recomputation", [] { FightModel::Instance().CalculateFight(); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        // Each caller needs its own game, because a title once unlocked stays so and the second
        // caller would find nothing new.
        TitleGame g;
        auto& model = GameModel::Instance();
        auto& fight = FightModel::Instance();
        // The baseline has to be taken before the chapter is set, since this call is itself one of
        // the two that unlock.
        fight.CalculateFight();
        const float attack = fight.attack, defend = fight.defend, power = fight.fight;
        model.Set_Layer(8);
        EXPECT_FALSE(model.Get_TitleIdIsOpen(1001)) << "the chapter alone unlocks nothing";
        c.test();
        EXPECT_TRUE(model.Get_TitleIdIsOpen(1001));
        EXPECT_EQ(g.t.prefs().GetInt("open_title_1001"), 1);
        EXPECT_FALSE(model.Get_TitleIdIsOpen(1002));
        EXPECT_EQ(fight.attack, attack + 66);
        EXPECT_EQ(fight.defend, defend + 66);
        // Exactly one announcement, carrying the whole rise: neither the baseline nor a second
        // recomputation within the pass may add another.
        EXPECT_EQ(g.fights, (std::vector<float>{fight.fight - power}));
        auto* tips = dynamic_cast<TitleTips*>(g.t.game().manager().FindView("TitleTips"));
        ASSERT_NE(tips, nullptr);
        EXPECT_EQ(tips->titleId, 1001);
        EXPECT_EQ(g.t.Widget("TitleTips", "image")->GetComponent<engine::Image>()->sprite,
                  "Textures/title/1001");
        EXPECT_EQ(model.titleId, 0) << "unlocking does not wear";
    }
}

TEST_F(Titles, SeveralAtOnceShowOnlyTheLastAndNothingNewOpensNothing) {
    m().Set_Layer(8);
    RoleTitleItem::CheckOpen(false);
    // Closed so that a dialog found later must have been opened by the later pass.
    t.game().manager().CloseView("TitleTips");
    t.Step();
    // Chapter 20 meets the conditions of 1002 and 1003 together but not that of 1004; only 1003
    // gets the dialog.
    m().Set_Layer(20);
    RoleTitleItem::CheckOpen(false);
    EXPECT_TRUE(m().Get_TitleIdIsOpen(1002));
    EXPECT_TRUE(m().Get_TitleIdIsOpen(1003));
    EXPECT_FALSE(m().Get_TitleIdIsOpen(1004));
    ASSERT_NE(Tips(), nullptr);
    EXPECT_EQ(Tips()->titleId, 1003);
    t.game().manager().CloseView("TitleTips");
    t.Step();
    // The third pass has nothing to unlock, so it must leave both the dialog and the fight power
    // alone.
    const float power = f().fight;
    RoleTitleItem::CheckOpen(false);
    EXPECT_EQ(Tips(), nullptr);
    EXPECT_EQ(f().fight, power);
}

TEST_F(Titles, DiamondTitleStaysWithItsBonusAfterSpending) {
    f().CalculateFight();
    const float hp = f().hpMax, hit = f().hit;
    m().Add_Money(50000);
    RoleTitleItem::CheckOpen(false);
    ASSERT_TRUE(m().Get_TitleIdIsOpen(2001));
    // Takes the diamonds below the threshold again. The recomputation after it must still count
    // the title, since the bonus hangs on the unlocked mark and not on the present sum.
    m().Add_Money(-50000);
    f().CalculateFight();
    EXPECT_TRUE(m().Get_TitleIdIsOpen(2001));
    EXPECT_EQ(f().hpMax, hp + 5280);
    EXPECT_EQ(f().hit, hit + 18);
    bool open = true;
    RoleTitleItem::GetDesc(2001, open);
    EXPECT_FALSE(open) << "the condition fails; the title stays";
}

// The dialog's opener (how the fight model opens it) shows the newest title, none before one.
TEST_F(Titles, OpenerShowsTheNewestTitleOrNothing) {
    auto& openers = PanelOpeners::Instance();
    // The opener reports success even when it has no title to show.
    EXPECT_TRUE(openers.Open("TitleTips"));
    EXPECT_EQ(Tips(), nullptr) << "no title unlocked in this run";
    // Chapter 15 unlocks 1001 and 1002 in one pass, here the one inside CalculateFight.
    m().Set_Layer(15);
    f().CalculateFight();
    ASSERT_NE(Tips(), nullptr);
    EXPECT_EQ(Tips()->titleId, 1002);
    t.game().manager().CloseView("TitleTips");
    t.Step();
    m().Add_Money(50000);
    // Now 1003 and 2001 become due together, and 2001 comes later in the list.
    m().Set_Layer(20);
    RoleTitleItem::CheckOpen(false);
    t.game().manager().CloseView("TitleTips");
    t.Step();
    // No pass runs here: the opener shows the title remembered from the last one, although its
    // dialog has been closed since.
    openers.Open("TitleTips");
    ASSERT_NE(Tips(), nullptr);
    EXPECT_EQ(Tips()->titleId, 2001) << "the last in list order of the last pass";
}

TEST_F(Titles, UnlockedTitlesAddInListOrderWornOrNot) {
    // Unlocked out of order on purpose; the result must still come as 1002, 2003, 3001. No title
    // is worn, so the properties depend on unlocking alone.
    for (int id : {3001, 1002, 2003}) m().Set_TitleIdIsOpen(id);
    std::vector<std::pair<int, float>> got;
    for (const ProVo& p : titles::UnlockedPros()) got.emplace_back(p.type, p.value);
    EXPECT_EQ(got, (std::vector<std::pair<int, float>>{
                       {2, 88}, {3, 88}, {1, 7920}, {5, 27}, {2, 132}, {3, 132}}));
}

TEST_F(Titles, DialogWearsOnConfirmAndLeavesTheTitleOnClose) {
    auto* tips = t.game().manager().OpenView<TitleTips>("TitleTips");
    ASSERT_NE(tips, nullptr);
    tips->SetData(1002);
    EXPECT_TRUE(t.Click("TitleTips", "closeBtn"));
    EXPECT_EQ(m().titleId, 0);
    // Lets the closing finish before the same view is opened again.
    t.Step();
    t.game().manager().OpenView<TitleTips>("TitleTips")->SetData(1002);
    EXPECT_TRUE(t.Click("TitleTips", "okBtn"));
    EXPECT_EQ(LastTip(), "穿戴成功");
    EXPECT_EQ(m().titleId, 1002);
    // The choice is saved with the confirmation, not only kept in the model.
    EXPECT_EQ(t.prefs().GetInt("titleId"), 1002);
    t.Step();
    EXPECT_EQ(Tips(), nullptr);
}

}  // namespace
