/*
 * Finds the range a stored integer may take from the form of its key alone. ForKey tries exact
 * names first, then keys that open with a number, then two prefixes, and the first match decides.
 * A key that fits none gets an empty result, meaning that no range is known for it.
 */
#include "model/Ranges.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace ranges {

namespace {

bool Digits(std::string_view s) {
    // The empty check is needed because all_of holds for an empty string. The cast is needed
    // because isdigit is undefined for a negative char.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// key is a number, then stem, then (when indexed) a number: "1001_wash_type2".
bool Shaped(std::string_view key, std::string_view stem, bool indexed) {
    // Only the first underscore splits the key, so "1001_wash_num" leaves "_wash_num" and cannot
    // pass for "_num".
    const auto at = key.find('_');
    if (at == std::string_view::npos || !Digits(key.substr(0, at))) return false;
    const std::string_view rest = key.substr(at);
    if (rest.substr(0, stem.size()) != stem) return false;
    const std::string_view tail = rest.substr(stem.size());
    // An index must be present and all digits: "1001_wash_type2" passes, "1001_wash_type" and
    // "1001_step2" do not.
    return indexed ? Digits(tail) : tail.empty();
}

}  // namespace

std::optional<ValueRange> ForKey(std::string_view key) {
    struct Plain {
        std::string_view key;
        ValueRange range;
    };
    static constexpr Plain kPlain[] = {
        {"layer", kLayer},
        {"lev", kLev},
        {"pet_lev", kPetLev},
        {"exp", kCount},
        {"pet_exp", kCount},
        {"money", kCount},
        {"coin", kCount},
        {"washTimes", kCount},
        {"adsNumber", kCount},
        // Counters of our own: diamond claims and draws made.
        {"money_times", kCount},
        {"lottery_times1", kCount},
    };
    for (const auto& p : kPlain)
        if (key == p.key) return p.range;
    struct Stem {
        std::string_view stem;
        bool indexed;
        ValueRange range;
    };
    static constexpr Stem kStems[] = {
        {"_num", false, kCount},
        {"_strength", false, kEquipLevel},
        {"_step", false, kEquipLevel},
        {"_color", false, kEquipLevel},
        {"_wash_num", false, kWashEntries},
        {"_wash_type", true, kWashType},
        {"_wash_value", true, kCount},
        {"_wash_step", true, kEquipLevel},
    };
    for (const auto& s : kStems)
        if (Shaped(key, s.stem, s.indexed)) return s.range;
    // The daily attempts used and allowed only ever grow from zero and the default.
    if (key.rfind("act_", 0) == 0 || key.rfind("actMaxTimes_", 0) == 0) return kCount;
    return std::nullopt;
}

}  // namespace ranges
