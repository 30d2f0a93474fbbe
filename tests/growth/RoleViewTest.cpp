/*
 * Opens the role panel in a test game and reads its widgets to check the property page and the
 * title page. Model changes go into shared singletons and do not reach the open panel by
 * themselves: the property page redraws on a return to its tab, and the title rows redraw on the
 * next frame. Expected power and statistics are read from FightModel, so CalculateFight has to run
 * before the page draws them.
 */
#include <gtest/gtest.h>

#include "battle/FightModel.h"
#include "core/GameManager.h"
#include "core/PanelOpeners.h"
#include "growth/GoodsItem.h"
#include "growth/RoleTitleItem.h"
#include "growth/RoleView.h"
#include "model/GameModel.h"
#include "model/ProVo.h"
#include "tests/growth/GrowthFixture.h"

using namespace growthtest;

namespace {

// ASSERT macros cannot be used in a constructor, so a failed open is only recorded there and view
// may stay null. That is why each test starts by asserting view before it touches the panel.
class Role : public ::testing::Test, public GrowthGame {
  protected:
    Role() {
        // Runs before the panel opens, because the page takes its numbers at that moment and does
        // not refresh while it stays open.
        FightModel::Instance().CalculateFight();
        EXPECT_TRUE(PanelOpeners::Instance().Open("RoleView"));
        view = dynamic_cast<RoleView*>(t.game().manager().FindView("RoleView"));
    }
    GameModel& m() { return GameModel::Instance(); }
    RoleTitleItem& Row(int i) { return *view->titleList().at(i); }
    engine::Node& RowNode(int i) { return Row(i).node(); }
    RoleView* view = nullptr;
};

TEST_F(Role, PropertyPageShowsLevelFightStatisticsWornEquipmentAndTitle) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tabIndex, 0);
    EXPECT_TRUE(t.IsShown("RoleView", "proPanel"));
    EXPECT_FALSE(t.IsShown("RoleView", "titlePanel"));
    EXPECT_TRUE(t.IsShown("RoleView", "tab1On"));
    EXPECT_FALSE(t.IsShown("RoleView", "tab2On"));
    EXPECT_EQ(t.TextOf("RoleView", "levTxt"), "等级：<color=#FFFFFF>1</color>");
    // A reference to the singleton, so after the second CalculateFight below the same f gives the
    // new numbers.
    const auto& f = FightModel::Instance();
    // Expected values go through ProVo::ShowValue like the fight text, so these checks cover
    // labels, order and colour but not the number format itself.
    auto v = [](float x) { return "<color=#00FF00>" + ProVo::ShowValue(x) + "</color>"; };
    EXPECT_EQ(t.TextOf("RoleView", "fightTxt"),
              "战斗力：<color=#FFFF00>" + ProVo::ShowValue(f.fight) + "</color>");
    EXPECT_EQ(t.TextOf("RoleView", "proTxt1"),
              "血量：" + v(f.hpMax) + "\n攻击：" + v(f.attack) + "\n防御：" + v(f.defend));
    EXPECT_EQ(t.TextOf("RoleView", "proTxt2"),
              "暴击：" + v(f.crit) + "\n命中：" + v(f.hit) + "\n闪避：" + v(f.dodge));
    EXPECT_FALSE(t.IsShown("RoleView", "proTitle")) << "no title worn";
    // Slots count from 1 and a new player wears items 1001 to 1006 in slot order, so goods3 must
    // hold 1003.
    for (int i = 1; i <= 6; ++i) {
        auto* cell =
            t.Widget("RoleView", "goods" + std::to_string(i))->GetComponentInChildren<GoodsItem>();
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->info(), nullptr);
        EXPECT_EQ(cell->info()->id, 1000 + i);
    }

    m().lev = 40;
    m().Set_TitleIdIsOpen(2002);
    m().Set_TitleId(2002);
    FightModel::Instance().CalculateFight();
    EXPECT_EQ(t.TextOf("RoleView", "levTxt"), "等级：<color=#FFFFFF>1</color>")
        << "the page does not refresh while open";
    // Leaving the page and coming back is what redraws it with the new level, power and title.
    EXPECT_TRUE(t.Click("RoleView", "tab2Btn"));
    EXPECT_TRUE(t.Click("RoleView", "tab1Btn"));
    EXPECT_EQ(t.TextOf("RoleView", "levTxt"), "等级：<color=#FFFFFF>40</color>");
    ASSERT_GE(f.fight, 100000);
    EXPECT_EQ(t.TextOf("RoleView", "fightTxt"),
              "战斗力：<color=#FFFF00>" + ProVo::ShowValue(f.fight) + "</color>");
    EXPECT_TRUE(t.IsShown("RoleView", "proTitle"));
    EXPECT_EQ(SpriteOf(view->node(), "proTitle"), "Textures/title/2002");
}

