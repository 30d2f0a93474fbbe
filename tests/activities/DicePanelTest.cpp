#include <gtest/gtest.h>

#include "activities/DiceItem.h"
#include "activities/DicePanel.h"
#include "activities/LotteryView.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "hud/MainUI.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

// The dice tab, out of play so that nothing but the dice draws from the generator.
class Dice : public ::testing::Test {
  protected:
    Dice() {
        GameModel::Instance().lev = 50;
        Open();
    }
    void Open() {
        t.game().manager().OpenView("BottomUI");  // the dialogs' host
        t.game().manager().OpenView("LotteryView");
        t.Step();
        ASSERT_TRUE(t.Click("LotteryView", "tab3Btn"));
        t.Step();
        panel = t.Widget("LotteryView", "panel3")->GetComponent<DicePanel>();
        ASSERT_TRUE(panel);
    }
    // The faces the next roll will show, read off a copy of the generator.
    std::array<int, 3> NextFaces() {
        engine::Random copy = t.engine().random();
        return {copy.Range(0, 6), copy.Range(0, 6), copy.Range(0, 6)};
    }
    // Picks a face that the next roll hits `hits` times, if there is one.
    bool AimFor(int hits) {
        const auto faces = NextFaces();
        for (int f = 0; f < 6; ++f)
            if (std::count(faces.begin(), faces.end(), f) == hits) {
                panel->SetPoint(f);
                return true;
            }
        return false;
    }
    void Roll() {
        ASSERT_TRUE(t.Click("LotteryView", "startBtn"));
        t.StepSeconds(2.1f);
    }
    // Rolls a free day away at stake 2 until the next roll can hit `hits` times.
    void SkipUntil(int hits) {
        for (int i = 0; i < 2000 && !AimFor(hits); ++i) t.engine().random().Range(0, 6);
    }
    std::string Text(const char* w) { return t.TextOf("LotteryView", w); }
    TestGame t;
    DicePanel* panel = nullptr;
};

TEST_F(Dice, FreshDayIsFreeAtTheFirstStakeThenCostsIt) {
    EXPECT_EQ(panel->moneyIndex, 0);
    EXPECT_EQ(panel->pointIndex, 5);
    EXPECT_EQ(Text("moneyTxt"), "本次免费");
    EXPECT_TRUE(t.IsShown("LotteryView", "free0"));
    EXPECT_TRUE(t.IsShown("LotteryView", "free1"));
    EXPECT_TRUE(DicePanel::GetRedPoint());
    auto& m = GameModel::Instance();
    m.Add_Money(-m.money);  // no diamonds: the free rolls still work
    Roll();
    EXPECT_EQ(Text("moneyTxt"), "消耗100钻石");
    EXPECT_FALSE(t.IsShown("LotteryView", "free0"));
    ASSERT_TRUE(t.Click("LotteryView", "money1"));
    EXPECT_EQ(Text("moneyTxt"), "本次免费");
    Roll();
    EXPECT_GE(m.money, 0);
    EXPECT_FALSE(DicePanel::GetRedPoint());
    const DateTime d = m.GetNowDateTime();
    EXPECT_EQ(t.prefs().GetInt("dice_1_" + std::to_string(d.year) + "_" + std::to_string(d.month) +
                               "_" + std::to_string(d.day)),
              1);
    // Nothing free left: a paid roll with no diamonds is refused and nothing starts.
    m.Add_Money(-m.money);
    ASSERT_TRUE(t.Click("LotteryView", "startBtn"));
    EXPECT_EQ(t.TextOf("AlertView", "tipsTxt"), "钻石不足");
    EXPECT_FALSE(panel->IsRolling());
}

TEST_F(Dice, PayoutsByHits) {
    auto& m = GameModel::Instance();
    const char* one =
        "恭喜您，本次获得<color=#00FF00>1倍</color>收益，<color=#00FF00>500钻石</color>";
    const char* three =
        "恭喜您，本次获得<color=#00FF00>20倍</color>收益，<color=#00FF00>20000钻石</color>";
    const char* miss = "很遗憾，本次未猜中";
    struct Case {
        int stake, hits, money, after;
        const char* text;
    } cases[] = {
        {1, 1, 0, 500, one},                                 // the free roll pays in full
        {0, 0, 0, 0, miss},                                  // a free miss costs nothing
        {2, 3, 1000, 21000, three},  {2, 0, 1000, 0, miss},  // a paid miss takes the stake
        {2, 2, 1000, 3000, nullptr},                         // a win keeps the stake
    };
    for (const auto& c : cases) {
        m.Add_Money(c.money - m.money);
        panel->SetMoney(c.stake);
        SkipUntil(c.hits);
        ASSERT_TRUE(AimFor(c.hits)) << c.hits;
        Roll();
        EXPECT_EQ(m.money, c.after) << c.stake << " " << c.hits;
        if (c.text) {
            EXPECT_EQ(Text("resultTxt"), c.text);
        }
    }
}

