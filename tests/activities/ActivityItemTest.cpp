/*
 * Drives the activity panel through its widgets and checks row texts, buttons, red points and
 * payouts. Tests set levels, use counts and server time through the fixture or the model, open the
 * panel, click, and then read back both the widgets and the model. Rewards that need a video
 * arrive only when WatchAd plays the pending one, so checks placed before that call prove that
 * nothing was given early. Tips, alerts and pending videos are read from lists that the fixture
 * fills.
 */
#include <gtest/gtest.h>

#include "activities/ActivityItem.h"
#include "activities/ActivityView.h"
#include "activities/ResultView.h"
#include "hud/MainUI.h"
#include "tests/activities/DungeonFixture.h"

namespace {

using dungeon_test::DungeonTest;

// Rows are addressed by activity id: 0 is the diamond claim and 1 to 6 are the dungeons.
class ActivityRows : public DungeonTest {
  protected:
    void Open() { ASSERT_TRUE(gm().OpenView("ActivityView")); }
    // An empty widget name leaves a path ending in a slash, which the tests use to reach the row
    // node itself.
    static std::string Row(int id, const char* widget) {
        return "frame/item" + std::to_string(id) + "/" + widget;
    }
    std::string Name(int id) { return Text("ActivityView", Row(id, "nameTxt")); }
    bool RowShown(int id, const char* widget) { return Shown("ActivityView", Row(id, widget)); }
    std::string MoneyTxt() { return Text("ActivityView", Row(0, "moneyBtn/moneyTxt")); }
    // Enters the dungeon from its row and comes back, as a finished attempt would.
    void EnterAndLeave(int id) {
        // The panel is opened anew each time because going into a dungeon from a row closes it.
        // The attempt is counted on entry, so returning to the hang-up scene is enough to use one
        // up.
        Open();
        ASSERT_TRUE(Click("ActivityView", Row(id, "goBtn")));
        gm().EnterScene(SceneType::HangUp);
        t.Step();
    }
    // Raising the flag makes the HUD work out its points again on the next step; MainUI has to be
    // open already.
    bool HudPoint() {
        MainUI::gameUpdate() = true;
        t.Step();
        return t.IsShown("MainUI", "iconRedPoint4");
    }
    // Six uses is the count at which a dungeon no longer lights the HUD point. The pet dungeon, id
    // 6, is left alone because the HUD ignores it.
    void ExhaustDungeons() {
        for (int id = 1; id <= 5; ++id) SetUses(id, 6);
    }
};

// Ids outside 1 to 6 fall back to the hang-up scene, and scenes without a dungeon give 0, so the
// two mappings undo each other only for 1 to 6.
TEST_F(ActivityRows, MappingsBetweenActivitiesAndScenes) {
    const std::pair<int, SceneType> byAct[] = {
        {-1, SceneType::HangUp}, {0, SceneType::HangUp},   {1, SceneType::Exp},
        {2, SceneType::Coin},    {3, SceneType::Strength}, {4, SceneType::Step},
        {5, SceneType::Boss},    {6, SceneType::Pet},      {7, SceneType::HangUp}};
    for (auto [act, sceneId] : byAct) EXPECT_EQ(model().GetSceneIdByActId(act), sceneId) << act;
    const std::pair<SceneType, int> byScene[] = {
        {SceneType::Empty, 0}, {SceneType::HangUp, 0},   {SceneType::Exp, 1},
        {SceneType::Coin, 2},  {SceneType::Strength, 3}, {SceneType::Step, 4},
        {SceneType::Boss, 5},  {SceneType::Chall, 0},    {SceneType::Pet, 6}};
    for (auto [sceneId, act] : byScene)
        EXPECT_EQ(model().GetActIdBySceneId(sceneId), act) << static_cast<int>(sceneId);
}

// The reward is 500 plus 10 for each past claim, so three claims give 530. That total lives in
// money_times and survives a change of day, while the daily counter in the row's name still reads
// 0 of 10. The row appears at level 5.
TEST_F(ActivityRows, DiamondRowByLevelAndPastClaims) {
    struct Case {
        int lev, moneyTimes, daysLater;
        bool shown;
        const char* amount;
    } cases[] = {{4, 0, 0, false, "+500"},
                 {5, 0, 0, true, "+500"},
                 {5, 3, 0, true, "+530"},
                 {5, 3, 2, true, "+530"}};
    for (const auto& c : cases) {
        // Packs the case into one number: level 5, three claims and two days later reads 532.
        SCOPED_TRACE(c.lev * 100 + c.moneyTimes * 10 + c.daysLater);
        SetLev(c.lev);
        t.prefs().SetInt("money_times", c.moneyTimes);
        model().SetServerTime(kNow + c.daysLater * 86400);
        Open();
        EXPECT_EQ(RowShown(0, ""), c.shown);
        EXPECT_EQ(Text("ActivityView", Row(0, "coinIcon/num")), c.amount);
        EXPECT_EQ(Name(0), "领钻石(0/10)");
        gm().CloseView("ActivityView");
        t.Step();
    }
}

// The cooldown is 60 seconds and starts with the payment.
TEST_F(ActivityRows, DiamondClaimBehindAnAdThenTheCooldownCountsToTheNextClaim) {
    SetLev(5);
    Open();
    EXPECT_EQ(MoneyTxt(), "领取");
    ASSERT_TRUE(Click("ActivityView", Row(0, "moneyBtn")));
    EXPECT_EQ(model().money, 0) << "nothing before the video is watched";
    WatchAd();
    EXPECT_EQ(model().money, 500);
    EXPECT_EQ(t.prefs().GetInt("money_times"), 1);
    EXPECT_EQ(Name(0), "领钻石(1/10)");
    EXPECT_EQ(Text("ActivityView", Row(0, "coinIcon/num")), "+510");
    EXPECT_EQ(MoneyTxt(), "01:00");
    EXPECT_FALSE(RowShown(0, "redPoint"));

    // The button still takes the click during the cooldown; the refusal shows as a tip and no
    // video is requested.
    ASSERT_TRUE(Click("ActivityView", Row(0, "moneyBtn")));
    EXPECT_TRUE(ads.empty()) << "no video during the cooldown";
    EXPECT_EQ(tips.back(), "冷却时间未到");

    // The steps add up to the full minute: 1 second leaves 59, 58 more leave 1, and the last one
    // makes the claim available again.
    t.StepSeconds(1, 0.25f);
    EXPECT_EQ(MoneyTxt(), "00:59");
    t.StepSeconds(58, 0.25f);
    EXPECT_EQ(MoneyTxt(), "00:01");
    EXPECT_FALSE(RowShown(0, "redPoint"));
    t.StepSeconds(1, 0.25f);
    EXPECT_EQ(MoneyTxt(), "领取");
    EXPECT_TRUE(RowShown(0, "redPoint"));
}

// Entering a dungeon closes the panel while the video is still pending, so the payment cannot
// depend on the row that asked for it.
TEST_F(ActivityRows, AdWatchedAfterThePanelClosedStillPays) {
    SetLev(5);
    Open();
    ASSERT_TRUE(Click("ActivityView", Row(0, "moneyBtn")));
    ASSERT_TRUE(Click("ActivityView", Row(2, "goBtn")));
    gm().EnterScene(SceneType::HangUp);
    t.Step();
    WatchAd();
    EXPECT_EQ(model().money, 500);
    EXPECT_EQ(model().GetActivityUseTimes(0), 1);
}

// Walks one dungeon through its states: five attempts, then a video that raises the allowance from
// 5 to 10, then five more until the row reads as complete.
TEST_F(ActivityRows, AttemptsOfADungeonGoBuyMoreThenDone) {
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Open();
        EXPECT_EQ(Name(1), "经验副本(" + std::to_string(i) + "/5)");
        EXPECT_TRUE(RowShown(1, "goBtn"));
        EXPECT_FALSE(RowShown(1, "timesBtn"));
        EnterAndLeave(1);
    }
    Open();
    EXPECT_EQ(Name(1), "经验副本(5/5)");
    EXPECT_FALSE(RowShown(1, "goBtn"));
    ASSERT_TRUE(RowShown(1, "timesBtn"));
    ASSERT_TRUE(Click("ActivityView", Row(1, "timesBtn")));
    EXPECT_EQ(model().GetActivityMaxTimes(1), 5) << "the allowance waits for the video";
    WatchAd();
    EXPECT_EQ(Name(1), "经验副本(5/10)");
    EXPECT_TRUE(RowShown(1, "goBtn"));
    EXPECT_FALSE(RowShown(1, "timesBtn"));
    for (int i = 5; i < 10; ++i) EnterAndLeave(1);
    Open();
    EXPECT_EQ(Name(1), "经验副本(10/10)");
    EXPECT_TRUE(RowShown(1, "completeTxt"));
    EXPECT_FALSE(RowShown(1, "goBtn"));
    EXPECT_FALSE(RowShown(1, "timesBtn"));
    for (int id = 1; id < ActivityItem::kCount; ++id)
        EXPECT_FALSE(RowShown(id, "completeBtn")) << "no state offers the sweep";
}

