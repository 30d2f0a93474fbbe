#include "engine/Strings.h"

#include <cstddef>

namespace engine {

namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

bool Continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The code point starting at `at`, and its length; kInvalid for a malformed sequence.
char32_t Decode(std::string_view s, std::size_t at, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(s[at]);
    length = lead < 0x80           ? 1
             : (lead >> 5) == 0x6  ? 2
             : (lead >> 4) == 0xE  ? 3
             : (lead >> 3) == 0x1E ? 4
                                   : 0;
    if (length == 0 || at + length > s.size()) {
        length = 1;
        return kInvalid;
    }
    if (length == 1) return lead;
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if (!Continuation(b)) return kInvalid;
        c = (c << 6) | (b & 0x3F);
    }
    // An overlong form is not the character it spells (a two-byte 0x20 is no space).
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    return c < kLeast[length] ? kInvalid : c;
}

}  // namespace

bool IsUnicodeSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string Trim(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size()) {
        std::size_t length = 0;
        if (!IsUnicodeSpace(Decode(text, first, length))) break;
        first += length;
    }
    std::size_t end = text.size();
    while (end > first) {
        // Back to the lead byte of the last code point (at most three continuation bytes).
        std::size_t start = end - 1;
        while (start > first && end - start < 4 &&
               Continuation(static_cast<unsigned char>(text[start])))
            --start;
        std::size_t length = 0;
        const char32_t c = Decode(text, start, length);
        if (start + length != end || !IsUnicodeSpace(c)) break;
        end = start;
    }
    return std::string(text.substr(first, end - first));
}

}  // namespace engine
