/*
 * Checks when GameModel raises red points for combining materials and for improving equipment. The
 * tests set levels on the pieces in equipList, put goods or coins in the bag, then ask for one
 * item, one tab or the whole screen.
 */
#include <gtest/gtest.h>

#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

// A material is still needed while some piece is below the level it raises to.
TEST(GameModelEquip, CompositionNeedAndRedPointByKindAndLowestPiece) {
    TestGame t;
    auto& model = GameModel::Instance();
    for (auto& p : model.equipList) {
        p->Set_strength(3);
        p->Set_step(1);
        p->Set_color(0);
    }
    model.equipList[5]->Set_strength(2);  // the lowest piece decides
    // needDone is true once the lowest piece has reached the level in the id's last digits: with
    // lowest strength 2, 2002 passes and 2003 does not. red also needs enough items, 2 or, for the
    // 4000s, 10; 6000 gets none even with 50.
    struct Case {
        int id, num;
        bool needDone, red;
    } cases[] = {
        {2002, 2, true, true},  {2003, 2, false, false}, {2002, 1, true, false},
        {3001, 2, true, true},  {3002, 5, false, false}, {4001, 10, false, false},
        {4000, 10, true, true}, {4001, 9, false, false}, {6000, 50, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.num);
        GoodsInfo g(c.id, 0);
        g.num = c.num;
        EXPECT_EQ(model.GetCompNumber(g), c.id / 1000 == 4 ? 10 : 2);
        EXPECT_EQ(model.GetGoodNeedComp(g), c.needDone);
        EXPECT_EQ(model.GetCompRedPoint(g), c.red);
    }
    EXPECT_FALSE(model.GetAllCompRedPoint());
    model.Add_goods(3002, 4);
    model.Add_goods(3001, 2);
    EXPECT_TRUE(model.GetAllCompRedPoint()) << "any entry, not only the first";
}

TEST(GameModelEquip, EquipmentRedPointsPerTab) {
    TestGame t;
    auto& model = GameModel::Instance();
    EXPECT_FALSE(model.GetAllEquipRedPoint());
    auto& helmet = *model.equipList[1];
    // From step 4 the next step is 5, which item 3005 serves; the piece at index 0 is still at
    // step 0, so it gets no red point.
    helmet.Set_step(4);
    model.Add_goods(3005, 1);
    EXPECT_TRUE(model.GeEquipRedPoint(1, helmet));
    EXPECT_FALSE(model.GeEquipRedPoint(1, *model.equipList[0]));
    EXPECT_TRUE(model.GetEquipTabRedPoint(1));
    EXPECT_FALSE(model.GetEquipTabRedPoint(0));
    EXPECT_FALSE(model.GeEquipRedPoint(4, helmet));
    model.Add_goods(3005, -1);
    // One coin short of the price, so the next single coin tests the exact limit.
    model.Add_Coin(GameModel::washCoin - 1);
    EXPECT_FALSE(model.GetAllEquipRedPoint());
    model.Add_Coin(1);
    EXPECT_TRUE(model.GetEquipTabRedPoint(3));
    for (auto& p : model.equipList) p->Set_WashProList({{2, 5.0f}});
    EXPECT_FALSE(model.GetAllEquipRedPoint()) << "washed pieces ask no more";
}

}  // namespace
