/*
 * Drives the cheat panel as a player would, by typing into its fields and clicking its buttons,
 * then reads the effect from the game model, the stored preferences and the panel's texts. The
 * fixture opens the panel in a running game before each test. Fast-forward is checked by comparing
 * the record it leaves with the same number of cycles run directly on a separate game.
 */
#include <gtest/gtest.h>

#include <limits>

#include "battle/FightModel.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "hud/MainUI.h"
#include "model/GameModel.h"
#include "model/Ranges.h"
#include "services/CheatView.h"
#include "services/FastForward.h"
#include "tests/services/SettingsHarness.h"

namespace {

using settingstest::InPlay;

struct Cheat : ::testing::Test {
    Cheat() {
        // Debug mode is switched on before the first frame and before the click on the cheat
        // button that opens the panel.
        GameManager::IsDebug() = true;
        g.t.Step();
        EXPECT_TRUE(g.t.Click("MainUI", "cheatBtn"));
        g.t.Step();  // the defaults are written before the panel's first frame
    }
    // A field and its button share a number, so Press(3, "3_7") types into input3 and clicks btn3.
    // A failed ASSERT leaves only this helper, not the test.
    void Press(int n, const std::string& entry) {
        const std::string field = "input" + std::to_string(n);
        ASSERT_TRUE(g.t.Type("CheatView", field, entry));
        ASSERT_TRUE(g.t.Click("CheatView", "btn" + std::to_string(n)));
    }
    // Keeps the order of equipList, so an index in the result is the position typed in the entry.
    std::vector<int> Steps() const {
        std::vector<int> out;
        for (const auto& piece : GameModel::Instance().equipList) out.push_back(piece->step);
        return out;
    }
    // Must stay above model: members are initialised in declaration order, so the game exists
    // before its model is looked up.
    InPlay g;
    GameModel& model = GameModel::Instance();
};

TEST_F(Cheat, DefaultsSetLevelStrengthAndChapter) {
    const char* defaults[] = {"", "1", "0_1", "0_1", "0_1", "1", "1"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(g.t.TextOf("CheatView", "input" + std::to_string(i)), defaults[i]) << i;
    // Moves level and chapter away from 1, so that the defaults have something to change back.
    model.Add_Lev(6);
    model.Set_Layer(9);
    const int money = model.money, coin = model.coin;
    ASSERT_TRUE(g.t.Click("CheatView", "btn1"));
    EXPECT_EQ(model.lev, 1);
    EXPECT_EQ(model.money, money + 100000);
    EXPECT_EQ(model.coin, coin + 1000000);
    ASSERT_TRUE(g.t.Click("CheatView", "btn2"));
    // The default entry "0_1" means value 1 for every piece, since 0 in the first place selects
    // them all.
    for (const auto& piece : model.equipList) EXPECT_EQ(piece->strength, 1);
    EXPECT_EQ(g.t.prefs().GetInt("1006_strength"), 1);
    ASSERT_TRUE(g.t.Click("CheatView", "btn5"));
    EXPECT_EQ(model.layer, 1);
    EXPECT_EQ(g.t.prefs().GetInt("layer"), 1);
}

TEST_F(Cheat, PieceAndValueSelectsByPosition) {
    // The part before the underscore is an index into six pieces, so 3 hits the fourth and 6 is
    // out of range. As 0 stands for all, the first piece cannot be picked alone. A third part is
    // ignored: "1_5_9" acts like "1_5".
    struct Case {
        const char* entry;
        std::vector<int> steps;
    } cases[] = {
        {"3_7", {0, 0, 0, 7, 0, 0}},   {"6_7", {0, 0, 0, 0, 0, 0}},
        {"-1_7", {0, 0, 0, 0, 0, 0}},  {"0_7", {7, 7, 7, 7, 7, 7}},
        {"1_5_9", {0, 5, 0, 0, 0, 0}}, {"5_2", {0, 0, 0, 0, 0, 2}},
        {"5_-2", {0, 0, 0, 0, 0, 0}},  // held to the record's range
        {"3", {0, 0, 0, 0, 0, 0}},     {"x_7", {0, 0, 0, 0, 0, 0}},
        {"3_", {0, 0, 0, 0, 0, 0}},    {"3_99999999999", {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Cleared for each case, so an entry that must change nothing shows zeros and not the
        // previous case's values.
        for (const auto& piece : model.equipList) piece->Set_step(0);
        Press(3, c.entry);
        EXPECT_EQ(Steps(), c.steps);
    }
}

TEST_F(Cheat, UnreadableNumbersChangeNothing) {
    model.Add_Lev(4);
    model.Set_Layer(3);
    const int money = model.money;
    for (const char* bad : {"", "abc", "1.5", "2147483648", "+-3", "12a"}) {
        SCOPED_TRACE(bad);
        // A level press also pays money, so the unchanged money below shows that the whole action
        // was skipped and not just the level.
        Press(1, bad);
        Press(5, bad);
        EXPECT_EQ(model.lev, 5);
        EXPECT_EQ(model.layer, 3);
        EXPECT_EQ(model.money, money);
    }
    // The level becomes what was typed, held to the record's range.
    Press(1, " -2147483648 ");
    // The spaces around the number are accepted; a refused entry would have left the level at 5.
    EXPECT_EQ(model.lev, ranges::kLev.min);
    Press(1, "2147483647");
    EXPECT_EQ(model.lev, ranges::kLev.max);
    Press(1, "77");
    EXPECT_EQ(model.lev, 77);
}

TEST_F(Cheat, ResetDrawsANewPlayerAndEmptiesTheStore) {
    const std::int32_t before = model.userId;
    model.Add_Money(12345);
    // A key outside the player's record, to show that the reset empties the whole store.
    g.t.prefs().SetInt("hasCheckedCompliance", 1);
    ASSERT_TRUE(g.t.Click("CheatView", "btn0"));
    EXPECT_NE(model.userId, before);
    EXPECT_EQ(model.money, 0);
    EXPECT_FALSE(g.t.prefs().HasKey("hasCheckedCompliance"));
    EXPECT_TRUE(MainUI::gameUpdate());
}

// The record after n cycles from a reset, run straight through on a fresh game.
struct Record {
    int lev, exp, layer, money, coin;
    // Compares all five fields, so a single EXPECT_EQ covers the whole record.
    bool operator==(const Record&) const = default;
};
Record Now() {
    const auto& m = GameModel::Instance();
    return {m.lev, m.exp, m.layer, m.money, m.coin};
}
// Runs the cycles on a game of its own. The record is returned by value, so it outlives that game.
Record StraightThrough(std::int64_t n) {
    TestGame t;
    for (std::int64_t i = 0; i < n; ++i) FastForward::Cycle();
    return Now();
}

TEST_F(Cheat, FastForwardResetsFirstUnlessTheCountIsUnreadable) {
    const std::int32_t before = model.userId;
    // A count of 0 is readable, so the reset happens, but no cycle follows it.
    Press(6, "0");
    EXPECT_NE(model.userId, before) << "reset";
    EXPECT_EQ(Now(), (Record{1, 0, 1, 0, 0})) << "and nothing more";

    Press(6, "1");
    EXPECT_EQ(Now(), StraightThrough(1));
    EXPECT_EQ(model.money, GameModel::activityMoney * 5);

    const std::int32_t kept = model.userId;
    const Record one = Now();
    // Unreadable text counts as one cycle on top of the present record, so the money adds up
    // instead of starting over.
    Press(6, "many");
    EXPECT_EQ(model.userId, kept) << "no reset";
    EXPECT_EQ(model.money, one.money + GameModel::activityMoney * 5) << "one more cycle";
}

// A count too large to finish runs a slice per frame, shown on the panel; the cycles are the
// same ones, in the same order, as a run straight through.
TEST_F(Cheat, LargeCountRunsOverFramesWithProgress) {
    constexpr std::int64_t slice = FastForward::kCyclesPerFrame;
    Press(6, "2147483647");
    auto& run = FastForward::Instance();
    EXPECT_EQ(run.done(), slice) << "the first slice at once";
    for (int i = 0; i < 3; ++i) g.t.Step();
    // One slice from the press itself and one for each of the three frames.
    EXPECT_EQ(run.done(), 4 * slice);
    EXPECT_EQ(g.t.TextOf("CheatView", "progressTxt"),
              "快进中：" + std::to_string(4 * slice) + "/2147483647");
    ASSERT_TRUE(g.t.Click("CheatView", "btn0"));
    EXPECT_FALSE(run.running()) << "a reset stops it";
    // A further frame would pay out if the run were still going, so money staying at 0 proves the
    // stop.
    g.t.Step();
    EXPECT_EQ(model.money, 0);

    // Not a multiple of the slice, so the run must end partway through one and stop at exactly n.
    const std::int64_t n = 2 * slice + 17;
    Press(6, std::to_string(n));
    while (run.running()) g.t.Step();
    g.t.Step();
    EXPECT_EQ(g.t.TextOf("CheatView", "progressTxt"), "快进完成：" + std::to_string(n) + "次");
    // Kills between the frames pay too; without them the record is the straight run's.
    const Record got = Now();
    EXPECT_EQ(got.layer, StraightThrough(n).layer);
    EXPECT_GE(got.money, StraightThrough(n).money);
}

// From chapter 1343 on, chapter × 1600000 leaves 32 bits: the gain is held at the limit.
TEST_F(Cheat, FastForwardGainsNeverTurnNegative) {
    // 1342 × 1600000 is 2147200000, which still fits in a signed 32-bit number; 1343 gives
    // 2148800000, which does not.
    for (const int layer : {1342, 1343, 5000, 200000}) {
        SCOPED_TRACE(layer);
        model.Set_Layer(layer);
        const Record before = Now();
        FastForward::Cycle();
        const Record after = Now();
        // Either may rise: gaining a level can leave less experience than before.
        EXPECT_TRUE(after.lev > before.lev || after.exp > before.exp);
        // Equal is allowed, because coins already at the limit cannot grow.
        EXPECT_GE(after.coin, before.coin);
    }
}

}  // namespace
