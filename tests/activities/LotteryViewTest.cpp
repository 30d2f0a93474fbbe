/*
 * Plays the lottery panel through its buttons and checks prices, prizes, odds and the level that
 * opens the dice tab. The fixture reads results back as a player would, from the log and the
 * alert, and compares them with the bag and the currencies in the model. The odds are measured
 * over 8000 draws, sorted into grid cells by the text of their log lines.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "activities/LotteryView.h"
#include "core/GameManager.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

class Lottery : public ::testing::Test {
  protected:
    Lottery() { t.EnterPlay(); }
    // The step after opening lets the panel run a frame before its widgets are read or clicked.
    LotteryView* Open() {
        auto* view = t.game().manager().OpenView<LotteryView>("LotteryView");
        t.Step();
        return view;
    }
    // How many of one item the bag holds, or 0 if it is not there.
    int Goods(int id) {
        for (const auto& g : GameModel::Instance().goodsList)
            if (g->id == id) return g->num;
        return 0;
    }
    // Counts pieces rather than entries, since one prize can add several of the same item.
    int GoodsTotal() {
        int n = 0;
        for (const auto& g : GameModel::Instance().goodsList) n += g->num;
        return n;
    }
    // The log's lines, newest first.
    std::vector<std::string> Shown() {
        std::vector<std::string> lines;
        std::istringstream in(t.TextOf("LotteryView", "logTxt"));
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) lines.push_back(l);  // the padding that keeps the block at the top
        return lines;
    }
    // The whole log as a player reads it: what its box shows, then the wheel a row at a time
    // until nothing new comes; left at its top again.
    std::vector<std::string> Log() {
        // The wheel acts at a point on the screen, so the middle of the log is aimed at.
        const engine::Rect r = t.Widget("LotteryView", "logTxt")->ScreenRect();
        const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        std::vector<std::string> lines = Shown();
        // Each notch moves the log up one row, so only the last visible line is new and is added.
        // The loop ends when a notch changes nothing, which means the bottom is reached.
        for (std::vector<std::string> before = lines;;) {
            t.engine().Wheel(at, -1);
            const std::vector<std::string> now = Shown();
            if (now == before) break;
            EXPECT_EQ(now.size(), before.size()) << "a row a notch";
            lines.push_back(now.back());
            before = now;
        }
        // A large turn back to the top, because the next call starts from the newest line again.
        t.engine().Wheel(at, 100);
        return lines;
    }
    std::string Alert() {
        return t.game().manager().FindView("AlertView") ? t.TextOf("AlertView", "tipsTxt") : "";
    }
    TestGame t;
};

TEST_F(Lottery, RefusalsSpendNothingAndPricesTurnRed) {
    auto& m = GameModel::Instance();
    // Add_Money takes a difference, so this lands on exactly 999: enough for a single draw at 100,
    // one short of the ten-draw at 1000.
    m.Add_Money(999 - m.money);
    Open();
    EXPECT_EQ(t.TextOf("LotteryView", "moneyTxt1"), "<color=#00FF00>100</color>");
    EXPECT_EQ(t.TextOf("LotteryView", "moneyTxt2"), "<color=#FF0000>1000</color>");
    const int before = GoodsTotal();
    ASSERT_TRUE(t.Click("LotteryView", "money2Btn"));
    EXPECT_EQ(Alert(), "钻石不足");
    EXPECT_EQ(m.money, 999);
    EXPECT_EQ(GoodsTotal(), before);
    EXPECT_EQ(LotteryView::GetTotalTimes1(), 0);
    t.game().manager().CloseView("AlertView");
    t.Step();

    ASSERT_TRUE(t.Click("LotteryView", "money1Btn"));
    EXPECT_EQ(m.money, 899);
    EXPECT_EQ(Log().size(), 1u);
    EXPECT_EQ(LotteryView::GetTotalTimes1(), 1);
    // One diamond short of a single draw.
    m.Add_Money(99 - m.money);
    t.Click("LotteryView", "money1Btn");
    EXPECT_EQ(Alert(), "钻石不足");
    t.game().manager().CloseView("AlertView");
    t.Step();
    t.Click("LotteryView", "tab2Btn");
    // One coin short of a single coin draw.
    m.Add_Coin(19999 - m.coin);
    t.Click("LotteryView", "moneycoin1Btn");
    EXPECT_EQ(Alert(), "金币不足");
    EXPECT_EQ(m.coin, 19999);
}

TEST_F(Lottery, TenDrawsPayTenPrizesAndOnlyDiamondDrawsCount) {
    auto& m = GameModel::Instance();
    m.Add_Money(1000);
    m.Add_Coin(200000);
    Open();
    const int before = GoodsTotal(), money = m.money;
    ASSERT_TRUE(t.Click("LotteryView", "money2Btn"));
    EXPECT_EQ(m.money, money - 1000);
    EXPECT_EQ(Log().size(), 10u);
    EXPECT_EQ(LotteryView::GetTotalTimes1(), 10);
    int logged = 0;
    // The amount follows the last star of a line, so a line ending in *3 adds 3. The last star is
    // used in case the item's name has one too.
    for (const std::string& line : Log()) logged += std::stoi(line.substr(line.rfind('*') + 1));
    EXPECT_EQ(GoodsTotal(), before + logged) << "the log names what went into the bag";

    // A coin ten-draw (its buttons sit on the coin tab) is not counted.
    ASSERT_TRUE(t.Click("LotteryView", "tab2Btn"));
    const int coin = m.coin;
    ASSERT_TRUE(t.Click("LotteryView", "moneycoin2Btn"));
    EXPECT_EQ(m.coin, coin - 200000);
    EXPECT_EQ(Log().size(), 10u) << "the log holds the last draw only";
    EXPECT_EQ(LotteryView::GetTotalTimes1(), 10);
}

TEST_F(Lottery, DrawsAreUniformOverTheGridAsShown) {
    auto& m = GameModel::Instance();
    LotteryView* view = Open();
    // Cells of the diamond grid, told apart by what the log names.
    std::map<std::string, int> cellOf;
    const auto& pool = LotteryView::goods1();
    for (std::size_t i = 0; i < pool.size(); ++i)
        cellOf["恭喜您获得了 " + pool[i].GetName() + "*" + std::to_string(pool[i].num)] =
            static_cast<int>(i);
    // Two cells with the same name and amount would share one key and make the map smaller, and
    // their hits could not be told apart.
    ASSERT_EQ(cellOf.size(), 8u);
    std::array<int, 8> hits{};
    const int rounds = 800;
    for (int r = 0; r < rounds; ++r) {
        // Coin draws while the diamond grid shows: they draw from the grid as shown.
        m.Add_Coin(200000);
        // The handler is called directly because its button is on the coin tab, and switching
        // there would change the grid being drawn from.
        view->moneycoin2Handler();
        for (const std::string& line : Log()) {
            ASSERT_TRUE(cellOf.count(line)) << line;
            ++hits[static_cast<std::size_t>(cellOf[line])];
        }
    }
    // 8000 draws: 1000 a cell expected, standard deviation about 30.
    for (int h : hits) EXPECT_NEAR(h, 1000, 150);
    // Cell 7 holds one stone, so the number in the bag equals the number of hits.
    EXPECT_EQ(Goods(4001), hits[7]) << "the blue stone is only in the diamond grid";
}

TEST_F(Lottery, DiceTabFromLevelFifty) {
    auto& m = GameModel::Instance();
    m.lev = 49;
    Open();
    EXPECT_FALSE(t.IsShown("LotteryView", "tab3Btn"));
    // What is visible now, compared with the view before the notch.
    t.game().manager().CloseView("LotteryView");
    t.Step();
    // The panel is closed and opened again at the new level, so the tab is judged on a fresh
    // opening.
    m.lev = 50;
    Open();
    EXPECT_TRUE(t.IsShown("LotteryView", "tab3Btn"));
    EXPECT_TRUE(t.IsShown("LotteryView", "redPoint2")) << "both free rolls unused";
    ASSERT_TRUE(t.Click("LotteryView", "tab3Btn"));
    EXPECT_TRUE(t.IsShown("LotteryView", "panel3"));
    EXPECT_FALSE(t.IsShown("LotteryView", "lottery"));
}

}  // namespace
