/*
 * Drives the equipment panel inside a test game: coins and materials go into the model, tabs,
 * slots and buttons are pressed, and the texts, red points, saved values and logged alerts are
 * checked. The first three tabs spend one material to raise strength, step or colour of the
 * selected piece. The fourth pays 10000 coins for a random roll of properties, which stays pending
 * in equipWashProList under the piece's id until it is applied. Opening the panel goes back to the
 * first tab and the weapon, so tests press their tab after each Open.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "growth/EquipView.h"
#include "growth/GoodsItem.h"
#include "model/GameModel.h"
#include "tests/growth/GrowthFixture.h"

namespace {

using namespace growthtest;

class EquipViewTest : public ::testing::Test, protected GrowthGame {
  protected:
    GameModel& model() { return GameModel::Instance(); }
    // The first piece, with id 1001: the tests find its pending roll and its saved keys under that
    // number.
    GoodsInfo& weapon() { return *model().equipList.at(0); }
    EquipView& Open() {
        auto* v = t.game().manager().OpenView<EquipView>("EquipView");
        EXPECT_NE(v, nullptr);
        return *v;
    }
    // The named widget is just a holder; the cell is searched for among its children. This serves
    // the six slots as well as goodItem and costGood.
    GoodsItem& CellIn(const char* slot) {
        engine::Node* n = t.Widget("EquipView", slot);
        GoodsItem* cell = n ? n->GetComponentInChildren<GoodsItem>() : nullptr;
        EXPECT_NE(cell, nullptr) << slot;
        return *cell;
    }
    // Presses the button on the cell itself, as the holder is not what takes the click.
    void Tap(const char* slot) {
        EXPECT_TRUE(CellIn(slot).node().GetComponent<engine::Button>()->Click());
    }
    std::string Text(const char* w) { return t.TextOf("EquipView", w); }
    bool Shown(const char* w) { return t.IsShown("EquipView", w); }
    // Looks at the six slots together, so that a select frame left on an earlier slot shows up as
    // a count of 2.
    int SelectedCount() {
        int n = 0;
        for (const char* s : {"slot1", "slot2", "slot3", "slot4", "slot5", "slot6"})
            n += ShownIn(CellIn(s).node(), "select") ? 1 : 0;
        return n;
    }
};

TEST_F(EquipViewTest, FirstOpeningOnAFreshRecord) {
    EquipView& v = Open();
    EXPECT_EQ(v.tabIndex(), 0);
    EXPECT_EQ(v.selectIndex(), 0);
    EXPECT_TRUE(ShownIn(CellIn("slot1").node(), "select"));
    EXPECT_EQ(SelectedCount(), 1);
    EXPECT_TRUE(Shown("tabOn1"));
    EXPECT_FALSE(Shown("tabOn2"));
    EXPECT_TRUE(Shown("panel1"));
    EXPECT_FALSE(Shown("panel2"));
    // A piece at strength 0 pays with the level 1 material, 2001.
    EXPECT_EQ(CellIn("costGood").info()->id, 2001);
    EXPECT_EQ(TextIn(CellIn("costGood").node(), "stepTxt"), "1级");
    EXPECT_EQ(Text("costGoodTxt"), "<color=#FF0000>0</color>/1");
    EXPECT_EQ(Text("btnTxt"), "强化");
    // The first argument of GetProList is how many levels ahead to look: 0 gives the present
    // values on the left, 1 those after a raise on the right.
    EXPECT_EQ(Text("proTxt1"), ProVo::GetProStr(weapon().GetProList(0, false)));
    EXPECT_EQ(Text("proTxt2"), ProVo::GetProStr(weapon().GetProList(1, false)));
    EXPECT_EQ(t.Widget("EquipView", "proTxt2")->localPosition.x, 114);
    EXPECT_FALSE(Shown("btnRedPoint"));

    // With no material held the press must end in a notice, leaving the strength as it was and
    // playing no success sound.
    EXPECT_TRUE(t.Click("EquipView", "btn"));
    ASSERT_EQ(log.alerts.size(), 1u);
    EXPECT_EQ(log.alerts[0].text, "物品数量不足");
    EXPECT_FALSE(log.alerts[0].ok) << "a notice: no confirm action";
    EXPECT_FALSE(log.alerts[0].hideClose);
    EXPECT_EQ(weapon().strength, 0);
    EXPECT_EQ(log.successes, 0);
}

// One material of the next level is spent for one raise; the next cost is one level up.
TEST_F(EquipViewTest, EachUpgradeTabSpendsOneMaterialAndRaisesItsLevel) {
    struct Case {
        const char* tabBtn;
        int level;
        // The id is the tab's base plus the next level: step 2 needs 3000 + 3 = 3003, colour 4
        // needs 4000 + 5 = 4005.
        int cost;
        const char* label;
        // Member pointers let one loop body serve three different levels: set prepares the level
        // through the model's setter, field reads it back after the press.
        std::int32_t GoodsInfo::*field;
        void (GoodsInfo::*set)(int);
    } cases[] = {
        {"tabBtn1", 0, 2001, "强化", &GoodsInfo::strength, &GoodsInfo::Set_strength},
        {"tabBtn2", 2, 3003, "进阶", &GoodsInfo::step, &GoodsInfo::Set_step},
        {"tabBtn3", 4, 4005, "提升", &GoodsInfo::color, &GoodsInfo::Set_color},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tabBtn);
        (weapon().*c.set)(c.level);
        model().Add_goods(c.cost, 1);
        // The panel is still open from the case before; opening it again returns it to the first
        // tab and shows the level and material just set.
        Open();
        EXPECT_TRUE(t.Click("EquipView", c.tabBtn));
        EXPECT_EQ(Text("btnTxt"), c.label);
        EXPECT_EQ(CellIn("costGood").info()->id, c.cost);
        EXPECT_EQ(Text("costGoodTxt"), "<color=#00FF00>1</color>/1");
        EXPECT_TRUE(Shown("btnRedPoint"));
        EXPECT_TRUE(ShownIn(CellIn("slot1").node(), "redPoint"));
        // Character 6 is the digit of the button's name: "tabBtn2" gives '2' - '1' = 1. The model
        // counts tabs from 0, the widgets from 1.
        const int tab = c.tabBtn[6] - '1';
        EXPECT_TRUE(Shown(("tabRedPoint" + std::to_string(tab + 1)).c_str()));

        log = {};
        EXPECT_TRUE(t.Click("EquipView", "btn"));
        EXPECT_EQ(weapon().*c.field, c.level + 1);
        EXPECT_EQ(model().Get_goodsNum(c.cost), 0);
        EXPECT_EQ(log.tips, std::vector<std::string>{"成功"});
        EXPECT_EQ(log.successes, 1);
        EXPECT_EQ(CellIn("costGood").info()->id, c.cost + 1);
        EXPECT_EQ(Text("costGoodTxt"), "<color=#FF0000>0</color>/1");
        EXPECT_FALSE(Shown("btnRedPoint"));
        // The material is spent and no other piece can use what is left, so the whole tab loses
        // its red point.
        EXPECT_FALSE(model().GetEquipTabRedPoint(tab));
    }
    // The third case raised the colour from 4 to 5, which is named as red with one step on top.
    EXPECT_EQ(GoodsInfo::GetColorName(weapon().color), "红色+1");
    // The raise made by the button is also written to the store, under the piece's id.
    EXPECT_EQ(t.prefs().GetInt("1001_strength"), 1);
}

TEST_F(EquipViewTest, WashNeedsTheCoinsAndKeepsOnlyTheLastRollPending) {
    // One coin short of the price, to test the exact limit.
    model().Add_Coin(9999);
    Open();
    EXPECT_TRUE(t.Click("EquipView", "tabBtn4"));
    EXPECT_FALSE(Shown("panel1"));
    EXPECT_TRUE(Shown("panel2"));
    EXPECT_FALSE(Shown("proArrow"));
    EXPECT_EQ(t.Widget("EquipView", "proTxt2")->localPosition.x, 0);
    EXPECT_EQ(Text("coinTxt"), "<color=#FF0000>9999</color>/10000");
    EXPECT_FALSE(Shown("tabRedPoint4"));
    EXPECT_TRUE(t.Click("EquipView", "washBtn"));
    EXPECT_EQ(log.tips, std::vector<std::string>{"金币不足"});
    EXPECT_EQ(model().coin, 9999);
    // A refused wash must leave no trace: no coins taken, no pending roll, no wash counted.
    EXPECT_TRUE(EquipView::equipWashProList().empty());
    EXPECT_EQ(model().GetWashTimes(), 0);

    // Tops the purse up to exactly 20000, enough for two washes and nothing over.
    model().Add_Coin(20000 - 9999);
    // With true as second argument the list holds the upper limits of the washed properties,
    // against which the rolls are checked below.
    const auto limits = weapon().GetProList(0, true);
    ASSERT_EQ(limits.size(), 3u);
    EXPECT_TRUE(t.Click("EquipView", "washBtn"));
    // A copy, since the next wash replaces the pending roll of this piece and the two are compared
    // later.
    const auto first = EquipView::equipWashProList().at(1001);
    EXPECT_TRUE(t.Click("EquipView", "washBtn"));
    const auto second = EquipView::equipWashProList().at(1001);
    EXPECT_EQ(model().coin, 0);
    EXPECT_EQ(model().GetWashTimes(), 2);
    EXPECT_EQ(log.successes, 2);
    EXPECT_EQ(Text("coinTxt"), "<color=#FF0000>0</color>/10000");
    EXPECT_EQ(EquipView::equipWashProList().size(), 1u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_NE(first[0].value, second[0].value);
    // Rebuilds the panel's text line by line from the second roll, each value followed by its
    // limit, so a leftover of the first roll would show.
    std::string expected;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(second[i].type, limits[i].type);
        EXPECT_GE(second[i].value, 1.0f);
        EXPECT_LE(second[i].value, limits[i].value);
        expected += second[i].GetName() + "：<color=#00FF00>" + ProVo::ShowValue(second[i].value) +
                    "</color>  (上限" + ProVo::ShowValue(limits[i].value) + ")\n";
    }
    EXPECT_EQ(Text("proTxt2"), expected);
    EXPECT_TRUE(Shown("upTips")) << "any roll beats no washed properties";
    EXPECT_FALSE(weapon().washProList && !weapon().washProList->empty()) << "pending, not applied";
}

TEST_F(EquipViewTest, PendingRollsArePerPieceAndOutliveThePanelButNotTheGame) {
    // Pays for one wash of the weapon and one of the second piece.
    model().Add_Coin(20000);
    Open();
    EXPECT_TRUE(t.Click("EquipView", "tabBtn4"));
    EXPECT_TRUE(t.Click("EquipView", "washBtn"));
    const std::string weaponRoll = Text("proTxt2");
    Tap("slot2");
    // The second piece has no roll yet, so the weapon's must not stay on screen.
    EXPECT_EQ(Text("proTxt2"), "");
    EXPECT_FALSE(Shown("upTips"));
    EXPECT_TRUE(t.Click("EquipView", "washBtn"));
    const std::string helmetRoll = Text("proTxt2");
    EXPECT_NE(helmetRoll, weaponRoll);
    Tap("slot1");
    EXPECT_EQ(Text("proTxt2"), weaponRoll);

    t.game().manager().CloseView("EquipView");
    // Runs a frame between closing and opening, so that the rolls are seen to survive a panel that
    // was really closed.
    t.Step();
    EXPECT_EQ(Open().tabIndex(), 0);
    EXPECT_TRUE(t.Click("EquipView", "tabBtn4"));
    EXPECT_EQ(Text("proTxt2"), weaponRoll);
    Tap("slot2");
    EXPECT_EQ(Text("proTxt2"), helmetRoll);

    // A new run of the game on the same store has no pending roll.
    {
        TestGame restarted;
        // Carries over what a save would hold, the coins and the wash counts, into the second
        // game's store. InitData then reads the model from it.
        for (const char* key : {"coin", "1001_wash_num", "1002_wash_num"})
            restarted.prefs().SetInt(key, t.prefs().GetInt(key));
        GameModel::Instance().InitData();
        EXPECT_EQ(GameModel::Instance().coin, 0);
        EXPECT_TRUE(EquipView::equipWashProList().empty());
        restarted.game().manager().OpenView("EquipView");
        EXPECT_TRUE(restarted.Click("EquipView", "tabBtn4"));
        EXPECT_EQ(restarted.TextOf("EquipView", "proTxt2"), "");
    }
    // With the second game gone, the first one's pending rolls are back, both of them: the list
    // belongs to the running game.
    EXPECT_EQ(EquipView::equipWashProList().size(), 2u);
}

TEST_F(EquipViewTest, ApplyingStoresWholeValuesAndPutsTheWashRedPointOut) {
    // The price of one wash. That is enough for the red point on pieces that have no washed
    // properties yet.
    model().Add_Coin(10000);
    EquipView& v = Open();
    EXPECT_TRUE(t.Click("EquipView", "tabBtn4"));
    EXPECT_TRUE(Shown("tabRedPoint4"));
    EXPECT_TRUE(ShownIn(CellIn("slot1").node(), "redPoint"));
    // With nothing pending the button only tells the player to wash first.
    EXPECT_TRUE(t.Click("EquipView", "replaceBtn"));
    EXPECT_EQ(log.tips, std::vector<std::string>{"请先洗炼才能替换"});

    const auto limits = weapon().GetProList(0, true);
    // Sets a known roll in place of a random one. Fractions are chosen so that cutting off and
    // rounding differ: 12.7 is stored as 12 and 1.9 as 1, not 13 and 2.
    EquipView::equipWashProList()[1001] = {
        {limits[0].type, 12.7f}, {limits[1].type, 3.2f}, {limits[2].type, 1.9f}};
    // The roll was written past the panel, which has to be refreshed before the press.
    v.UpdateData();
    log = {};
    EXPECT_TRUE(t.Click("EquipView", "replaceBtn"));
    EXPECT_EQ(log.tips, std::vector<std::string>{"替换成功"});
    EXPECT_EQ(log.successes, 1);
    EXPECT_EQ(t.prefs().GetInt("1001_wash_value0"), 12);
    EXPECT_EQ(t.prefs().GetInt("1001_wash_value2"), 1);
    EXPECT_EQ(EquipView::equipWashProList().count(1001), 0u);
    EXPECT_EQ(Text("proTxt2"), "");
    EXPECT_EQ(Text("proTxt1"), ProVo::GetProStr(*weapon().washProList));
    EXPECT_EQ(model().coin, 10000) << "applying is free";
    // The coins still cover a wash, so it is the applied properties that put this piece's red
    // point out; the second piece, without any, keeps its own.
    EXPECT_FALSE(ShownIn(CellIn("slot1").node(), "redPoint"));
    EXPECT_TRUE(ShownIn(CellIn("slot2").node(), "redPoint"));
    EXPECT_TRUE(Shown("tabRedPoint4")) << "the other pieces still want a wash";

    // Reads the model anew from the store, to show that the whole values were saved and that the
    // red point stays out. Tab index 3 is the wash tab.
    model().InitData();
    EXPECT_EQ(model().equipList[0]->washProList->at(0).value, 12.0f);
    EXPECT_FALSE(model().GeEquipRedPoint(3, *model().equipList[0]));
}

TEST_F(EquipViewTest, OpeningAgainWhileOpenSelectsOnlyTheWeapon) {
    Open();
    EXPECT_TRUE(t.Click("EquipView", "tabBtn2"));
    // Leaves the panel on another tab and the last slot, so that the second opening, with no close
    // in between, has both to reset.
    Tap("slot6");
    EXPECT_TRUE(ShownIn(CellIn("slot6").node(), "select"));
    EXPECT_EQ(SelectedCount(), 1);
    EquipView& again = Open();
    EXPECT_EQ(again.tabIndex(), 0);
    EXPECT_EQ(again.selectIndex(), 0);
    EXPECT_TRUE(ShownIn(CellIn("slot1").node(), "select"));
    EXPECT_EQ(SelectedCount(), 1);
}

// Tapping the large cell or the cost opens the tooltip of what it shows.
TEST_F(EquipViewTest, LargeCellAndCostOpenTheirTooltips) {
    Open();
    // Picks a piece other than the weapon, so that the large cell is seen to follow the selection:
    // slot3 is equipList[2].
    Tap("slot3");
    Tap("goodItem");
    EXPECT_EQ(t.TextOf("GoodsTips", "nameTxt"), model().equipList[2]->GetName());
    // Closed first, so that the name read next comes from the tooltip of the cost.
    t.game().manager().CloseView("GoodsTips");
    Tap("costGood");
    // The selected piece is at strength 0, so its cost is 2001; an item built from that id
    // supplies the expected name.
    EXPECT_EQ(t.TextOf("GoodsTips", "nameTxt"), GoodsInfo(2001, 0).GetName());
}

}  // namespace

// Coins paid by something else while the panel is open (a dungeon, a video, offline earnings):
// its cost and red points follow on the next frame, with no press in it.
TEST_F(EquipViewTest, AnOpenPanelFollowsAPayoutFromElsewhere) {
    // Less than the price of 10000, so the panel starts with a red amount and no red point.
    model().Add_Coin(5130);
    Open();
    t.Step();
    EXPECT_TRUE(t.Click("EquipView", "tabBtn4"));
    EXPECT_EQ(Text("coinTxt"), "<color=#FF0000>5130</color>/10000");
    EXPECT_FALSE(Shown("tabRedPoint4"));
    // 5130 + 15000 = 20130 passes the price, so the colour of the amount has to change along with
    // the number.
    model().Add_Coin(15000);
    t.Step();
    EXPECT_EQ(Text("coinTxt"), "<color=#00FF00>20130</color>/10000");
}
