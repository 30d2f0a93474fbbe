/*
 * Checks a goods cell against the model data fed to it: what is drawn for each kind of goods, how
 * the parts scale with the slot, and where a tap leads. Each test creates a slot under the UI
 * root, builds a cell in it, hands over a GoodsInfo and reads the child nodes back by name. The
 * tap test goes on into the tooltip, which it looks up in the game's manager, and also uses a
 * piece from the shared GameModel.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "growth/GoodsItem.h"
#include "growth/GoodsTips.h"
#include "model/GameModel.h"
#include "tests/growth/GrowthFixture.h"

namespace {

using namespace growthtest;

class GoodsItemTest : public ::testing::Test, protected GrowthGame {
  protected:
    // The slot gets its size before the cell is created in it, because the cell takes its own size
    // from the slot.
    GoodsItem& NewCell(float size = 100) {
        engine::Node* slot = t.engine().uiRoot().CreateChild("slot");
        slot->size = {size, size};
        GoodsItem* cell = GoodsItem::Create(*slot);
        EXPECT_NE(cell, nullptr);
        return *cell;
    }
};

TEST_F(GoodsItemTest, FrameIconBadgeAndCountByKind) {
    // Goods draw the icon of their thousand and turn the rest of the id into the badge: 3012 shows
    // icon 3000 and 12级. Equipment keeps its own icon. Its frame is one above its colour and stops
    // at color5, so colours 4 and 7 look alike.
    struct Case {
        int id, num, strength, step, color;
        const char *bg, *icon, *badge, *lower;  // "" = hidden
    } cases[] = {
        {1001, 0, 0, 0, 0, "Textures/color1", "Textures/icon/1001", "", ""},
        {1004, 0, 3, 2, 4, "Textures/color5", "Textures/icon/1004", "+3", "2阶"},
        {1006, 0, 0, 1, 7, "Textures/color5", "Textures/icon/1006", "", "1阶"},
        {2003, 5, 0, 0, 0, "Textures/bg3", "Textures/icon/2000", "3级", "5"},
        {3012, 150000, 0, 0, 0, "Textures/bg3", "Textures/icon/3000", "12级", "15万"},
        {4001, 0, 0, 0, 0, "Textures/color2", "Textures/icon/4000", "", ""},
        {4006, 2, 0, 0, 0, "Textures/color5", "Textures/icon/4000", "+2", "2"},
        {6000, 30, 0, 0, 0, "Textures/bg3", "Textures/icon/6000", "", "30"},
    };
    // One cell serves all cases, so anything left over from the case before is caught: 4001 must
    // clear the 12级 and 15万 of 3012.
    GoodsItem& cell = NewCell();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        GoodsInfo g(c.id, c.num);
        g.num = c.num;
        g.strength = c.strength;
        g.step = c.step;
        g.color = c.color;
        // Switched on for each case, since the check at the end of the loop would otherwise pass
        // on a cell that had never shown it.
        cell.SetRedPoint(true);
        cell.SetData(g);
        engine::Node& n = cell.node();
        EXPECT_EQ(SpriteOf(n, "bg"), c.bg);
        EXPECT_EQ(SpriteOf(n, "icon"), c.icon);
        EXPECT_EQ(ShownIn(n, "step"), *c.badge != 0);
        // Compared for hidden badges too: the text itself must be emptied, not just its node
        // switched off.
        EXPECT_EQ(TextIn(n, "stepTxt"), c.badge);
        EXPECT_EQ(ShownIn(n, "num"), *c.lower != 0);
        EXPECT_EQ(TextIn(n, "numTxt"), c.lower);
        EXPECT_FALSE(ShownIn(n, "redPoint")) << "SetData hides the red point";
    }
}

TEST_F(GoodsItemTest, ACellFillsItsSlotAtAnySize) {
    GoodsItem& big = NewCell(150);
    EXPECT_EQ(big.node().size.x, 150);
    // The parts scale with the slot: the icon takes 0.72 of 150, which is 108, and the font 0.2 of
    // it, which is 30.
    EXPECT_EQ(big.node().FindDeep("icon")->size.x, 108);
    EXPECT_EQ(big.node().FindDeep("numTxt")->GetComponent<engine::Text>()->fontSize, 30);
}

TEST_F(GoodsItemTest, TapRunsTheCallbackOrOpensTheTooltip) {
    GoodsItem& cell = NewCell();
    GoodsItem* tapped = nullptr;
    cell.SetData(GoodsInfo(2001, 3), [&](GoodsItem& c) { tapped = &c; });
    cell.ClickItemHandler();
    EXPECT_EQ(tapped, &cell);
    // With a callback set, the tap goes to the callback alone.
    EXPECT_EQ(t.game().manager().FindView("GoodsTips"), nullptr);

    // Goods: the tooltip shows the kind without a count.
    auto goods = std::make_shared<GoodsInfo>(2001, 0);
    // A count is set so that there is something for the tooltip to leave out.
    goods->num = 3;
    cell.SetData(goods);
    cell.ClickItemHandler();
    ASSERT_NE(t.game().manager().FindView("GoodsTips"), nullptr);
    EXPECT_EQ(t.TextOf("GoodsTips", "nameTxt"), goods->GetName());
    EXPECT_EQ(t.TextOf("GoodsTips", "descTxt"), goods->GetDesc());
    EXPECT_FALSE(t.IsShown("GoodsTips", "num")) << "no count in the tooltip";
    EXPECT_TRUE(t.IsShown("GoodsTips", "step"));

    // Equipment as it stands, strength and all.
    auto& weapon = GameModel::Instance().equipList.at(0);
    // The tooltip of the goods is still open here, so the next tap has to replace its contents
    // with the weapon's.
    weapon->Set_strength(4);
    cell.SetData(weapon);
    cell.ClickItemHandler();
    EXPECT_EQ(t.TextOf("GoodsTips", "stepTxt"), "+4");
    EXPECT_EQ(t.TextOf("GoodsTips", "nameTxt"), weapon->GetName());
    EXPECT_NE(t.TextOf("GoodsTips", "nameTxt").find("+4"), std::string::npos);
    EXPECT_TRUE(t.Click("GoodsTips", "closeBtn"));
    // No Step runs in between: the manager must stop finding the view as soon as the click is
    // handled.
    EXPECT_EQ(t.game().manager().FindView("GoodsTips"), nullptr);
}

}  // namespace
