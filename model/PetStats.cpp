#include "model/PetStats.h"

#include <cstdint>

#include "model/BaseStats.h"
#include "model/GameModel.h"

namespace {

// n + Σ i × 0.2 for i below n, in single precision as the game adds it. Past any level a pet
// can reach (a damaged save) the closed form stands in, so the sum never runs for ages.
float LevelFactor(std::int64_t n) {
    constexpr std::int64_t kLongest = 1 << 16;
    if (n > kLongest) return static_cast<float>(n + 0.1 * static_cast<double>(n) * (n - 1));
    float a = static_cast<float>(n);
    for (std::int64_t i = 0; i < n; ++i) a = a + static_cast<float>(i) * 0.2f;
    return a;
}

}  // namespace

namespace pet {

std::vector<ProVo> GetProList(int next) {
    const auto& model = GameModel::Instance();
    if (model.pet_lev <= 0) return {};
    const float a = LevelFactor(static_cast<std::int64_t>(model.pet_lev) + next);
    return {{1, BaseStats::hp * a}, {2, BaseStats::attack * a}, {5, BaseStats::hit * a}};
}

}  // namespace pet
