/*
 * Runs engine::ParseJson over a table of texts and limits, checking the fault each one yields.
 * Every JsonCase goes through the same parameterised body, and a separate test looks at the parsed
 * value and the reported byte. The cases come in pairs on either side of a limit, so an off-by-one
 * in depth or size shows up.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Fault = engine::JsonParsed::Fault;

std::string Arrays(int depth, const std::string& inner = "0") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct JsonCase {
    const char* name;
    std::string text;
    engine::JsonLimits limits;
    Fault fault;
};

// gtest finds this by argument lookup. It prints the size rather than the text, which reaches
// 400001 bytes for Arrays(200000).
void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name << " (" << c.text.size() << " bytes, cap " << c.limits.maxBytes << ", depth "
        << c.limits.maxDepth << ")";
}

class ParseJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(ParseJson, RefusesWhatBreaksItsBoundsAndNothingElse) {
    const JsonCase& c = GetParam();
    const engine::JsonParsed parsed = engine::ParseJson(c.text, c.limits);
    EXPECT_EQ(parsed.fault, c.fault) << parsed.message;
    EXPECT_EQ(static_cast<bool>(parsed), c.fault == Fault::None);
    if (c.fault != Fault::None) {
        EXPECT_FALSE(parsed.message.empty());
    }
}

// Roomy enough that 400001 bytes stay under the 1048576 cap, so that case can only fail on depth.
const engine::JsonLimits kWide{1 << 20, 64};

INSTANTIATE_TEST_SUITE_P(
    Bounds, ParseJson,
    ::testing::Values(
        JsonCase{"AtTheDepthLimit", Arrays(3), {1 << 20, 3}, Fault::None},
        JsonCase{"OneDeeper", Arrays(4), {1 << 20, 3}, Fault::TooDeep},
        JsonCase{"ObjectsCountLikeArrays", R"({"a":{"b":{"c":1}}})", {1 << 20, 2}, Fault::TooDeep},
        JsonCase{"FarTooDeepStopsEarly", Arrays(200000), kWide, Fault::TooDeep},
        JsonCase{"AtTheSizeCap", "[1, 2]", {6, 4}, Fault::None},
        JsonCase{"OneByteOverTheCap", "[1, 2] ", {6, 4}, Fault::TooLarge},
        JsonCase{"Empty", "", kWide, Fault::Syntax},
        JsonCase{"CutShort", R"({"a": [1, 2)", kWide, Fault::Syntax},
        JsonCase{"TrailingGarbage", R"({"a": 1} x)", kWide, Fault::Syntax},
        JsonCase{"BadUtf8", "\"\xff\xfe\"", kWide, Fault::Syntax},
        JsonCase{"NumberBeyondDouble", "[1e999]", kWide, Fault::NumberOutOfRange},
        JsonCase{"ScalarRoot", "17", kWide, Fault::None}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseJsonResult, KeepsTheValueAndWhereSyntaxBroke) {
    const auto ok = engine::ParseJson(R"({"t": "1700", "n": [1, 2]})", kWide);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.value.at("t"), "1700");
    EXPECT_EQ(ok.value.at("n").size(), 2u);

    const auto bad = engine::ParseJson("{\n  \"a\": tru }", kWide);
    EXPECT_EQ(bad.fault, Fault::Syntax);
    // Counted from one: the newline is byte 2, "tru" takes bytes 10 to 12, and byte 13 is the
    // space after it.
    EXPECT_EQ(bad.byte, 13u) << "the byte after the broken literal";
    EXPECT_TRUE(bad.value.is_null());
}

}  // namespace
