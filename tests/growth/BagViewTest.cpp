/*
 * Drives the bag panel inside a test game: goods go into the model, the panel is shown, and its
 * cells, texts and buttons are checked against the model and a log of alerts, tips and success
 * sounds. Composing turns a set of one material, 2 of the 2xxx and 3xxx ids or 10 of the 4xxx ids,
 * into one of the next id. A full set goes straight through unless a piece still needs that level;
 * a smaller one asks first and may fail. Goods are added before the panel is shown, so that
 * opening or ShowSelf lays them out.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "growth/BagListItem.h"
#include "growth/BagView.h"
#include "growth/GoodsItem.h"
#include "model/GameModel.h"
#include "tests/growth/GrowthFixture.h"

namespace {

using namespace growthtest;

// The question for a full set that a piece could still use. Tests compare the whole string, so it
// must match the panel's text exactly.
const char* const kSureNeeded = "该等级材料还有装备需要使用，确定合成高等级材料吗？";

class BagViewTest : public ::testing::Test, protected GrowthGame {
  protected:
    GameModel& model() { return GameModel::Instance(); }
    // Every piece at this strength, step and colour.
    void Pieces(int level) {
        // A piece at level n needs the material of level n + 1. Setting the three levels alike
        // makes one call decide for the 2xxx, 3xxx and 4xxx ids together: Pieces(0) leaves 2001,
        // 3001 and 4001 needed, Pieces(1) does not.
        for (auto& p : model().equipList) {
            p->Set_strength(level);
            p->Set_step(level);
            p->Set_color(level);
        }
    }
    BagView& Open() {
        auto* v = t.game().manager().OpenView<BagView>("BagView");
        EXPECT_NE(v, nullptr);
        return *v;
    }
    // Counts hidden rows too, since the list keeps them as children. Null past the last row made.
    BagListItem* Row(int r) {
        const auto& rows = t.Widget("BagView", "list")->children();
        return r < static_cast<int>(rows.size()) ? rows[r]->GetComponent<BagListItem>() : nullptr;
    }
    // The cell laid out at position i, if shown.
    GoodsItem* Cell(int i) {
        // Rows hold five cells, so position 11 is cell 1 of row 2. The check below reads the
        // cell's own active flag, so a cell in a row scrolled out of sight is still returned,
        // while a reused cell switched off gives null.
        BagListItem* row = Row(i / 5);
        GoodsItem* cell = row ? row->Cell(i % 5) : nullptr;
        return cell && cell->node().activeSelf() ? cell : nullptr;
    }
    // 0 stands for no selection, so a comparison with a real id fails instead of reading through
    // null.
    int SelectedId(BagView& v) { return v.selected() ? v.selected()->info()->id : 0; }
    std::string Text(const char* w) { return t.TextOf("BagView", w); }
    bool Shown(const char* w) { return t.IsShown("BagView", w); }
};

TEST_F(BagViewTest, EmptyBagSelectsNothing) {
    BagView& v = Open();
    EXPECT_EQ(v.selected(), nullptr);
    EXPECT_FALSE(Shown("CompPanel"));
    EXPECT_EQ(Text("descTxt"), "");
    // One row is made even with nothing to lay out.
    EXPECT_EQ(v.rowsCreated(), 1);
    EXPECT_EQ(v.cellsCreated(), 0);
    // Called directly, to show that the handler accepts a null selection and raises neither
    // question nor tip.
    v.comBtn1Handler();
    EXPECT_TRUE(log.alerts.empty() && log.tips.empty());
}

TEST_F(BagViewTest, GoodsAreLaidOutByIdAndTheRecordKeepsThatOrder) {
    for (int id : {4001, 2003, 6000, 2001, 3002}) model().Add_goods(id, 1);
    Open();
    const int order[] = {2001, 2003, 3002, 4001, 6000};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(Cell(i), nullptr) << i;
        EXPECT_EQ(Cell(i)->info()->id, order[i]);
    }
    // 3005 ends up after 6000: a new kind is appended to the record, and the sorted ids before it
    // are the order that opening left in the model's own list.
    model().Add_goods(3005, 1);  // a new kind rewrites the key
    EXPECT_EQ(t.prefs().GetString("goods"), "2001_2003_3002_4001_6000_3005");
}

// Two stones of a level every piece is past: a red point, and composing needs no question.
TEST_F(BagViewTest, SureCompositionOfAFullSetNoPieceNeeds) {
    Pieces(1);
    // Laid out as 2001, 2005, 3001. The first and last are full sets with a red point; the single
    // 2005 is not, so it must be skipped when the selection moves on.
    model().Add_goods(2001, 2);
    model().Add_goods(2005, 1);
    model().Add_goods(3001, 2);
    EXPECT_TRUE(model().GetAllCompRedPoint());
    BagView& v = Open();
    EXPECT_EQ(SelectedId(v), 2001) << "the first red-point cell";
    EXPECT_TRUE(ShownIn(Cell(0)->node(), "redPoint"));
    EXPECT_FALSE(ShownIn(Cell(1)->node(), "redPoint"));
    EXPECT_TRUE(ShownIn(Cell(0)->node(), "select"));
    EXPECT_TRUE(Shown("CompPanel"));
    EXPECT_TRUE(Shown("compRedPoint"));
    EXPECT_EQ(Text("numberTxt"), "2/2");
    EXPECT_EQ(Text("compDescTxt"), "成功率：100%");
    // good1 shows the material to be spent, good2 what it becomes, one id higher.
    EXPECT_EQ(t.Widget("BagView", "good2")->GetComponentInChildren<GoodsItem>()->info()->id, 2002);
    engine::Node& good1 = *t.Widget("BagView", "good1");
    EXPECT_EQ(good1.GetComponentInChildren<GoodsItem>()->info()->id, 2001);
    EXPECT_FALSE(ShownIn(good1, "num")) << "no count";
    EXPECT_TRUE(ShownIn(good1, "step"));

    EXPECT_TRUE(t.Click("BagView", "comBtn1"));
    EXPECT_TRUE(log.alerts.empty());
    EXPECT_EQ(log.tips, std::vector<std::string>{"合成成功"});
    EXPECT_EQ(log.successes, 1);
    EXPECT_EQ(model().Get_goodsNum(2001), 0);
    EXPECT_EQ(model().Get_goodsNum(2002), 1);
    // 2002 takes the first place, but one piece of it is no full set, so the selection passes over
    // it and over 2005.
    EXPECT_EQ(Cell(0)->info()->id, 2002);
    EXPECT_EQ(SelectedId(v), 3001) << "2001 is gone: the first red-point cell";
    EXPECT_EQ(Text("numberTxt"), "2/2");
}

TEST_F(BagViewTest, SureCompositionWhileAPieceStillNeedsTheLevelAsksFirst) {
    Pieces(1);
    // One piece at strength 0 still needs level 1, which is enough to take the red point off 2001
    // although a full set is held.
    model().equipList[3]->Set_strength(0);
    model().Add_goods(2001, 2);
    EXPECT_FALSE(model().GetAllCompRedPoint());
    Open();
    EXPECT_FALSE(Shown("compRedPoint"));
    EXPECT_FALSE(ShownIn(Cell(0)->node(), "redPoint"));
    EXPECT_TRUE(t.Click("BagView", "comBtn1"));
    ASSERT_EQ(log.alerts.size(), 1u);
    EXPECT_EQ(log.alerts[0].text, kSureNeeded);
    EXPECT_FALSE(log.alerts[0].hideClose);
    EXPECT_EQ(model().Get_goodsNum(2001), 2) << "nothing until confirmed";
    // Running the alert's confirm action stands for the player agreeing; the goods change only
    // here.
    log.alerts[0].ok();
    EXPECT_EQ(model().Get_goodsNum(2001), 0);
    EXPECT_EQ(model().Get_goodsNum(2002), 1);
    EXPECT_EQ(log.tips, std::vector<std::string>{"合成成功"});
}

TEST_F(BagViewTest, ComposeAllUsesWholeSetsAndKeepsTheMaterialSelected) {
    struct Case {
        int id, held, left, gained;
        const char* label;
        const char* chance;
    } cases[] = {
        {2001, 5, 1, 2, "1/2", "成功率：50%"},
        {4001, 13, 3, 1, "3/10", "成功率：30%"},
    };
    Pieces(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        model().Add_goods(c.id, c.held);
        BagView& v = Open();
        EXPECT_TRUE(t.Click("BagView", "comBtn2"));
        EXPECT_EQ(model().Get_goodsNum(c.id), c.left);
        EXPECT_EQ(model().Get_goodsNum(c.id + 1), c.gained);
        EXPECT_EQ(SelectedId(v), c.id);
        EXPECT_EQ(Text("numberTxt"), c.label);
        EXPECT_EQ(Text("compDescTxt"), c.chance);
        // Empties the bag again, so that the next case's material is the only one there to be
        // selected.
        model().Add_goods(c.id, -c.left);
        model().Add_goods(c.id + 1, -c.gained);
    }
}

TEST_F(BagViewTest, ChanceLabelsAndQuestions) {
    struct Case {
        int id, held;
        bool pieceNeedsIt;
        const char* label;
        int chance;
        const char* question;  // null: a full set, no chance question
    } cases[] = {
        {2001, 1, false, "1/2", 50,
         "本次合成成功率只有<color=#00FF00>50%</color>，合成失败物品将丢失，是否合成？"},
        {4001, 7, false, "7/10", 70,
         "本次合成成功率只有<color=#00FF00>70%</color>，合成失败物品将丢失，是否合成？"},
        {3001, 1, true, "1/2", 50,
         "该等级材料还有装备需要使用，并且本次合成成功率只有<color=#00FF00>50%</color>，"
         "合成失败物品将丢失，是否合成？"},
        {4001, 25, true, "25/10", 100, nullptr},
    };
    for (const auto& c : cases) {
        // Puts id and count in one number for the trace: 4001 with 7 held shows as 400107.
        SCOPED_TRACE(c.id * 100 + c.held);
        Pieces(c.pieceNeedsIt ? 0 : 1);
        model().Add_goods(c.id, c.held);
        BagView& v = Open();
        EXPECT_EQ(Text("numberTxt"), c.label);
        EXPECT_EQ(v.compRatio(), c.chance);
        EXPECT_EQ(Text("compDescTxt"), "成功率：" + std::to_string(c.chance) + "%");
        for (const char* btn : {"comBtn1", "comBtn2"}) {
            // Cleared for each button, so that the single alert expected below belongs to this
            // press. The question is never confirmed, which is why the second button finds the
            // same count held.
            log = {};
            EXPECT_TRUE(t.Click("BagView", btn));
            ASSERT_EQ(log.alerts.size(), 1u) << btn;
            EXPECT_EQ(log.alerts[0].text, c.question ? c.question : kSureNeeded);
        }
        EXPECT_EQ(model().Get_goodsNum(c.id), c.held) << "asked only";
        model().Add_goods(c.id, -c.held);
    }
}

// Every try uses up what is held; the next level comes with the shown chance.
TEST_F(BagViewTest, ChanceCompositionConsumesAllAndGainsWithTheChance) {
    struct Case {
        int id, held, percent;
    } cases[] = {{2001, 1, 50}, {4001, 7, 70}};
    Pieces(1);
    const int tries = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        int gained = 0, failures = 0;
        Open();
        for (int i = 0; i < tries; ++i) {
            model().Add_goods(c.id, c.held);
            // The goods were added behind the open panel's back; showing it again makes it lay out
            // and select them before the press.
            t.game().manager().FindView("BagView")->ShowSelf();
            log = {};
            // Alternates the buttons, as both must act alike when less than a set is held.
            EXPECT_TRUE(t.Click("BagView", i % 2 ? "comBtn2" : "comBtn1"));
            ASSERT_EQ(log.alerts.size(), 1u);
            log.alerts[0].ok();
            EXPECT_EQ(model().Get_goodsNum(c.id), 0);
            EXPECT_EQ(log.successes, 1) << "the sound plays either way";
            const bool won = model().Get_goodsNum(c.id + 1) == 1;
            if (won) {
                ++gained;
                // Takes the prize back out, so that a count of 1 after the next try again means
                // that this try won.
                model().Add_goods(c.id + 1, -1);
                EXPECT_EQ(log.tips, std::vector<std::string>{"合成成功"});
            } else {
                ++failures;
                // The first alert is the question, the second the notice of failure, which has no
                // confirm action.
                ASSERT_EQ(log.alerts.size(), 2u);
                EXPECT_EQ(log.alerts[1].text, "很遗憾，合成失败了");
                EXPECT_FALSE(log.alerts[1].ok);
                EXPECT_FALSE(log.alerts[1].hideClose);
            }
        }
        EXPECT_EQ(gained + failures, tries);
        // With 400 independent tries the standard deviation is about 2.5 points at 50% and 2.3 at
        // 70%, so a margin of 8 is more than three deviations and a correct chance rarely falls
        // outside it.
        EXPECT_NEAR(gained * 100.0 / tries, c.percent, 8);
    }
}

TEST_F(BagViewTest, PetEssenceShowsItsDescriptionInstead) {
    model().Add_goods(6000, 30);
    // 30 is more than a set of any composable material used here, so it is not a shortage that
    // keeps the essence from being composed.
    BagView& v = Open();
    EXPECT_EQ(SelectedId(v), 6000);
    EXPECT_FALSE(Shown("CompPanel"));
    EXPECT_EQ(Text("descTxt"), "宠物精华,用于提升宠物使用，每个精华可提升10点宠物经验。");
    v.comBtn1Handler();
    EXPECT_TRUE(log.alerts.empty());
    EXPECT_EQ(model().Get_goodsNum(6000), 30);
}

TEST_F(BagViewTest, RowsAndCellsAreMadeOnceAndReused) {
    // Level 20 is past every material used here, so no press is held up by a question.
    Pieces(20);
    for (int id = 2001; id <= 2012; ++id) model().Add_goods(id, 2);
    BagView& v = Open();
    // 12 kinds at five a row fill two rows and put two cells in a third.
    EXPECT_EQ(v.rowsCreated(), 3);
    EXPECT_EQ(v.cellsCreated(), 12);
    // A handle taken before composing tells whether this very row object survives; a row destroyed
    // and rebuilt would leave it empty.
    const auto lastRow = Row(2)->handle<BagListItem>();
    // 2012 composes into a new kind, 2001 into one held: 12 kinds, then 11.
    for (int id : {2012, 2001}) {
        // Selects by clicking the cell that shows the id. The loop ends only once that id is
        // selected, so it must be among the positions scanned.
        while (SelectedId(v) != id) {
            for (int i = 0; i < 13; ++i)
                if (Cell(i) && Cell(i)->info()->id == id) Cell(i)->ClickItemHandler();
        }
        EXPECT_TRUE(t.Click("BagView", "comBtn1"));
    }
    EXPECT_EQ(model().goodsList.size(), 11u);
    EXPECT_TRUE(lastRow) << "the same row object";
    EXPECT_EQ(v.rowsCreated(), 3);
    EXPECT_EQ(v.cellsCreated(), 12);
    EXPECT_NE(Cell(10), nullptr);
    EXPECT_EQ(Cell(11), nullptr) << "hidden, not destroyed";
    // Asks the row directly for the cell at position 11, which the helper above reports as null
    // because it is hidden.
    EXPECT_NE(Row(2)->Cell(1), nullptr);
}

TEST_F(BagViewTest, AtMost201GoodsAreLaidOutAndTheListScrollsByRows) {
    // 205 kinds, more than the panel lays out. The 201 cells need 41 rows, the last with a single
    // cell, and position 200 holds 2001 + 200 = 2201.
    for (int id = 2001; id <= 2205; ++id) model().Add_goods(id, 1);
    BagView& v = Open();
    EXPECT_EQ(v.cellsCreated(), 201);
    EXPECT_EQ(v.rowsCreated(), 41);
    EXPECT_EQ(Cell(200)->info()->id, 2201);
    EXPECT_TRUE(Row(4)->node().activeSelf());
    EXPECT_FALSE(Row(5)->node().activeSelf());
    // Dragging up by two and a half rows moves two rows; the rest waits for more drag.
    auto* drag = t.Widget("BagView", "list")->GetComponent<engine::DragArea>();
    ASSERT_TRUE(drag && drag->onDrag);
    drag->onBeginDrag({0, 0});
    // onDrag takes the movement since the last call. A row is 120 high, so 300 moves two rows and
    // keeps 60; the next 60 completes the third.
    drag->onDrag({0, -300});
    EXPECT_EQ(v.firstRow(), 2);
    EXPECT_FALSE(Row(1)->node().activeSelf());
    drag->onDrag({0, -60});
    EXPECT_EQ(v.firstRow(), 3);
    v.ScrollRows(100);
    // Scrolling stops where the last five rows fill the window: 41 - 5 = 36.
    EXPECT_EQ(v.firstRow(), 36);
    EXPECT_TRUE(Row(40)->node().activeSelf());
    EXPECT_FALSE(Row(35)->node().activeSelf());
    // The first visible row is placed at the top of the list, whatever its index.
    EXPECT_EQ(Row(36)->node().localPosition.y, 0);
}

}  // namespace
