#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameConfig.h"

// The arithmetic of the gift codes. A numeric code is the prefix followed by the decimal text of
// F(x) = x * multiplier + addend, x a day index (whole days since 1970-01-01 UTC) or the player
// number mod modulus. Nothing here may overflow: the numbers come from what the player typed.
namespace giftcode {

using Scheme = GameConfig::GiftCodes;

// The last day a daily code must be writable for: 2100-12-31.
inline constexpr std::int64_t kLastDay = 47846;

// An optional sign and decimal digits, nothing else, within 64 bits.
std::optional<std::int64_t> ReadNumber(std::string_view text);
// The code with every occurrence of the prefix taken out, left to right.
std::string WithoutPrefix(std::string_view code, std::string_view prefix);
// F(x); none when it leaves 64 bits or the scheme has no map.
std::optional<std::int64_t> Map(const Scheme& s, std::int64_t x);
// prefix + F(x) as text; empty when there is no such code.
std::string CodeFor(const Scheme& s, std::int64_t x);
// The player's own code: F(userId mod modulus).
std::string PerUserCode(const Scheme& s, std::int32_t userId);
// (n - addend) / multiplier, truncated toward zero; none when n - addend leaves 64 bits.
std::optional<std::int64_t> DayOf(const Scheme& s, std::int64_t n);
// A daily code of day d is good on d and the two days after.
bool DayInWindow(std::optional<std::int64_t> d, std::int64_t today);

// Why the scheme cannot work, naming the field and never a value; empty when it can (or when
// it is off: no field given).
std::string Problem(const Scheme& s);

}  // namespace giftcode
