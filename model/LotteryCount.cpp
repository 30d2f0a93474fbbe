#include "model/LotteryCount.h"

#include <cstdint>

#include "core/Game.h"
#include "model/Ranges.h"

namespace {

constexpr const char* kKey = "lottery_times1";

}  // namespace

namespace lottery {

int GetTotalTimes1() {
    // A damaged count reads as the nearest one play makes, so adding to it cannot overflow.
    return ranges::kCount.Clamp(Game::Current().engine().prefs().GetInt(kKey, 0));
}

void AddTotalTimes1(int times) {
    Game::Current().engine().prefs().SetInt(
        kKey, ranges::kCount.Clamp(std::int64_t{GetTotalTimes1()} + times));
}

}  // namespace lottery
