/*
 * Checks that Format puts its arguments into numbered fields, in any order and repeatedly, and
 * leaves what it cannot fill as it stands.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Format.h"

namespace {

// Every kind of field the game's texts use.
TEST(Format, FieldsOfTheGameTexts) {
    struct Case {
        std::string got, want;
    };
    // A 00 field pads to at least two digits and never cuts: 5 gives 05 and 125 stays whole. The
    // minus sign is not counted, so -5 gives -05.
    const Case cases[] = {
        {Format("{0}级强化石", 5), "5级强化石"},
        {Format("{0}+{1}", "红色", 2), "红色+2"},
        {Format("<color=#{0}>{1}</color>", "00FFFF", "蓝色升品石"),
         "<color=#00FFFF>蓝色升品石</color>"},
        {Format("{0}：<color=#00FF00>{1}</color>\n", "攻击", "26"),
         "攻击：<color=#00FF00>26</color>\n"},
        {Format("act_{0}_{1}_{2}_{3}", 3, 2024, 3, 7), "act_3_2024_3_7"},
        {Format("{1}/{0}", 1, 2), "2/1"},
        {Format("{0}{0}", 7), "77"},
        {Format("{0:00}时{1:00}分{2:00}秒", 1, 5, 42), "01时05分42秒"},
        {Format("{0:00}:{1:00}", 125, 0), "125:00"},
        {Format("{0:00}", -5), "-05"},
        {Format("离线时长：{0}小时{1}分{2}秒{3}{4}", 1, 2, 3, "4万", "5"),
         "离线时长：1小时2分3秒4万5"},
        {Format("{0}", 12.7f), "12.7"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, MalformedFieldsStayAsWritten) {
    // With one argument, index 2 has nothing to show.
    EXPECT_EQ(Format("{2} {x} {", 1), "{2} {x} {");
    EXPECT_EQ(Format("{ {0}", 1), "{ 1") << "a stray brace must not swallow the next field";
    EXPECT_EQ(Format("a}b{0}", 1), "a}b1");
}

}  // namespace
