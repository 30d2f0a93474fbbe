#include "model/LotteryCount.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Game.h"

namespace {

constexpr const char* kKey = "lottery_times1";

}  // namespace

namespace lottery {

int GetTotalTimes1() {
    return Game::Current().engine().prefs().GetInt(kKey, 0);
}

void AddTotalTimes1(int times) {
    // Summed in 64 bits and held at the 32-bit maximum, like the record's other counts.
    const std::int64_t sum = std::int64_t{GetTotalTimes1()} + times;
    const auto held = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max());
    Game::Current().engine().prefs().SetInt(kKey, static_cast<int>(held));
}

}  // namespace lottery
