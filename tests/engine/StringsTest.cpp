#include "engine/Strings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {" \t\r\n\f\v", ""},
        {"  code\t", "code"},
        {"\u3000code\u3000", "code"},                          // ideographic (full-width) space
        {"\u00a0\u2003\u202f\u205fcode\u2028\u0085", "code"},  // no-break, em, narrow, separators
        {"\u3000删 除\u3000", "删 除"},                        // inside stays
        {"礼包\u3000码", "礼包\u3000码"},
        {"\u200bcode", "\u200bcode"},                // a zero-width space is not white space
        {"code\u3001", "code\u3001"},                // nor is the ideographic comma next to it
        {"\xc0\xa0x\xc0\xa0", "\xc0\xa0x\xc0\xa0"},  // an overlong space is malformed, kept
        {"\xe3\x80", "\xe3\x80"},                    // a cut-off U+3000 is kept
        {" \xe3\x80", "\xe3\x80"},
        {"x\x80 ", "x\x80"},  // a stray continuation byte before a space
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Trim(c.in), c.out) << '"' << c.in << '"';
}

}  // namespace