TEST_F(Role, TitleRowsLockedUnlockedWornAndTakenOff) {
    ASSERT_NE(view, nullptr);
    m().Set_TitleIdIsOpen(1002);
    EXPECT_TRUE(t.Click("RoleView", "tab2Btn"));
    EXPECT_TRUE(t.IsShown("RoleView", "titlePanel"));
    EXPECT_FALSE(t.IsShown("RoleView", "proPanel"));
    // Has to stop the test on a mismatch, since the loop below uses the table's size to index the
    // rows.
    ASSERT_EQ(view->titleList().size(), RoleTitleItem::titleList.size());
    for (std::size_t i = 0; i < RoleTitleItem::titleList.size(); ++i)
        EXPECT_EQ(Row(int(i)).titleId, RoleTitleItem::titleList[i]);

    // Row 0 (1001) locked, row 1 (1002) unlocked, row 6 (2001) health and hit.
    EXPECT_TRUE(ShownIn(RowNode(0), "noTxt"));
    EXPECT_FALSE(ShownIn(RowNode(0), "dressBtn"));
    EXPECT_FALSE(ShownIn(RowNode(0), "offBtn"));
    EXPECT_EQ(TextIn(RowNode(0), "proTxt"), "攻击+66\n防御+66");
    // The red 1 is the chapter reached so far and 8 is the chapter that unlocks the title.
    EXPECT_EQ(TextIn(RowNode(0), "descTxt"), "达到8章激活(<color=#FF0000>1</color>/8)");
    EXPECT_EQ(SpriteOf(RowNode(0), "title"), "Textures/title/1001");
    EXPECT_FALSE(ShownIn(RowNode(1), "noTxt"));
    EXPECT_TRUE(ShownIn(RowNode(1), "dressBtn"));
    EXPECT_FALSE(ShownIn(RowNode(1), "offBtn"));
    // An unlocked row wraps its bonuses in green, while the locked rows around it show them plain.
    EXPECT_EQ(TextIn(RowNode(1), "proTxt"), "<color=#00FF00>攻击+88\n防御+88</color>");
    EXPECT_EQ(TextIn(RowNode(6), "proTxt"), "血量+5280\n命中+18");

    auto& fight = FightModel::Instance();
    fight.CalculateFight();
    // A copy, not a reference, because CalculateFight overwrites the field. Title 1002 is already
    // unlocked here, so only wearing it can differ at the end.
    const float power = fight.fight;
    // Rows share their child names, so the button is looked up under its own row instead of by
    // panel and name.
    ASSERT_TRUE(Row(1).node().FindDeep("dressBtn")->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(log.tips.back(), "穿戴成功");
    EXPECT_EQ(m().titleId, 1002);
    EXPECT_TRUE(ShownIn(RowNode(1), "dressBtn")) << "rows refresh on the next frame";
    t.Step();
    EXPECT_FALSE(ShownIn(RowNode(1), "dressBtn"));
    EXPECT_TRUE(ShownIn(RowNode(1), "offBtn"));
    // One static flag serves all the rows and must be down again once a frame has redrawn them.
    EXPECT_FALSE(RoleTitleItem::update());

    ASSERT_TRUE(Row(1).node().FindDeep("offBtn")->GetComponent<engine::Button>()->Click());
    EXPECT_EQ(log.tips.back(), "卸下成功");
    EXPECT_EQ(m().titleId, 0);
    EXPECT_EQ(t.prefs().GetInt("titleId"), 0);
    t.Step();
    EXPECT_TRUE(ShownIn(RowNode(1), "dressBtn"));
    // Without this call the comparison would only see the old result again.
    fight.CalculateFight();
    EXPECT_EQ(fight.fight, power) << "wearing and taking off change no statistics";
}

}  // namespace
