#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "model/GameModel.h"
#include "tests/support/Screens.h"
#include "tests/support/TestGame.h"

namespace {

TEST(LotteryRender, GridAndDiceTabsAreDrawn) {
    TestGame t;
    t.EnterPlay();
    auto& m = GameModel::Instance();
    m.lev = 50;
    m.Add_Money(5000);
    t.game().manager().OpenView("LotteryView");
    t.Step();
    ASSERT_TRUE(t.Click("LotteryView", "money2Btn"));
    t.Step();
    auto painter = screens::MakePainter();
    ASSERT_TRUE(painter);
    SDL_Surface* s = screens::Shoot(t, *painter, "lottery");
    screens::ExpectDrawn(t, s, "LotteryView",
                         {"title", "tab1Btn", "tab3Btn", "cell0", "cell7", "money1Btn",
                          "money2Btn", "logTxt", "closeBtn"});

    ASSERT_TRUE(t.Click("LotteryView", "tab3Btn"));
    t.Step();
    s = screens::Shoot(t, *painter, "dice");
    screens::ExpectDrawn(t, s, "LotteryView",
                         {"dice0", "dice2", "point0", "point5", "money0", "money2", "free0",
                          "startBtn", "moneyTxt"});
}

}  // namespace
