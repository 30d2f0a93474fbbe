#include "engine/Random.h"

namespace engine {

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw uniform for every span.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = gen_();
    while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(gen_() >> 40) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
