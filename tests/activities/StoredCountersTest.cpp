// A counter read from the store on every query stays within its range whatever the store holds.
#include <gtest/gtest.h>

#include "activities/LotteryView.h"
#include "tests/support/TestGame.h"

namespace {

TEST(StoredCounters, ADamagedDrawCountReadsAsPlayableAndNeverWraps) {
    TestGame t;
    t.prefs().SetInt("lottery_times1", -40);
    EXPECT_EQ(LotteryView::GetTotalTimes1(), 0);
    LotteryView::AddTotalTimes1(10);
    EXPECT_EQ(t.prefs().GetInt("lottery_times1"), 10);
    t.prefs().SetInt("lottery_times1", 2147483647 - 5);
    LotteryView::AddTotalTimes1(10);
    EXPECT_EQ(LotteryView::GetTotalTimes1(), 2147483647);
}

}  // namespace
