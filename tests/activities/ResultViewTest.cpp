/*
 * Drives the screen that closes a dungeon wave and checks what it shows against what it pays. Most
 * cases set the used attempts, open the screen directly and then claim through the button, the
 * countdown or a watched video, reading back coins, goods, experience and the scene that follows.
 * The last case reaches the same screen by fighting through the frame loop. Model and scene
 * outlive one pass of a loop, so the table-driven cases reset the balances they compare and go
 * back to the idle scene where a claim may have moved on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "activities/ResultView.h"
#include "tests/activities/DungeonFixture.h"

namespace {

using dungeon_test::DungeonTest;

class DungeonResult : public DungeonTest {
  protected:
    // The screen as the manager opens it at the end of a wave; `used` attempts already counted.
    ResultView& Open(SceneType sceneId, int used, int times = 1) {
        // The count goes in before SetData, because the toggle, the countdown and the button text
        // depend on how many attempts are left.
        SetUses(model().GetActIdBySceneId(sceneId), used);
        auto* v = gm().OpenView<ResultView>("ResultView");
        EXPECT_TRUE(v);
        v->SetData(sceneId, times);
        return *v;
    }
    std::string Label() { return Text("ResultView", "frame/btn1/btnTxt1"); }
    // Exact float comparison works because the button is expected to be placed at this very
    // constant, not moved towards it.
    bool Centred(ResultView& v) { return v.btn1->localPosition.x == ResultView::kBtnCentreX; }
    bool IsOpen() { return gm().FindView("ResultView") != nullptr; }
    int Goods(int id) { return model().Get_goodsNum(id); }
};

// Chapter 1 pays 7500 in the other cases, so chapter 4 pays 4 × 7500 = 30000. The amount on screen
// stays at that base figure even under the buff; the doubling shows in the button text and in the
// coins paid. A running buff also takes away the video button, since the double is already
// granted.
TEST_F(DungeonResult, CoinDungeonAtChapterFourPaysOnceDoubledByBuffOrVideo) {
    struct Case {
        bool buff, video;
        int paid;
        const char* label;
        bool adButton;
    } cases[] = {{false, false, 30000, "领取奖励（15s）", true},
                 {true, false, 60000, "双倍领取（15s）", false},
                 {false, true, 60000, "领取奖励（15s）", true}};
    for (const auto& c : cases) {
        // The sum gives each row its own number in a failure: 30000, 60001 and 60000.
        SCOPED_TRACE(c.paid + c.buff);
        // Adding the negative of the balance empties it, so the coins read after the claim are
        // exactly what this row paid.
        model().Add_Coin(-model().coin);
        model().buffEndTime = 0;
        if (c.buff) model().OpenBuff();
        model().Set_Layer(4);
        ResultView& v = Open(SceneType::Coin, 1);
        EXPECT_EQ(Text("ResultView", "frame/coin/coinTxt"), "30000");
        EXPECT_TRUE(Shown("ResultView", "frame/coin"));
        EXPECT_FALSE(Shown("ResultView", "frame/exp"));
        EXPECT_EQ(Label(), c.label);
        EXPECT_EQ(Shown("ResultView", "frame/btn2"), c.adButton);
        EXPECT_EQ(Centred(v), !c.adButton);
        if (c.video) {
            ASSERT_TRUE(Click("ResultView", "frame/btn2"));
            EXPECT_EQ(model().coin, 0) << "nothing before the video is watched";
            WatchAd();
            // Finishing the video also starts the buff, 10800 seconds or three hours. The next row
            // would inherit it if buffEndTime were not cleared at the top of the loop.
            EXPECT_EQ(model().GetBuffTime(), 10800);
        } else {
            ASSERT_TRUE(Click("ResultView", "frame/btn1"));
        }
        EXPECT_EQ(model().coin, c.paid);
        EXPECT_FALSE(IsOpen());
        // A claim with auto-next on enters another attempt, so the row must leave the dungeon
        // before the next one opens its own screen.
        gm().EnterScene(SceneType::HangUp);
        t.Step();
    }
}

TEST_F(DungeonResult, ExperienceDungeonShowsWhatTheKillsPaidAndPaysNothingMore) {
    model().Set_Layer(2);
    model().OpenBuff();
    const int lev = model().lev, exp = model().exp;
    ResultView& v = Open(SceneType::Exp, 1);
    EXPECT_EQ(Text("ResultView", "frame/nameTxt"), "恭喜您，累计获得：");
    // The figure already contains the buff: 50000 for each chapter, as the swept case below also
    // gives, times chapter 2, times two. That is why no video button is offered here.
    EXPECT_EQ(v.result_exp, 200000);
    EXPECT_EQ(Text("ResultView", "frame/exp/expTxt"), "20万");
    EXPECT_FALSE(Shown("ResultView", "frame/btn2"));
    EXPECT_TRUE(Centred(v));
    EXPECT_EQ(Label(), "确定（15s）");
    ASSERT_TRUE(Click("ResultView", "frame/btn1"));
    // The kills paid this experience during the fight, so a claim that paid again would move the
    // level or the experience away from the values taken before opening.
    EXPECT_EQ(model().lev, lev);
    EXPECT_EQ(model().exp, exp);
    EXPECT_EQ(model().coin, 0);
    EXPECT_TRUE(model().goodsList.empty());
}

TEST_F(DungeonResult, MaterialsByChapterWithTheSecondItemFromChapterThirty) {
    struct Case {
        SceneType sceneId;
        int layer, first;
        std::set<int> second;  // ids the second item may take; empty: never one
        int maxCount;          // of the second item, per attempt
    } cases[] = {{SceneType::Strength, 29, 2001, {}, 0}, {SceneType::Strength, 30, 2001, {2008}, 2},
                 {SceneType::Step, 45, 3001, {3009}, 3}, {SceneType::Step, 60, 3001, {3010}, 5},
                 {SceneType::Boss, 30, 4001, {4003}, 2}, {SceneType::Boss, 40, 4001, {4004}, 3},
                 {SceneType::Pet, 10, 6000, {}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sceneId) * 100 + c.layer);
        model().Set_Layer(c.layer);
        // Five used attempts leave none, so no countdown runs while the draws repeat.
        ResultView& v = Open(c.sceneId, 5);
        std::map<int, std::set<int>> seen;  // second id -> counts
        int seconds = 0;
        for (int draw = 0; draw < 300; ++draw) {
            // Calling SetData again draws afresh. It has to replace the earlier goods, or the
            // upper limit of two below would break on a later draw.
            v.SetData(c.sceneId, 1);
            ASSERT_GE(v.result_goods.size(), 1u);
            ASSERT_LE(v.result_goods.size(), 2u);
            EXPECT_EQ(v.result_goods[0].id, c.first);
            EXPECT_EQ(v.result_goods[0].num, c.layer);
            if (v.result_goods.size() == 2) {
                ++seconds;
                seen[v.result_goods[1].id].insert(v.result_goods[1].num);
            }
        }
        if (c.second.empty()) {
            EXPECT_EQ(seconds, 0);
        } else {
            // A chance of layer in 100: about 90..180 of 300.
            EXPECT_GT(seconds, 300 * c.layer / 200);
            // Half and one and a half times the expected number bound the count, wide enough for
            // random draws. Chapter 30 expects 90 and allows 46 to 134; chapter 60 expects 180 and
            // allows 91 to 269.
            EXPECT_LT(seconds, std::min(300, 300 * c.layer * 3 / 200));
            for (const auto& [id, counts] : seen) {
                EXPECT_TRUE(c.second.count(id)) << id;
                // The set is sorted, so its first and last elements are the smallest and largest
                // counts drawn. The upper limit need not be reached.
                EXPECT_GE(*counts.begin(), 1);
                EXPECT_LE(*counts.rbegin(), c.maxCount);
            }
        }
        EXPECT_TRUE(Shown("ResultView", "frame/goods/slot0/GoodsItem"));
        gm().CloseView("ResultView");
        t.Step();
    }
}

// The toggle counts attempts left out of five, so one used reads 4/5. With none left the screen
// waits for the player: no toggle, no seconds in the button text and no claim on its own.
TEST_F(DungeonResult, CountdownAndToggleLabelWhileAttemptsRemain) {
    struct Case {
        int used;
        const char* toggle;  // empty: no toggle, no countdown
    } cases[] = {{1, "自动下一关（剩余次数：4/5）"},
                 {2, "自动下一关（剩余次数：3/5）"},
                 {4, "自动下一关（剩余次数：1/5）"},
                 {5, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        ResultView& v = Open(SceneType::Coin, c.used);
        const bool counting = *c.toggle != 0;
        EXPECT_EQ(Shown("ResultView", "frame/toggle"), counting);
        EXPECT_EQ(v.autoNext, counting);
        if (counting) {
            EXPECT_EQ(Text("ResultView", "frame/toggle/timesTxt"), c.toggle);
        }
        EXPECT_EQ(Label(), counting ? "领取奖励（15s）" : "领取奖励");
        t.StepSeconds(1, 0.25f);
        EXPECT_EQ(Label(), counting ? "领取奖励（14s）" : "领取奖励");
        // Only 14 seconds remain after the first step, so 20 more run well past the claim.
        t.StepSeconds(20, 0.5f);
        EXPECT_EQ(IsOpen(), !counting) << "the countdown claims on its own";
        gm().CloseView("ResultView");
        gm().EnterScene(SceneType::HangUp);
        t.Step();
    }
}

// Both rows start with one attempt used. Going on to the next attempt counts a second use, while
// going home leaves the count at one.
TEST_F(DungeonResult, CountdownClaimsAtFifteenSecondsIntoTheNextAttemptOrHome) {
    struct Case {
        bool toggleOn;
        SceneType then;
        int usedAfter;
    } cases[] = {{true, SceneType::Coin, 2}, {false, SceneType::HangUp, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toggleOn);
        model().Add_Coin(-model().coin);
        ResultView& v = Open(SceneType::Coin, 1);
        EXPECT_TRUE(v.toggle->isOn) << "auto-next starts on";
        if (!c.toggleOn) t.Tap("ResultView", "toggle");
        EXPECT_EQ(v.toggle->isOn, c.toggleOn);
        // One second before the end nothing may be paid yet; the two half-second frames after it
        // bring the claim.
        t.StepSeconds(14, 0.5f);
        EXPECT_EQ(Label(), "领取奖励（1s）");
        EXPECT_EQ(model().coin, 0);
        t.StepSeconds(1, 0.5f);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(model().coin, 7500);
        EXPECT_EQ(scene(), c.then);
        EXPECT_EQ(model().GetActivityUseTimes(2), c.usedAfter);
        gm().EnterScene(SceneType::HangUp);
        t.Step();
    }
}

// Each attempt gives as many of item 6000 as the chapter number, so three at chapter 10 make 30,
// and the buff makes them 60.
TEST_F(DungeonResult, PetSweepOfThreeAtChapterTen) {
    model().Set_Layer(10);
    for (bool buff : {false, true}) {
        SCOPED_TRACE(buff);
        if (buff) model().OpenBuff();
        model().Add_goods(6000, -Goods(6000));
        Open(SceneType::Pet, 5, 3);
        EXPECT_FALSE(Shown("ResultView", "frame/toggle"));
        ASSERT_TRUE(Click("ResultView", "frame/btn1"));
        EXPECT_EQ(Goods(6000), buff ? 60 : 30);
        t.Step();
    }
}

TEST_F(DungeonResult, ASecondClaimPaysNothing) {
    ResultView& v = Open(SceneType::Coin, 1);
    // No frame passes between the two calls, so the second one meets a screen that has already
    // been claimed. It must neither pay 7500 again nor enter a further attempt.
    v.btn1Handler();
    v.btn1Handler();
    EXPECT_EQ(model().coin, 7500);
    // With the timer gone, the 20 seconds that follow cannot bring a third claim.
    EXPECT_TRUE(v.timer == nullptr);
    t.StepSeconds(20, 0.5f);
    EXPECT_EQ(model().coin, 7500);
    EXPECT_EQ(model().GetActivityUseTimes(2), 2) << "one next attempt, not two";
}

TEST_F(DungeonResult, AVideoLeftUnwatchedChangesNothingAndOneFinishedLateStillPaysTheDouble) {
    Open(SceneType::Coin, 1);
    ASSERT_TRUE(Click("ResultView", "frame/btn2"));
    // The video does not hold the countdown, so the ordinary 7500 is paid at 15 seconds. Finishing
    // the video afterwards adds the missing 7500 to make 15000 and starts the buff.
    t.StepSeconds(15, 0.5f);
    EXPECT_FALSE(IsOpen()) << "the countdown went on while the video played";
    EXPECT_EQ(model().coin, 7500);
    EXPECT_EQ(model().GetBuffTime(), 0);
    WatchAd();
    EXPECT_EQ(model().coin, 15000);
    EXPECT_EQ(model().GetBuffTime(), 10800);
}

TEST_F(DungeonResult, SweptExperienceIsPaidAtTheClaim) {
    model().Set_Layer(1);
    ResultView& v = Open(SceneType::Exp, 5, 2);
    v.sweep = true;
    // Open has already called SetData with the flag unset, so the result is set up again as a
    // sweep. Two attempts at chapter 1 give 2 × 50000 = 100000.
    v.SetData(SceneType::Exp, 2);
    EXPECT_EQ(v.result_exp, 100000);
    v.btn1Handler();
    // A swept dungeon has no kills to pay along the way, so the level must rise at the claim
    // itself.
    EXPECT_GT(model().lev, 1);
}

// Through the frame loop with the hero fighting: each attempt's coins arrive once, at its claim.
TEST_F(DungeonResult, DungeonsEnteredFromThePanelPayOncePerAttempt) {
    t.EnterPlay();
    gm().OpenView("ActivityView");
    ASSERT_TRUE(Click("ActivityView", "frame/item2/goBtn"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        int frames = 0;
        // The limit of 20000 frames, about 11 minutes of game time, makes a fight that never ends
        // fail instead of hanging the run.
        for (; frames < 20000 && !IsOpen(); ++frames) t.Step(1.0f / 30);
        ASSERT_TRUE(IsOpen());
        EXPECT_GT(frames, 10 * 30) << "ten monsters take their time";
        auto* v = dynamic_cast<ResultView*>(gm().FindView("ResultView"));
        EXPECT_EQ(v->result_coin, model().activityCoin());
        EXPECT_EQ(model().GetActivityUseTimes(2), attempt);
        // Read after the fight and before the claim, so the difference below holds this attempt's
        // payment alone.
        const int before = model().coin;
        // Turning auto-next off on the second attempt sends its claim home, which ends the run at
        // two uses.
        if (attempt == 2) t.Tap("ResultView", "toggle");
        // The extra 0.2 seconds leaves room for rounding, since a thirtieth of a second is not
        // exact in binary.
        t.StepSeconds(15.2f, 1.0f / 30);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(model().coin - before, model().activityCoin());
    }
    EXPECT_EQ(scene(), SceneType::HangUp);
    EXPECT_EQ(model().GetActivityUseTimes(2), 2);
}

}  // namespace
