/*
 * Checks how GameModel tells the time and what it hangs on that time: daily counters, the buff and
 * the diamond cooldown. A fake device clock supplies wall time and zone offsets, while the engine
 * clock moves only when a test calls Run. Once SetServerTime has been called, the current stamp is
 * that time plus the engine time elapsed since; before that the device clock is used.
 */
#include <gtest/gtest.h>

#include "core/GameStatics.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

class Clock : public ::testing::Test {
  protected:
    GameModel& m() { return GameModel::Instance(); }
    // Moves the engine's real time since start-up on, as frames would.
    void Run(float seconds) { t.engine().clock().Advance(seconds); }
    // Singapore: UTC+7:30 in 1970, UTC+8 today.
    void SingaporeZone() {
        t.deviceClock().offset1970 = 27000;
        t.deviceClock().offsetNow = 28800;
    }

    TestGame t;
};

TEST_F(Clock, TrustedTimeRunsOnRealTimeInSinglePrecision) {
    t.deviceClock().now = 1;  // the device clock is not asked once a trusted time is in
    Run(12.7f);
    m().SetServerTime(1700000000);
    // Brings the engine clock to 75.2, which is 62.5 s after the synchronisation at 12.7. The
    // fraction is dropped, giving 62; 0.9 s later 63.4 gives 63.
    Run(75.2f - 12.7f);
    EXPECT_EQ(m().GetDateTimeStamp(), 1700000062);
    Run(0.9f);
    EXPECT_EQ(m().GetDateTimeStamp(), 1700000063);
    m().SetServerTime(1800000000);
    EXPECT_EQ(m().GetDateTimeStamp(), 1800000000) << "the last synchronisation wins";
}

TEST_F(Clock, ElapsedRealTimeIsTakenInSinglePrecision) {
    Run(0.5f);
    m().SetServerTime(1600000000);
    // Floats above 16777216 are 2 apart, so the result is one second more than the exact 16777217
    // s elapsed. Double arithmetic would fail here.
    Run(16777216.0f);  // 194 days on: the float real time 16777217.5 reads as 16777218
    Run(1.0f);
    EXPECT_EQ(m().GetDateTimeStamp(), 1600000000 + 16777218);
}

TEST_F(Clock, DeviceFallbackCountsFromTheLocal1970Epoch) {
    t.deviceClock().now = 1700000000.9;
    EXPECT_EQ(m().GetDateTimeStamp(), 1700000000) << "same offset as in 1970: Unix time";

    SingaporeZone();
    // Local now minus local epoch: the half hour the zone has moved since 1970 is added.
    EXPECT_EQ(m().GetDateTimeStamp(), 1700000000 + 1800);
    // 2023-11-14 22:13:20 UTC is 2023-11-15 06:13:20 on the device.
    const DateTime d = m().GetNowDateTime();
    EXPECT_EQ(d.year, 2023);
    EXPECT_EQ(d.month, 11);
    EXPECT_EQ(d.day, 15);
    EXPECT_EQ(d.hour, 6);
    EXPECT_EQ(d.minute, 13);
    EXPECT_EQ(d.second, 20);
}

TEST_F(Clock, DailyCountersRollOverAtTheZones1970Midnight) {
    SingaporeZone();
    // One second before 2024-03-07 00:00 at UTC+7:30 (16:30 UTC).
    m().SetServerTime(1709742600 - 1);
    auto& hud = t.game().Get<GameStatics>().gameUpdate;

    EXPECT_EQ(m().GetActivityMaxTimes(0), 10);
    EXPECT_EQ(m().GetActivityMaxTimes(4), 5);
    m().AddActivityMaxTimes(4, 1);
    // The new total is stored, 5 + 1 = 6, not the purchase alone.
    EXPECT_EQ(t.prefs().GetInt("actMaxTimes_4_2024_3_6"), 6);
    hud = false;
    m().AddActivityUseTimes(2, 1);
    EXPECT_TRUE(hud);
    hud = false;
    m().AddActivityUseTimes(2, 1);
    EXPECT_TRUE(hud);
    EXPECT_EQ(m().GetActivityUseTimes(2), 2);
    EXPECT_EQ(t.prefs().GetInt("act_2_2024_3_6"), 2);
    EXPECT_EQ(t.prefs().saves(), 3) << "each daily write is flushed";

    // Nothing resets the counters at midnight. The date is part of the key, so the new day reads a
    // key not yet written and gets the default.
    Run(1.0f);
    EXPECT_EQ(m().GetNowDateTime().day, 7);
    EXPECT_EQ(m().GetActivityUseTimes(2), 0);
    EXPECT_EQ(m().GetActivityMaxTimes(4), 5) << "yesterday's purchase does not carry over";
    m().AddActivityMaxTimes(4, 1);
    EXPECT_EQ(t.prefs().GetInt("actMaxTimes_4_2024_3_7"), 6);
    EXPECT_EQ(t.prefs().GetInt("act_2_2024_3_6"), 2) << "past days stay in the store";
}

TEST_F(Clock, WashCounterAndLastLogin) {
    m().AddWashTimes(5);
    m().AddWashTimes(1);
    EXPECT_EQ(m().GetWashTimes(), 2) << "one wash per call whatever the count";
    EXPECT_EQ(t.prefs().saves(), 0);

    // No server time has been set yet, so this call must store nothing.
    m().Set_LastLoginTime(123);
    EXPECT_FALSE(t.prefs().HasKey("LastLoginTime")) << "device time never becomes the baseline";
    EXPECT_EQ(m().Get_LastLoginTime(), 0);
    m().SetServerTime(1700000000);
    m().Set_LastLoginTime(1700000005);
    EXPECT_EQ(m().Get_LastLoginTime(), 1700000005);
}

TEST_F(Clock, BuffStacksAndRestartsFromNowWhenRunOut) {
    m().SetServerTime(1700000000);
    EXPECT_EQ(m().GetBuffTime(), 0);
    m().OpenBuff();
    m().OpenBuff();
    EXPECT_EQ(m().GetBuffTime(), 21600);
    EXPECT_EQ(t.prefs().GetInt("buffEndTime"), 1700021600);
    // Now 500 s past the end. Extending the old end would leave 10800 - 500 = 10300 s, which the
    // check after the next OpenBuff rules out.
    Run(21600.0f + 500.0f);
    EXPECT_EQ(m().GetBuffTime(), 0) << "never negative";
    m().OpenBuff();
    EXPECT_EQ(m().GetBuffTime(), 10800) << "a new buff starts from now, not from the old end";
    m().InitData();
    EXPECT_EQ(m().GetBuffTime(), 10800) << "the end survives a reload";
}

TEST_F(Clock, DiamondCooldown) {
    m().SetServerTime(1700000000);
    EXPECT_EQ(m().GetMoneyCdTime(), 0);
    m().SetMoneyCd();
    EXPECT_EQ(t.prefs().GetInt("moneyCd"), 1700000000);
    EXPECT_EQ(m().GetMoneyCdTime(), 60);
    Run(30.0f);
    EXPECT_EQ(m().GetMoneyCdTime(), 30);
    Run(30.0f);
    EXPECT_EQ(m().GetMoneyCdTime(), 0);
    // 105 s after the start, 60 - 105 would be -45, so the remainder has to stop at zero.
    Run(45.0f);
    EXPECT_EQ(m().GetMoneyCdTime(), 0);
}

}  // namespace
