#pragma once
#include <cstdint>

// The scenes of the battle; all share one map.
enum class SceneType : std::int32_t {
    Empty = 0,
    HangUp = 1,
    Exp = 2,
    Coin = 3,
    Strength = 4,
    Step = 5,
    Boss = 6,
    Chall = 7,
    Pet = 8,
};
