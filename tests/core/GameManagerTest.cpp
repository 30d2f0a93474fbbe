/*
 * Checks what the manager does in each frame and around it: paying a due ad reward, running
 * timers, stepping the wave, offering offline earnings and saving the clock. The fixture counts
 * the offline offers through a hook and marks the story as seen, so EnterGame followed by one Step
 * puts the game in play. Before that, frames run but nothing spawns. The tests set flags or stored
 * values by hand and look at the state after the next frame.
 */
#include <gtest/gtest.h>

#include <limits>

#include "battle/SceneModel.h"
#include "battle/Waves.h"
#include "core/AdReward.h"
#include "core/GameManager.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

class Manager : public ::testing::Test {
  protected:
    Manager() {
        t.game().seams().openOffLineExpView = [this] { ++offline; };
        t.prefs().SetInt("story", 1);  // a later start: play begins without the story
    }
    GameManager& gm() { return t.game().manager(); }

    TestGame t;
    int offline = 0;
};

TEST_F(Manager, AdRewardPaidOnceFromFrameLoopAndCounted) {
    int paid = 0;
    auto& ads = AdReward::Instance();
    ads.awardAdsCallback = [&] { ++paid; };
    // Raising the flag pays nothing yet; the next frame does, and it clears both the flag and the
    // callback, so the second step finds nothing due.
    ads.isCallback = true;
    t.Step();
    t.Step();
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ads.isCallback);
    EXPECT_FALSE(ads.awardAdsCallback);
    EXPECT_EQ(t.prefs().GetInt("adsNumber"), 1);
    ads.isCallback = true;  // a due notice without a reward counts nothing
    t.Step();
    EXPECT_EQ(t.prefs().GetInt("adsNumber"), 1);
}

TEST_F(Manager, AdCountHoldsAtItsLimitAndOpensTheGroupAfterFour) {
    EXPECT_FALSE(AdReward::GroupOffered());
    // Four ads are not enough; the fifth, counted below, opens the group.
    t.prefs().SetInt("adsNumber", 4);
    EXPECT_FALSE(AdReward::GroupOffered());
    AdReward::CountAd();
    EXPECT_TRUE(AdReward::GroupOffered());
    t.prefs().SetInt("adsNumber", std::numeric_limits<int>::max());  // a damaged save
    // Adding one to the largest int would overflow, so the count has to stay where it is.
    AdReward::CountAd();
    EXPECT_EQ(AdReward::AdsNumber(), std::numeric_limits<int>::max());
}

// One frame runs its steps in order: a reward's timer fires in the timer walk of the same
// frame, and a monster that timer removes is replaced and fought before the frame ends.
TEST_F(Manager, OneFrameRunsRewardTimersWaveAndIdleHeroInOrder) {
    gm().EnterGame();
    t.Step();
    auto& waves = Waves::Instance();
    ASSERT_EQ(waves.monsterList.size(), 1u);
    // Kept for comparison, since the list will hold another monster after the step.
    const auto first = waves.monsterList.front();
    int fired = 0;
    auto& ads = AdReward::Instance();
    ads.awardAdsCallback = [&] {
        // The timer is added while the reward is being paid, so it can fire in this frame only if
        // the timers are walked after the rewards.
        gm().AddTimer(
            [&] {
                ++fired;
                gm().RemoveMonster(waves.monsterList.front().get());
            },
            0, 1);
    };
    ads.isCallback = true;
    const int kills = SceneModel::Instance().curNumber;
    t.Step();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(SceneModel::Instance().curNumber, kills + 1);
    ASSERT_EQ(waves.monsterList.size(), 1u) << "the wave step ran after the timers";
    EXPECT_FALSE(waves.monsterList.front() == first);
    EXPECT_TRUE(waves.player->target == waves.monsterList.front()) << "and the hero was sent";
}

TEST_F(Manager, StartOfPlayOffersOfflineOnceAndSavesTheClockEverySecond) {
    // A known clock gives the saved time a lower bound: one second into play it must be at least
    // 1700000001.
    GameModel::Instance().SetServerTime(1700000000);
    gm().EnterGame();
    t.Step();
    EXPECT_EQ(offline, 1) << "offline earnings offered on the first frame of play";
    EXPECT_FALSE(t.prefs().HasKey("LastLoginTime"));
    // A little over a second, so that a rounding error in the frame times cannot put the first
    // save beyond the wait.
    t.StepSeconds(1.05f);
    const int first = t.prefs().GetInt("LastLoginTime");
    EXPECT_GE(first, 1700000001);
    t.StepSeconds(2.0f);
    EXPECT_GE(t.prefs().GetInt("LastLoginTime"), first + 2);
    EXPECT_EQ(offline, 1);
}

TEST_F(Manager, ReturnFromBackgroundOffersOfflineOnlyInPlay) {
    t.engine().SetPaused(true);
    t.engine().SetPaused(false);
    EXPECT_EQ(offline, 0);
    gm().EnterGame();
    t.Step();
    // The first frame of play has already made an offer, so the return is measured from here.
    const int before = offline;
    const int saves = t.prefs().saves();
    t.engine().SetPaused(true);
    EXPECT_EQ(offline, before);
    EXPECT_EQ(t.prefs().saves(), saves + 1) << "the store is flushed when going to the background";
    t.engine().SetPaused(false);
    EXPECT_EQ(offline, before + 1);
}

TEST_F(Manager, NothingSpawnsBeforePlayAndScreenNeverSleeps) {
    for (int i = 0; i < 10; ++i) t.Step();
    EXPECT_TRUE(Waves::Instance().monsterList.empty());
    EXPECT_FALSE(Waves::Instance().player);
    EXPECT_EQ(SceneModel::Instance().maxNumber, 0);
    EXPECT_EQ(t.platform().sleepTimeout, -1);
}

TEST(SceneModelLabels, HudSceneNames) {
    TestGame t;
    auto& s = SceneModel::Instance();
    s.EnterScene(SceneType::Boss);
    EXPECT_EQ(s.GetMainUISceneName(), "妖王首领中（0/1）");
    // The count is set by hand because the label is built from curNumber and maxNumber alone; the
    // hang-up scene shows no numbers.
    s.curNumber = 1;
    EXPECT_EQ(s.GetMainUISceneName(), "妖王首领中（1/1）");
    s.EnterScene(SceneType::Exp);
    s.curNumber = 3;
    EXPECT_EQ(s.GetMainUISceneName(), "经验副本中（3/10）");
    s.EnterScene(SceneType::HangUp);
    EXPECT_EQ(s.GetMainUISceneName(), "除妖谷");
    // The comma expression enters the scene first and then asks about it.
    EXPECT_TRUE((s.EnterScene(SceneType::Chall), s.IsBoss()));
}

}  // namespace