// Level 9 falls just short of row 4, which opens at 10. A locked row must not show a red point
// even though its attempts are unused.
TEST_F(ActivityRows, RowsBelowTheirLevelSayWhenTheyOpen) {
    SetLev(9);
    Open();
    EXPECT_TRUE(RowShown(3, "goBtn"));
    EXPECT_EQ(Text("ActivityView", Row(4, "openTxt")), "10级开启");
    EXPECT_TRUE(RowShown(4, "openTxt"));
    EXPECT_FALSE(RowShown(4, "goBtn"));
    EXPECT_EQ(Text("ActivityView", Row(6, "openTxt")), "50级开启");
    EXPECT_FALSE(RowShown(5, "redPoint"));
    EXPECT_TRUE(RowShown(3, "redPoint"));
}

// Five uses of a dungeon still light the point and six do not. The diamond row is used up
// beforehand, and unused pet attempts in the third case must leave the point dark.
TEST_F(ActivityRows, HudPointCountsUsesUpToFiveAndLeavesOutThePetDungeon) {
    gm().OpenView("MainUI");
    SetLev(60);
    SetUses(0, 6);
    struct Case {
        int uses[7];
        bool lit;
    } cases[] = {{{6, 5, 6, 6, 6, 6, 6}, true},
                 {{6, 6, 6, 6, 6, 6, 6}, false},
                 {{6, 6, 6, 6, 6, 6, 0}, false},
                 {{6, 6, 6, 6, 6, 0, 6}, true}};
    for (const auto& c : cases) {
        // Starts at 1, so the diamond row keeps the count set above.
        for (int id = 1; id < 7; ++id) SetUses(id, c.uses[id]);
        EXPECT_EQ(HudPoint(), c.lit) << c.uses[1] << c.uses[5] << c.uses[6];
    }
}

