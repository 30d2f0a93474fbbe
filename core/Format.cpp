/*
 * Turns arguments into text through the Arg overloads, then Apply copies the pattern in one pass
 * from left to right and puts them in by index. Inserted text goes straight to the output and is
 * not scanned again, so braces inside an argument stay as they are.
 */
#include "core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace fmt_detail {

std::string Arg(const std::string& v) { return v; }
std::string Arg(const char* v) { return v; }
std::string Arg(std::string_view v) { return std::string(v); }
std::string Arg(int v) { return std::to_string(v); }
std::string Arg(long v) { return std::to_string(v); }
std::string Arg(long long v) { return std::to_string(v); }
std::string Arg(unsigned v) { return std::to_string(v); }
// Shortest text that reads back as the same float, as the original engine printed numbers.
std::string Arg(float v) {
    char buf[32];
    // to_chars writes no terminator, so the string is built up to the returned end pointer.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
std::string Arg(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Apply(std::string_view p, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(p.size() + 16);
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '{') {
            out += p[i];
            continue;
        }
        const auto close = p.find('}', i);
        if (close == std::string_view::npos) {
            out += p.substr(i);
            break;
        }
        const std::string_view field = p.substr(i + 1, close - i - 1);
        const auto colon = field.find(':');
        const std::string_view num = field.substr(0, colon);
        std::size_t index = 0;
        auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), index);
        // The whole of num must be an index in range: "{}", "{1x}" and, with two arguments, "{2}"
        // all stay as text.
        if (ec != std::errc{} || ptr != num.data() + num.size() || index >= args.size()) {
            // Not a field: keep the brace and read on, so a field right after it still counts.
            out += '{';
            continue;
        }
        std::string value = args[index];
        if (colon != std::string_view::npos) {
            // Zero-padding: "{0:00}" is two digits at least.
            const std::size_t width = field.size() - colon - 1;
            const bool neg = !value.empty() && value[0] == '-';
            std::string digits = neg ? value.substr(1) : value;
            if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
            value = neg ? "-" + digits : digits;
        }
        out += value;
        // Lands on the closing brace, which the loop's own step then passes.
        i = close;
    }
    return out;
}

}  // namespace fmt_detail
