/*
 * Draws the lottery panel in software and checks the pixels: first that the widgets of the grid
 * and dice tabs leave something on the screen, then that the log of a ten-draw keeps to its box.
 * The second check compares two pictures, with and without the log's text, so that each pixel that
 * differs belongs to the text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "activities/LotteryView.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "tests/support/Screens.h"
#include "tests/support/TestGame.h"

namespace {

TEST(LotteryRender, GridAndDiceTabsAreDrawn) {
    TestGame t;
    t.EnterPlay();
    auto& m = GameModel::Instance();
    // The dice tab is hidden below level 50.
    m.lev = 50;
    m.Add_Money(5000);
    t.game().manager().OpenView("LotteryView");
    t.Step();
    // A ten-draw costs 1000 diamonds, and it fills the log that is checked below.
    ASSERT_TRUE(t.Click("LotteryView", "money2Btn"));
    t.Step();
    auto painter = screens::MakePainter();
    ASSERT_TRUE(painter);
    SDL_Surface* s = screens::Shoot(t, *painter, "lottery");
    screens::ExpectDrawn(t, s, "LotteryView",
                         {"title", "tab1Btn", "tab3Btn", "cell0", "cell7", "money1Btn", "money2Btn",
                          "logTxt", "closeBtn"});

    ASSERT_TRUE(t.Click("LotteryView", "tab3Btn"));
    t.Step();
    s = screens::Shoot(t, *painter, "dice");
    screens::ExpectDrawn(t, s, "LotteryView",
                         {"dice0", "dice2", "point0", "point5", "money0", "money2", "free0",
                          "startBtn", "moneyTxt"});
}

// A ten-draw's log stays inside its box, newest line at the top: taking the text away changes
// no pixel outside the box, and changes the box's top row of text.
TEST(LotteryRender, TenDrawLogStaysInItsBoxFromTheTop) {
    TestGame t;
    t.EnterPlay();
    GameModel::Instance().Add_Money(5000);
    t.game().manager().OpenView("LotteryView");
    t.Step();
    ASSERT_TRUE(t.Click("LotteryView", "money2Btn"));
    t.Step();
    auto painter = screens::MakePainter();
    ASSERT_TRUE(painter);
    auto* log = t.Widget("LotteryView", "logTxt")->GetComponent<engine::Text>();
    const engine::Rect box = t.Widget("LotteryView", "logBox")->ScreenRect();
    SDL_Surface* s = screens::Shoot(t, *painter, "lottery-ten-draw");
    // The pixels are copied because the second shot is drawn with the same painter. The pitch is
    // in bytes and a pixel takes four, so h * pitch / 4 is the number of pixels, row padding
    // included.
    const std::vector<Uint32> with(static_cast<Uint32*>(s->pixels),
                                   static_cast<Uint32*>(s->pixels) + s->h * s->pitch / 4);
    const std::string text = log->text;
    log->text.clear();
    s = screens::Shoot(t, *painter, "lottery-no-log");
    int outside = 0, topRow = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const bool differs =
                (with[y * s->pitch / 4 + x] & 0xFFFFFF) != screens::PixelAt(s, x, y);
            const bool in = box.Contains({float(x), float(y)});
            if (differs && !in) ++outside;
            // Counts changed pixels in the top 34 rows of the box. A log aligned to the bottom or
            // scrolled away would leave them nearly unchanged.
            if (differs && in && y < box.y + 34) ++topRow;
        }
    EXPECT_EQ(outside, 0) << "the log spills out of its box";
    EXPECT_GT(topRow, 100) << "the newest line is at the box's top";
    // Lines are joined by newlines, so nine newlines make ten lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, LotteryView::kLogLines);
}

}  // namespace