// With the dungeons used up, only the diamond row can light the HUD point. It goes dark during
// each cooldown and returns after the first four claims, but not after the fifth, though the row
// itself is ready again.
TEST_F(ActivityRows, FiveDiamondClaimsPutOutTheHudPointWhileTheRowFollowsTheCooldown) {
    gm().OpenView("MainUI");
    SetLev(5);
    ExhaustDungeons();
    Open();
    for (int claim = 1; claim <= 5; ++claim) {
        SCOPED_TRACE(claim);
        EXPECT_TRUE(HudPoint());
        ASSERT_TRUE(Click("ActivityView", Row(0, "moneyBtn")));
        WatchAd();
        EXPECT_FALSE(HudPoint());
        // The HUD is woken by the cooldown's own timer, not by anything else refreshing it.
        t.StepSeconds(61, 0.5f);
        EXPECT_TRUE(RowShown(0, "redPoint"));
        EXPECT_EQ(MoneyTxt(), "领取");
        EXPECT_EQ(t.IsShown("MainUI", "iconRedPoint4"), claim < 5);
    }
    EXPECT_EQ(model().money, 500 + 510 + 520 + 530 + 540);
    EXPECT_TRUE(RowShown(0, "moneyBtn")) << "five more claims remain today";
}

// Entering the scene directly does not count a use, so the coin dungeon's spent attempt is set by
// hand.
TEST_F(ActivityRows, EnteringFromInsideADungeonAsksThenSpendsANewAttempt) {
    SetUses(2, 1);
    gm().EnterScene(SceneType::Coin);
    Open();
    ASSERT_TRUE(Click("ActivityView", Row(1, "goBtn")));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "当前在金币副本中，中途退出将失去收益，是否退出前往？");
    EXPECT_EQ(scene(), SceneType::Coin) << "nothing until confirmed";
    EXPECT_EQ(model().GetActivityUseTimes(1), 0);
    alerts[0].ok();
    EXPECT_EQ(scene(), SceneType::Exp);
    EXPECT_EQ(model().GetActivityUseTimes(1), 1);
    EXPECT_EQ(model().GetActivityUseTimes(2), 1) << "the left dungeon's attempt stays spent";
    EXPECT_EQ(gm().FindView("ActivityView"), nullptr);
}

// Two of five attempts are used, so the sweep pays for three at 30000 each, 90000 in all.
TEST_F(ActivityRows, SweepPaysEveryAttemptLeftAtOnceOnlyFromTheHangUpScene) {
    model().Set_Layer(4);
    SetUses(2, 2);
    gm().EnterScene(SceneType::Exp);
    Open();
    auto* row =
        gm().FindView("ActivityView")->node().Find(Row(2, ""))->GetComponent<ActivityItem>();
    // The sweep button is never shown, so its handler is called directly.
    row->completeBtnHandler();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "当前副本中，无法扫荡");
    EXPECT_TRUE(ads.empty());

    // The same row pointer is used after this scene change, which relies on the panel staying open
    // through it.
    gm().EnterScene(SceneType::HangUp);
    row->completeBtnHandler();
    WatchAd();
    EXPECT_EQ(model().GetActivityUseTimes(2), 5);
    EXPECT_EQ(Name(2), "金币副本(5/5)");
    auto* result = dynamic_cast<ResultView*>(gm().FindView("ResultView"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->result_coin, 3 * 30000);
    EXPECT_FALSE(Shown("ResultView", "frame/toggle")) << "a sweep never continues";
    result->btn1Handler();
    EXPECT_EQ(model().coin, 90000);
}

}  // namespace
