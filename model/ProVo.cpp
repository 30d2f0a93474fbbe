#include "model/ProVo.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "core/Format.h"

namespace {

// Adds one unit in the last place of a string of decimal digits.
void Increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Fixed-decimal text with `places` decimals. Like the runtime the game was made for, a float is
// first read at its 7 significant digits; the last place is then taken half away from zero.
std::string Fixed(float value, int places) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
    // buf is "d.dddddde±XX": seven digits and a decimal exponent.
    const std::string sig = std::string(1, buf[0]) + std::string(buf + 2, 6);
    const int exp10 = std::atoi(buf + 9);
    // Digits of the scaled value |value| × 10^places that lie before its decimal point.
    const int whole = exp10 + 1 + places;
    std::string n;
    if (whole >= static_cast<int>(sig.size())) {
        n = sig + std::string(whole - sig.size(), '0');
    } else if (whole >= 0) {
        n = sig.substr(0, whole);
        if (sig[whole] >= '5') Increment(n);
    }
    const auto nz = n.find_first_not_of('0');
    n = nz == std::string::npos ? std::string() : n.substr(nz);
    const bool negative = value < 0 && !n.empty();
    if (n.size() < static_cast<std::size_t>(places) + 1) n.insert(0, places + 1 - n.size(), '0');
    if (places > 0) n.insert(n.size() - places, 1, '.');
    return negative ? "-" + n : n;
}

std::string TrimFraction(std::string text) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// "#0.00", then "#0.0", then "#0", chosen by what the value leaves below the unit.
std::string Scaled(float value, float divisor, float fine, const char* unit) {
    const float q = value / divisor;
    std::string text;
    if (std::fmod(value, fine) > 0)
        text = TrimFraction(Fixed(q, 2));
    else if (std::fmod(value, divisor) > 0)
        text = TrimFraction(Fixed(q, 1));
    else
        text = Fixed(q, 0);
    return Format(unit, text);
}

}  // namespace

std::string ProVo::GetName() const {
    switch (type) {
        case 1:
            return "血量";
        case 2:
            return "攻击";
        case 3:
            return "防御";
        case 4:
            return "暴击";
        case 5:
            return "命中";
        case 6:
            return "闪避";
        default:
            return "";
    }
}

std::string ProVo::ShowValue(float value) {
    if (value >= 100000000.0f) return Scaled(value, 100000000.0f, 10000000.0f, "{0}亿");
    if (value >= 100000.0f) return Scaled(value, 10000.0f, 1000.0f, "{0}万");
    return Fixed(value, 0);
}

std::string ProVo::ShowNeedNumber(int currNum, int needNum) {
    const char* pattern =
        currNum < needNum ? "<color=#FF0000>{0}</color>/{1}" : "<color=#00FF00>{0}</color>/{1}";
    return Format(pattern, ShowValue(static_cast<float>(currNum)),
                  ShowValue(static_cast<float>(needNum)));
}

std::string ProVo::ShowColorNumber(int currNum, int needNum) {
    const char* pattern =
        currNum < needNum ? "<color=#FF0000>{0}</color>" : "<color=#00FF00>{0}</color>";
    return Format(pattern, ShowValue(static_cast<float>(needNum)));
}

std::string ProVo::GetProStr(const std::vector<ProVo>& list) {
    std::string out;
    for (const ProVo& p : list)
        out += Format("{0}：<color=#00FF00>{1}</color>\n", p.GetName(), ShowValue(p.value));
    return out;
}
