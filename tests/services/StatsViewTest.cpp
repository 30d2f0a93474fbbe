/*
 * Checks the counters and histories kept by Stats, the lines that make up the fight power, and the
 * StatsView pages that display them. TrustedAt sets the server time, which decides the day a count
 * belongs to, so tests move through days without waiting. The last test feeds known figures into
 * Stats before opening the view and then looks for them tab by tab.
 */
#include "services/StatsView.h"

#include <gtest/gtest.h>

#include "battle/FightBreakdown.h"
#include "battle/FightModel.h"
#include "core/GameManager.h"
#include "model/GameModel.h"
#include "model/Stats.h"
#include "tests/support/TestGame.h"

namespace {

constexpr int kNoon = 1766491200;  // 2025-12-23 12:00 UTC

void TrustedAt(int unix) {
    GameModel::Instance().SetServerTime(unix);
}

}  // namespace

TEST(Stats, CountsLifetimeAndTodayAndANewDayStartsTodayAfresh) {
    TestGame t;
    TrustedAt(kNoon);
    auto& stats = Stats::Instance();
    EXPECT_EQ(stats.SinceText(), "自今日起统计");  // nothing counted yet
    stats.Add(Stat::Kills, 3);
    stats.Add(Stat::CoinsEarned, 3'000'000'000LL);  // beyond 32 bits
    stats.Add(Stat::DiceNet, -200);
    EXPECT_EQ(stats.Lifetime(Stat::Kills), 3);
    EXPECT_EQ(stats.Today(Stat::Kills), 3);
    EXPECT_EQ(stats.Lifetime(Stat::CoinsEarned), 3'000'000'000LL);
    EXPECT_EQ(stats.Lifetime(Stat::DiceNet), -200);
    const std::string since = stats.SinceText();
    EXPECT_NE(since.find("起统计"), std::string::npos);
    EXPECT_NE(since.find("12月"), std::string::npos) << since;

    // One day is 86400 seconds. Today's count already reads 0 before anything new is added, while
    // the lifetime count goes on from 3 to 4.
    TrustedAt(kNoon + 86400);
    EXPECT_EQ(stats.Today(Stat::Kills), 0);
    stats.Add(Stat::Kills);
    EXPECT_EQ(stats.Today(Stat::Kills), 1);
    EXPECT_EQ(stats.Lifetime(Stat::Kills), 4);
    EXPECT_EQ(stats.SinceText(), since);  // counting began on the first day

    // A damaged counter reads as zero, not as garbage.
    t.prefs().SetString("stat_bosses", "12abc");
    EXPECT_EQ(stats.Lifetime(Stat::Bosses), 0);
}

TEST(Stats, TheOfflineHistoryAndTheMonthKeepTheirNewest) {
    TestGame t;
    auto& stats = Stats::Instance();
    // The third value is the experience, equal to i. Of 35 entries the newest 30 stay, so the list
    // runs from 35 down to 6.
    for (int i = 1; i <= 35; ++i) stats.AddOffline({kNoon + i, 600 * i, i, 2 * i, i % 2 ? 60 : 0});
    const auto offline = stats.Offline();
    ASSERT_EQ(offline.size(), Stats::kOfflineKept);
    EXPECT_EQ(offline.front().experience, 35);  // newest first
    EXPECT_EQ(offline.back().experience, 6);

    auto& model = GameModel::Instance();
    // Levels run from 10 to 49 over 40 days and the last 30 days stay, so the oldest one left has
    // level 20. This list is oldest first, the reverse of the offline one.
    for (int day = 0; day < 40; ++day) {
        TrustedAt(kNoon + 86400 * day);
        model.lev = 10 + day;
        stats.NoteProgress();
        stats.NoteProgress();  // once a day
    }
    const auto days = stats.History();
    ASSERT_EQ(days.size(), Stats::kDaysKept);
    EXPECT_EQ(days.back().level, 49);
    EXPECT_EQ(days.front().level, 20);
}

TEST(StatsView, ThePowerBreakdownSumsToTheFightPowerShown) {
    TestGame t;
    t.EnterPlay();
    auto& model = GameModel::Instance();
    model.lev = 37;
    model.equipList[0]->strength = 12;
    FightModel::Instance().CalculateFight();
    // The parts must match the shown power exactly; the last line carries the rounding difference.
    long long sum = 0;
    const auto lines = FightBreakdown();
    for (const auto& l : lines) sum += l.points;
    EXPECT_EQ(sum, static_cast<long long>(FightModel::Instance().fight));
    EXPECT_EQ(lines.front().name, "等级");
    EXPECT_EQ(lines.back().name, "取整");
    // One line for the level, one per equipment slot and three more, the rounding line among them.
    EXPECT_EQ(lines.size(), 1 + model.equipList.size() + 3);
}

TEST(StatsView, OpensOnItsFiguresAndEachPageShowsItsPart) {
    TestGame t;
    t.EnterPlay();
    TrustedAt(kNoon);
    Stats::Instance().Add(Stat::Kills, 7);
    // 5400 seconds offline read as 1 hour 30 minutes, and 1800 seconds at double rate as 30
    // minutes.
    Stats::Instance().AddOffline({kNoon, 5400, 100, 20, 1800});
    Stats::Instance().NoteProgress();
    auto* view = GameManager::Instance().OpenView<StatsView>("StatsView");
    ASSERT_TRUE(view);
    t.Step();
    EXPECT_NE(t.TextOf("StatsView", "labels").find("击杀妖怪"), std::string::npos);
    EXPECT_NE(t.TextOf("StatsView", "lifetime").find("7"), std::string::npos);
    EXPECT_TRUE(t.Click("StatsView", "tab1"));
    EXPECT_TRUE(t.IsShown("StatsView", "offline"));
    EXPECT_FALSE(t.IsShown("StatsView", "labels"));
    EXPECT_NE(t.TextOf("StatsView", "offline").find("离线1时30分"), std::string::npos);
    EXPECT_NE(t.TextOf("StatsView", "offline").find("双倍30分"), std::string::npos);
    EXPECT_TRUE(t.Click("StatsView", "tab2"));
    EXPECT_NE(t.TextOf("StatsView", "powerLabels").find("取整"), std::string::npos);
    EXPECT_TRUE(t.Click("StatsView", "tab3"));
    // NoteProgress ran on a single day, so the chart counts one.
    EXPECT_NE(t.TextOf("StatsView", "chartNote").find("共1天"), std::string::npos);
}