TEST_F(Dice, SelectionDuringARollIsIgnoredAndTheDiceStopOnTheirFaces) {
    panel->SetMoney(0);
    const auto faces = NextFaces();
    ASSERT_TRUE(t.Click("LotteryView", "startBtn"));
    EXPECT_FALSE(t.IsShown("LotteryView", "startBtn"));
    t.Step();
    ASSERT_TRUE(t.Click("LotteryView", "point0"));
    ASSERT_TRUE(t.Click("LotteryView", "money2"));
    EXPECT_EQ(panel->pointIndex, 5);
    EXPECT_EQ(panel->moneyIndex, 0);
    // One picture a frame while rolling.
    const int before = panel->diceList[0]->currIndex;
    t.Step();
    EXPECT_EQ(panel->diceList[0]->currIndex, (before + 1) % 11);
    t.StepSeconds(2.1f);
    EXPECT_TRUE(t.IsShown("LotteryView", "startBtn"));
    for (std::size_t k = 0; k < 3; ++k) {
        const auto* image =
            t.Widget("LotteryView", "dice" + std::to_string(k))->GetComponent<engine::Image>();
        EXPECT_EQ(image->sprite, "Textures/dice/dice_" + std::to_string(faces[k] + 1));
        EXPECT_FALSE(panel->diceList[k]->isPlay);
    }
}

TEST_F(Dice, ClosingDuringARollDropsIt) {
    auto& m = GameModel::Instance();
    m.Add_Money(1000 - m.money);
    panel->SetMoney(2);
    ASSERT_TRUE(t.Click("LotteryView", "startBtn"));
    t.game().manager().CloseView("LotteryView");
    t.StepSeconds(3);
    EXPECT_EQ(m.money, 1000);
    Open();
    EXPECT_EQ(t.TextOf("LotteryView", "moneyTxt"), "本次免费")
        << "stake 0's free roll is still there";
}

// The stake is taken when the roll starts: diamonds spent elsewhere during the roll cannot
// make a paid miss free, and a win returns the stake with its payout.
TEST_F(Dice, StakeIsTakenWhenTheRollStarts) {
    auto& m = GameModel::Instance();
    struct Case {
        int hits;
        int spentMidRoll;
        int after;  // from 1500 held, stake 1000
    } cases[] = {{0, 0, 500}, {0, 500, 0}, {1, 500, 2000}, {2, 0, 3500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hits << " hits, " << c.spentMidRoll << " spent");
        m.Add_Money(1500 - m.money);
        panel->SetMoney(2);
        SkipUntil(c.hits);
        ASSERT_TRUE(AimFor(c.hits));
        ASSERT_TRUE(t.Click("LotteryView", "startBtn"));
        EXPECT_EQ(m.money, 500) << "taken at the start";
        t.StepSeconds(0.5f);
        ASSERT_TRUE(t.Click("LotteryView", "tab1Btn"));  // away to another tab mid-roll
        m.Add_Money(-c.spentMidRoll);
        t.StepSeconds(2);
        ASSERT_TRUE(t.Click("LotteryView", "tab3Btn"));
        EXPECT_EQ(m.money, c.after);
    }
}

// A data reset during a roll: the panels go with the context, and the stake they held is not
// written back into the emptied store.
TEST_F(Dice, ResetDuringARollWritesNothingBack) {
    auto& m = GameModel::Instance();
    m.Add_Money(1000 - m.money);
    panel->SetMoney(2);
    ASSERT_TRUE(t.Click("LotteryView", "startBtn"));
    const engine::Handle<DicePanel> rolling = panel->handle<DicePanel>();
    t.engine().uiRoot().SetActive(false);  // as the reset does first
    t.prefs().DeleteAllExcept("userId");
    t.game().manager().CloseView("LotteryView");
    t.Step();
    ASSERT_EQ(rolling.get(), nullptr) << "the panel is gone";
    EXPECT_FALSE(t.prefs().HasKey("money"));
}

TEST(DiceRedPoint, LightsTheHudTreasureButtonFromLevelFiftyWhileAFreeRollIsLeft) {
    TestGame t;
    t.EnterPlay();
    auto& m = GameModel::Instance();
    m.lev = 49;
    MainUI::gameUpdate() = true;
    t.Step();
    EXPECT_FALSE(t.IsShown("MainUI", "lotteryPoint"));
    m.lev = 50;
    MainUI::gameUpdate() = true;
    t.Step();
    EXPECT_TRUE(t.IsShown("MainUI", "lotteryPoint"));
    const DateTime d = m.GetNowDateTime();
    for (int stake : {0, 1})
        t.prefs().SetInt("dice_" + std::to_string(stake) + "_" + std::to_string(d.year) + "_" +
                             std::to_string(d.month) + "_" + std::to_string(d.day),
                         1);
    MainUI::gameUpdate() = true;
    t.Step();
    EXPECT_FALSE(t.IsShown("MainUI", "lotteryPoint"));
}

}  // namespace
