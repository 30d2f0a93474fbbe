/*
 * Turns day and player numbers into gift codes and reads them back. Map is the forward step and
 * refuses any result outside 64 bits; CodeFor and PerUserCode build text from it, and DayOf
 * reverses it. ReadNumber and WithoutPrefix prepare typed text for DayOf, whose optional result
 * goes straight into DayInWindow. Problem checks a scheme against these same functions.
 */
#include "activities/GiftCode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace giftcode {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

bool Shaped(const std::string& s, std::size_t length, bool digitsToo) {
    // The character is taken as unsigned char because islower and isdigit are undefined for
    // negative values.
    return s.size() == length && std::all_of(s.begin(), s.end(), [digitsToo](unsigned char c) {
               return std::islower(c) || (digitsToo && std::isdigit(c));
           });
}

// A scheme without three positive numbers has no numeric codes. The bounds in Map and DayOf also
// depend on these signs.
bool On(const Scheme& s) {
    return s.modulus > 0 && s.multiplier > 0 && s.addend > 0;
}

}  // namespace

std::optional<std::int64_t> ReadNumber(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    // A lone sign leaves no digits and is refused. Checking the digits first also means text is
    // not empty when its front is read below.
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    if (text.front() == '+') text = digits;  // from_chars takes a minus only
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Digits too long for 64 bits reach this point and are turned away by the error code.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

std::string WithoutPrefix(std::string_view code, std::string_view prefix) {
    // An empty prefix would match at every position without moving forward, and the loop would not
    // end.
    if (prefix.empty()) return std::string(code);
    std::string out;
    for (std::size_t at = 0;;) {
        const std::size_t hit = code.find(prefix, at);
        out.append(code.substr(at, hit == std::string_view::npos ? hit : hit - at));
        if (hit == std::string_view::npos) return out;
        // The search goes on behind the hit in the original text, so a prefix formed by joining
        // the pieces stays: taking abc out of aabcbc leaves abc.
        at = hit + prefix.size();
    }
}

std::optional<std::int64_t> Map(const Scheme& s, std::int64_t x) {
    if (!On(s)) return std::nullopt;
    // x * multiplier + addend within [kMin, kMax], multiplier and addend positive.
    if (x > 0 && x > (kMax - s.addend) / s.multiplier) return std::nullopt;
    // For negative x the product alone must fit, since adding a positive addend moves it back
    // towards zero.
    if (x < 0 && x < kMin / s.multiplier) return std::nullopt;
    return x * s.multiplier + s.addend;
}

std::string CodeFor(const Scheme& s, std::int64_t x) {
    const auto n = Map(s, x);
    return n ? s.prefix + std::to_string(*n) : std::string();
}

std::string PerUserCode(const Scheme& s, std::int32_t userId) {
    if (!On(s)) return {};
    return CodeFor(s, static_cast<std::int64_t>(userId) % s.modulus);
}

std::optional<std::int64_t> DayOf(const Scheme& s, std::int64_t n) {
    // Only numbers near the lower end can leave the range, as the addend is positive. With
    // multiplier 7 and addend 5, n = 26 gives day 3.
    if (!On(s) || n < kMin + s.addend) return std::nullopt;
    return (n - s.addend) / s.multiplier;
}

// On day 100 the days 98, 99 and 100 pass; no day at all gives false.
bool DayInWindow(std::optional<std::int64_t> d, std::int64_t today) {
    // today - d < 3 written as d > today - 3: d may lie anywhere in 64 bits.
    return d && *d <= today && *d > today - 3;
}

// The checks run in order and the first failure is reported. The signs come before the range check
// because Map also returns nothing for a scheme that is off.
std::string Problem(const Scheme& s) {
    const bool any = !s.debugCode.empty() || !s.promoCode.empty() || !s.prefix.empty() ||
                     s.modulus != 0 || s.multiplier != 0 || s.addend != 0;
    if (!any) return {};
    if (!Shaped(s.debugCode, 14, false)) return "gift.debugCode must be 14 lower-case letters";
    if (!Shaped(s.promoCode, 9, true))
        return "gift.promoCode must be 9 lower-case letters and digits";
    if (!Shaped(s.prefix, 3, false)) return "gift.prefix must be 3 lower-case letters";
    if (s.modulus <= 0) return "gift.modulus must be a positive integer";
    if (s.multiplier <= 0) return "gift.multiplier must be a positive integer";
    if (s.addend <= 0) return "gift.addend must be a positive integer";
    // Player numbers are positive 32-bit, so their remainders stay below both bounds.
    const std::int64_t widest = std::max<std::int64_t>(
        kLastDay, std::min<std::int64_t>(s.modulus - 1, std::numeric_limits<std::int32_t>::max()));
    if (!Map(s, widest))
        return "gift.multiplier and gift.addend take the codes of some player numbers or days "
               "up to 2100 beyond 64 bits";
    // The promotional code is only reached when it does not read as a numeric code.
    if (ReadNumber(WithoutPrefix(s.promoCode, s.prefix)))
        return "gift.promoCode reads as a numeric code once gift.prefix is taken out";
    return {};
}

}  // namespace giftcode
