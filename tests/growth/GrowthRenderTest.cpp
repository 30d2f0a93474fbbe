// The growth panels drawn by the software renderer over the game in play.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "growth/BagView.h"
#include "growth/EquipView.h"
#include "growth/GoodsTips.h"
#include "model/GameModel.h"
#include "tests/support/Screens.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using engine::sdl::Painter;

using screens::ExpectDrawn;

// Brings a game to the point where play has begun and pairs it with a software painter, so that
// each test only has to open a panel, draw it and look at the pixels.
class GrowthRender : public ::testing::Test {
  protected:
    GrowthRender() {
        t.Step();
        t.game().manager().CloseView("CreateView");  // as its enter button does
        t.EnterPlay();
        t.StepSeconds(1);
        std::string error;
        painter = Painter::Create({}, error);
        EXPECT_TRUE(painter) << error;
    }
    // Steps the game once before painting, so that changes a test has just made are taken up, then
    // saves the picture under the shot directory. The returned surface is the painter's own and is
    // fetched anew after each drawing.
    SDL_Surface* Draw(const std::string& file) {
        t.Step();
        painter->Draw(t.engine());
        std::string error;
        EXPECT_TRUE(painter->SavePng(ShotDir() + "/" + file, error)) << error;
        return painter->surface();
    }
    TestGame t;
    // Declared after the game, so it is destroyed before it.
    std::unique_ptr<Painter> painter;
};

TEST_F(GrowthRender, TooltipOverTheGame) {
    auto* tips = t.game().manager().OpenView<GoodsTips>("GoodsTips");
    ASSERT_TRUE(tips);
    // 2003 is a kind with a level badge, which is why stepTxt can be among the widgets expected.
    tips->SetData(GoodsInfo(2003, 0));
    SDL_Surface* s = Draw("goodstips.png");
    ExpectDrawn(t, s, "GoodsTips", {"bg", "icon", "stepTxt", "nameTxt", "descTxt", "closeBtn"});
}

// The longest tooltip, a washed piece's nine lines, keeps its text inside the box with room.
TEST_F(GrowthRender, WashedPieceTooltipTextKeepsItsMargins) {
    auto& weapon = *GameModel::Instance().equipList[0];
    weapon.Set_strength(12);
    // Three washed properties on top of strength 12 bring the description to its full length.
    weapon.Set_WashProList({{2, 1234}, {4, 56}, {5, 78}});
    t.StepSeconds(1);  // the fight-power notice has gone
    auto* tips = t.game().manager().OpenView<GoodsTips>("GoodsTips");
    ASSERT_TRUE(tips);
    // Only the id is passed, yet the washed lines are expected, so they have to come from the
    // piece held in the model.
    tips->SetData(GoodsInfo(weapon.id, 0));
    Draw("goodstips-washed.png");
    auto* desc = t.Widget("GoodsTips", "descTxt")->GetComponent<engine::Text>();
    // Guards the margin check below: without the washed section the text would be short and fit
    // easily.
    ASSERT_NE(desc->text.find("洗炼属性"), std::string::npos);
    screens::ExpectInkInside(screens::TextInk(t, *painter, *desc),
                             t.Widget("GoodsTips", "descBg")->ScreenRect(), 8);
}

// A played record: pieces raised, materials held, one roll pending on the wash tab.
TEST_F(GrowthRender, EquipmentTabs) {
    auto& model = GameModel::Instance();
    auto& weapon = *model.equipList[0];
    // The record is built before the panel opens, so the first picture already shows it.
    weapon.Set_strength(12);
    weapon.Set_step(3);
    weapon.Set_color(2);
    model.equipList[4]->Set_color(5);
    model.Add_goods(2013, 4);
    model.Add_Coin(123456);
    auto* v = t.game().manager().OpenView<EquipView>("EquipView");
    ASSERT_TRUE(v);
    SDL_Surface* s = Draw("equip-strengthen.png");
    ExpectDrawn(t, s, "EquipView",
                {"title", "slot1", "slot6", "goodItem", "tabBtn1", "tabBtn4", "proTxt1", "proTxt2",
                 "proArrow", "costGood", "costGoodTxt", "btn", "tabRedPoint1"});
    EXPECT_TRUE(t.Click("EquipView", "tabBtn4"));
    // The roll has to be made before drawing, because replaceBtn is expected in the picture.
    EXPECT_TRUE(t.Click("EquipView", "washBtn"));
    s = Draw("equip-wash.png");
    ExpectDrawn(t, s, "EquipView", {"proTxt2", "coinTxt", "washBtn", "replaceBtn", "upTips"});
}

TEST_F(GrowthRender, BagWithComposition) {
    auto& model = GameModel::Instance();
    for (auto& p : model.equipList) p->Set_strength(1);
    for (int id : {2001, 2002, 2003, 3001, 3004, 4001, 4005, 4006, 6000}) model.Add_goods(id, 2);
    // Comes on top of the two added above, 250002 in all, a count long enough to be shortened to 万
    // in its cell.
    model.Add_goods(4001, 250000);
    model.Add_goods(6000, 40);
    ASSERT_TRUE(t.game().manager().OpenView<BagView>("BagView"));
    SDL_Surface* s = Draw("bag.png");
    // compRedPoint is in the list, so the holdings above must be enough to raise it.
    ExpectDrawn(t, s, "BagView",
                {"title", "goodBg1", "good1", "good2", "numberTxt", "compDescTxt", "comBtn1",
                 "comBtn2", "compRedPoint"});
}

}  // namespace
