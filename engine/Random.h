#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one random generator of the game, seedable so that runs and tests repeat.
class Random {
  public:
    explicit Random(std::uint64_t seed = 5489u) : gen_(seed) {}

    // Integer in [min, max): the upper bound is excluded. Gives min when max <= min.
    int Range(int min, int max);
    // Real in [min, max]: both bounds included.
    float Range(float min, float max);
    // Real in [0, 1].
    float Value();

  private:
    std::mt19937_64 gen_;
};

}  // namespace engine
