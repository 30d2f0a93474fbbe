#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

// The ranges the player record's stored values are read within, so no arithmetic of play can
// overflow, yet wide enough that everything play or the debug panel makes reads back unchanged.
// The setters hold their values to them too, and an import refuses a value outside them.
struct ValueRange {
    std::int32_t min;
    std::int32_t max;
    constexpr bool Holds(std::int64_t v) const { return v >= min && v <= max; }
    constexpr std::int32_t Clamp(std::int64_t v) const {
        return static_cast<std::int32_t>(v < min ? min : v > max ? max : v);
    }
};

namespace ranges {

inline constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Chapter × 100000 (offline experience) and × 50000 (the chapter's fight power) stay 32-bit.
inline constexpr ValueRange kLayer{1, 20000};
// Far past any level play reaches; the level's fight power and need stay finite.
inline constexpr ValueRange kLev{1, 1000000};
// The pet's level factor grows with its square.
inline constexpr ValueRange kPetLev{0, 10000};
// Strengthening, advancement and quality of a piece; materials go to 999 each.
inline constexpr ValueRange kEquipLevel{0, 10000};
// Counts and amounts that only grow by play: coins, diamonds, experience, goods.
inline constexpr ValueRange kCount{0, kIntMax};
// A wash writes one entry per property of the piece: three.
inline constexpr ValueRange kWashEntries{0, 3};
inline constexpr ValueRange kWashType{0, 6};

// The range of a stored integer key of the player record, if it has one.
std::optional<ValueRange> ForKey(std::string_view key);

// The longest "goods" list play can make: every material level of the three kinds, and the
// pet essence, each once.
inline constexpr std::size_t kMaxGoodsKinds = 3 * 999 + 1;
inline constexpr std::size_t kMaxGoodsTextBytes = kMaxGoodsKinds * 5;  // "2999_" each

}  // namespace ranges
