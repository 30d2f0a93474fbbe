#pragma once
// The titles' short names, lettered on their banners by the picture generator (which includes
// this header too) and read by the game wherever a title is named.
#include <array>
#include <string_view>

struct TitleName {
    int id;
    std::string_view name;
};

inline constexpr std::array<TitleName, 12> kTitleNames = {{
    {1001, "初出茅庐"},
    {1002, "斩妖新秀"},
    {1003, "除魔勇士"},
    {1004, "降妖名将"},
    {1005, "伏魔尊者"},
    {1006, "齐天大圣"},
    {2001, "珠光宝气"},
    {2002, "富甲一方"},
    {2003, "寻宝达人"},
    {3001, "百炼成钢"},
    {3002, "登峰造极"},
    {3003, "赤焰神装"},
}};

// The title's name, or empty for an id that is no title.
constexpr std::string_view TitleNameOf(int id) {
    for (const TitleName& t : kTitleNames)
        if (t.id == id) return t.name;
    return {};
}
