#pragma once
#include <string>
#include <string_view>

namespace engine {

// Whether a code point is Unicode white space (the White_Space property): the ASCII blanks, the
// no-break and ideographic spaces (U+00A0, U+3000), the typographic spaces, line and paragraph
// separators.
bool IsUnicodeSpace(char32_t c);

// The text without leading and trailing white space of any kind above, read as UTF-8. A
// malformed sequence is kept as it is (it is not white space).
std::string Trim(std::string_view text);

}  // namespace engine
