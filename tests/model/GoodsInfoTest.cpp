/*
 * Checks a single item: how its id becomes a name, badge, icon and colour, how its levels become
 * property values, and how numbers are shown. An equipment item reads its strength, step, colour
 * and washed properties from the preference store when constructed, so tests either write keys
 * first or set the fields directly. Setters on the model's pieces write the keys back and trigger
 * a fight recompute, which the fixture counts. The later tests feed in damaged stored values and
 * expect them to be brought into range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "model/GameModel.h"
#include "model/GoodsInfo.h"
#include "model/Ranges.h"
#include "tests/support/TestGame.h"

namespace {

class Goods : public ::testing::Test {
  protected:
    Goods() {
        t.game().seams().calculateFight = [this] { ++fights; };
    }
    TestGame t;
    int fights = 0;
};

TEST(ShowValue, EveryWayANumberIsShown) {
    // Numbers below 100000 are rounded to whole ones. From there they are divided by 10000, or by
    // 100000000 for the larger unit, and shown with up to two decimals and no trailing zeros:
    // 123456 gives 12.3456 and so 12.35, while 109999 gives 10.9999, which rounds to 11.
    const std::pair<float, const char*> table[] = {
        {0, "0"},
        {7.5f, "8"},
        {58.5f, "59"},
        {99999, "99999"},
        {100000, "10万"},
        {100010, "10万"},
        {100100, "10.01万"},
        {101000, "10.1万"},
        {109999, "11万"},
        {123456, "12.35万"},
        {125000, "12.5万"},
        {1230000, "123万"},
        {105000000, "1.05亿"},
        {110000000, "1.1亿"},
        {123456789, "1.23亿"},
        {150000000, "1.5亿"},
        {-500, "-500"},
        {99999999, "1亿"},  // the float is 100000000
        {-7.5f, "-8"},      // half away from zero
        {-0.4f, "0"},
        {100250, "10.03万"},  // the float 10.0249996 is read at seven digits: 10.02500
        {1e12f, "10000亿"},
    };
    for (auto [value, text] : table) EXPECT_EQ(ProVo::ShowValue(value), text) << value;
}

TEST(ShowValue, NeedAndPriceColours) {
    // The amount held comes first and the need second; holding exactly enough counts as green, as
    // the third line shows. ShowColorNumber compares the same way but prints only the price.
    EXPECT_EQ(ProVo::ShowNeedNumber(5, 1), "<color=#00FF00>5</color>/1");
    EXPECT_EQ(ProVo::ShowNeedNumber(0, 1), "<color=#FF0000>0</color>/1");
    EXPECT_EQ(ProVo::ShowNeedNumber(123456, 123456), "<color=#00FF00>12.35万</color>/12.35万");
    EXPECT_EQ(ProVo::ShowColorNumber(99, 100), "<color=#FF0000>100</color>");
    EXPECT_EQ(ProVo::ShowColorNumber(200000, 100000), "<color=#00FF00>10万</color>");
    EXPECT_EQ(ProVo::GetProStr({}), "");
    // Type 7 has no name, so its line starts at the colon and is still printed.
    EXPECT_EQ(ProVo::GetProStr({{1, 880}, {7, 2.5f}}),
              "血量：<color=#00FF00>880</color>\n：<color=#00FF00>3</color>\n");
}

TEST_F(Goods, NamesBadgesIconsAndDescriptions) {
    struct Case {
        int id;
        const char *name, *badge;
        int icon, color;
    };
    // The thousands of an id give the kind and the rest a level or, for the 4000s, a colour: 2005
    // is level 5, 4006 is colour 6. Materials share one icon per thousand, while equipment such as
    // 1006 keeps its own id.
    const Case cases[] = {
        {2005, "5级强化石", "5级", 2000, 0},
        {2000, "强化石", "", 2000, 0},
        {3012, "12级进阶丹", "12级", 3000, 0},
        {3000, "进阶丹", "", 3000, 0},
        {4001, "<color=#00FFFF>蓝色升品石</color>", "", 4000, 1},
        {4004, "<color=#FF0000>红色升品石</color>", "", 4000, 4},
        {4006, "<color=#FF0000>红色+2升品石</color>", "+2", 4000, 6},
        {4000, "升品石", "", 4000, 0},
        {6000, "宠物精华", "", 6000, 0},
        {1006, "战靴", "", 1006, 0},
        {5001, "", "", 5000, 0},
    };
    for (const Case& c : cases) {
        const GoodsInfo g(c.id, 3);
        EXPECT_EQ(g.GetName(), c.name) << c.id;
        EXPECT_EQ(g.GetShowLev(), c.badge) << c.id;
        EXPECT_EQ(g.Get_Icon(), c.icon) << c.id;
        EXPECT_EQ(g.Get_color(), c.color) << c.id;
        EXPECT_EQ(g.num, 3);
        EXPECT_EQ(g.washProList.has_value(), c.id < 2000) << c.id;
    }
    EXPECT_EQ(GoodsInfo(2005, 3).GetBagDesc(), "");
    EXPECT_EQ(GoodsInfo(6000, 1).GetBagDesc(),
              "宠物精华,用于提升宠物使用，每个精华可提升10点宠物经验。");
    EXPECT_EQ(GoodsInfo(2001, 1).GetDesc(),
              "用途：\n用于强化装备使用\n\n获取途径：\n通过试炼本获得，高级强化石可通过低级合成");
    EXPECT_EQ(GoodsInfo(5001, 1).GetDesc(), "");

    GoodsInfo weapon(1001, 0);
    weapon.strength = 3;
    EXPECT_EQ(weapon.GetName(), "武器  +3");
    // Colour 0 leaves the name plain; from 1 on it is wrapped in a colour tag, with the strength
    // inside it.
    weapon.color = 1;
    EXPECT_EQ(weapon.GetName(), "<color=#00FFFF>武器  +3</color>");
}

// The last three colours share one RGB value and one icon, so only the name tells them apart.
TEST(GoodsColours, Table) {
    const char* names[] = {"绿色", "蓝色", "紫色", "金色", "红色", "红色+1", "红色+2"};
    const char* rgb[] = {"00FF00", "00FFFF", "FF00FF", "FFFF00", "FF0000", "FF0000", "FF0000"};
    const char* icons[] = {"color1", "color2", "color3", "color4", "color5", "color5", "color5"};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(GoodsInfo::GetColorName(c), names[c]);
        EXPECT_EQ(GoodsInfo::GetColorStr(c), rgb[c]);
        EXPECT_EQ(GoodsInfo::GetColorIcon(c), icons[c]);
    }
}

TEST_F(Goods, BasePropertiesOfEverySlot) {
    struct Row {
        int id;
        std::vector<std::pair<int, float>> pros;
    };
    // The order within a row matters, because the lists are compared index by index. Other code
    // and tests pick a value by its position, such as the weapon's attack at 0.
    const Row rows[] = {
        {1001, {{2, 26}, {4, 6}, {5, 3}}},   {1002, {{1, 880}, {2, 20}, {6, 3}}},
        {1003, {{1, 880}, {3, 22}, {6, 3}}}, {1004, {{1, 880}, {3, 22}, {6, 3}}},
        {1005, {{2, 20}, {4, 6}, {5, 3}}},   {1006, {{3, 22}, {4, 6}, {5, 3}}},
    };
    for (const Row& r : rows) {
        const auto list = GoodsInfo(r.id, 0).GetProList(0, false);
        ASSERT_EQ(list.size(), r.pros.size()) << r.id;
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].type, r.pros[i].first) << r.id;
            EXPECT_FLOAT_EQ(list[i].value, r.pros[i].second) << r.id;
        }
    }
    EXPECT_TRUE(GoodsInfo(2001, 1).GetProList(0, false).empty());
    EXPECT_EQ(GoodsInfo(1001, 0).GetDesc(),
              "属性\n攻击：<color=#00FF00>26</color>\n暴击：<color=#00FF00>6</color>\n"
              "命中：<color=#00FF00>3</color>\n");
}

TEST_F(Goods, GrowthWithLevels) {
    // Strength s alone: the weapon's attack is a × 26.
    const std::pair<int, float> growth[] = {{0, 1},    {1, 2.25f}, {2, 3.75f},  {3, 5.5f},
                                            {4, 7.5f}, {5, 9.75f}, {10, 24.75f}};
    GoodsInfo weapon(1001, 0);
    for (auto [s, a] : growth) {
        weapon.strength = s;
        EXPECT_FLOAT_EQ(weapon.GetProList(0, false)[0].value, a * 26) << "s = " << s;
    }

    weapon.strength = 2;
    weapon.step = 1;
    weapon.color = 1;  // s = 2 + 1 + 5 = 8, a = 18
    const auto now = weapon.GetProList(0, false);
    EXPECT_FLOAT_EQ(now[0].value, 468);
    EXPECT_FLOAT_EQ(now[1].value, 108);
    EXPECT_FLOAT_EQ(now[2].value, 54);
    // The first argument previews an upgrade without changing the piece: 1 and 2 each add one to
    // s, 3 adds a whole colour worth five, and 0 and 4 leave s at 8.
    EXPECT_FLOAT_EQ(weapon.GetProList(1, false)[2].value, 21.25f * 3);  // s = 9
    EXPECT_FLOAT_EQ(weapon.GetProList(2, false)[2].value, 21.25f * 3);
    EXPECT_FLOAT_EQ(weapon.GetProList(3, false)[2].value, 36.75f * 3);  // s = 13
    EXPECT_FLOAT_EQ(weapon.GetProList(4, false)[2].value, 54);

    // Wash upper limits follow the step alone.
    GoodsInfo helmet(1002, 0);
    helmet.strength = 5;
    helmet.color = 2;
    // Strength 5 and colour 2 are ignored here, as is the preview of a further colour, so the
    // factor stays 1. One step then lifts it to 2.25.
    EXPECT_FLOAT_EQ(helmet.GetProList(3, true)[0].value, 880);
    helmet.step = 1;
    EXPECT_FLOAT_EQ(helmet.GetProList(0, true)[0].value, 2.25f * 880);
}

TEST_F(Goods, LevelChangesAreStoredAndRecomputeFight) {
    auto& weapon = *GameModel::Instance().equipList[0];
    weapon.Set_strength(4);
    weapon.Set_step(2);
    weapon.Set_color(5);
    EXPECT_EQ(fights, 3);
    EXPECT_EQ(t.prefs().GetInt("1001_strength"), 4);
    EXPECT_EQ(t.prefs().GetInt("1001_step"), 2);
    EXPECT_EQ(t.prefs().GetInt("1001_color"), 5);
    // A new item with the same id picks up the stored levels, 4 + 2 + 5 = 11, which shows the
    // setters reached the store.
    const GoodsInfo mirror(1001, 0);
    EXPECT_EQ(mirror.strength + mirror.step + mirror.color, 11);
    EXPECT_EQ(mirror.GetName(), "<color=#FF0000>武器  +4</color>");
}

TEST_F(Goods, WashedValueKeepsItsFractionUntilReload) {
    auto& model = GameModel::Instance();
    model.equipList[1]->Set_WashProList({{2, 12.7f}, {6, 3.2f}, {1, 40.9f}});
    // The shorter list lowers the stored count to 1 but does not erase the keys of entries 1 and
    // 2. Readers must go by the count, not by which keys exist.
    model.equipList[1]->Set_WashProList({{2, 12.7f}});
    EXPECT_EQ(fights, 2);
    const ProVo& held = model.equipList[1]->washProList->at(0);
    EXPECT_FLOAT_EQ(held.value, 12.7f);
    EXPECT_EQ(ProVo::ShowValue(held.value), "13");
    // The store holds whole numbers and drops the fraction, so 12.7 is shown as 13 now but comes
    // back as 12 after the reload below.
    EXPECT_EQ(t.prefs().GetInt("1002_wash_value0"), 12);
    EXPECT_EQ(t.prefs().GetInt("1002_wash_type0"), 2);
    EXPECT_EQ(t.prefs().GetInt("1002_wash_num"), 1);
    EXPECT_EQ(t.prefs().GetInt("1002_wash_value2"), 40) << "older entries stay, unread";
    EXPECT_NE(model.equipList[1]->GetDesc().find("洗炼属性\n攻击：<color=#00FF00>13</color>\n"),
              std::string::npos);

    model.InitData();
    const auto& list = *model.equipList[1]->washProList;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].type, 2);
    EXPECT_EQ(list[0].value, 12.0f);
    EXPECT_EQ(list[0].step, 0);
}

TEST_F(Goods, DamagedWashCountReadsOnlyWhatWasWritten) {
    // Only entry 0 exists, so reading has to stop at the first missing entry; looping up to the
    // stored count would take two billion rounds.
    t.prefs().SetInt("1003_wash_num", 2000000000);
    t.prefs().SetInt("1003_wash_type0", 5);
    t.prefs().SetInt("1003_wash_value0", 9);
    const GoodsInfo clothes(1003, 0);
    ASSERT_EQ(clothes.washProList->size(), 1u);
    EXPECT_EQ(clothes.washProList->at(0).value, 9.0f);
}

TEST_F(Goods, DamagedLevelsGiveFinitePropertiesAtOnce) {
    t.prefs().SetInt("1001_strength", 2147483647);
    t.prefs().SetInt("1001_step", 2147483647);
    t.prefs().SetInt("1001_color", 2147483647);
    const GoodsInfo weapon(1001, 0);
    GoodsInfo top(1001, 0);  // the highest levels the materials reach
    top.strength = top.step = top.color = 999;
    for (const bool stepLimit : {false, true}) {
        const auto list = weapon.GetProList(3, stepLimit);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_TRUE(std::isfinite(list[0].value));
        // Strictly greater, so the limit put on stored levels must lie above 999 and the result
        // must not wrap round. With stepLimit on, the step alone has to show this.
        EXPECT_GT(list[0].value, top.GetProList(3, stepLimit)[0].value);
    }
}

// Equipment values no play makes read within the ranges play keeps: never below nothing, so a
// damaged piece never takes fight power away.
TEST_F(Goods, StoredEquipmentValuesReadWithinTheirRanges) {
    constexpr int kMin = -2147483647 - 1, kMaxInt = 2147483647;
    struct Case {
        const char* key;
        int stored;
        int GoodsInfo::*field;
        int read;
    } cases[] = {
        {"1002_strength", kMin, &GoodsInfo::strength, 0},
        {"1002_step", kMin, &GoodsInfo::step, 0},
        {"1002_color", kMin, &GoodsInfo::color, 0},
        {"1002_strength", kMaxInt, &GoodsInfo::strength, ranges::kEquipLevel.max},
        {"1002_color", 999, &GoodsInfo::color, 999},
    };
    // One key is damaged at a time and removed again, so each row shows the limit of its own
    // field.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        t.prefs().SetInt(c.key, c.stored);
        EXPECT_EQ(GoodsInfo(1002, 0).*c.field, c.read);
        t.prefs().DeleteKey(c.key);
    }
    t.prefs().SetInt("1002_wash_num", 3);
    for (int i = 0; i < 3; ++i) {
        // Entry 0 gets an impossible value and entry 2 an impossible type, with entry 1 sound
        // between them. All three stay in the list; the bad numbers are moved to the nearest limit
        // and the entries are not dropped.
        t.prefs().SetInt("1002_wash_type" + std::to_string(i), i == 2 ? kMaxInt : 1);
        t.prefs().SetInt("1002_wash_value" + std::to_string(i), i == 0 ? kMin : 40);
    }
    const GoodsInfo helmet(1002, 0);
    ASSERT_EQ(helmet.washProList->size(), 3u);
    EXPECT_EQ(helmet.washProList->at(0).value, 0.0f);
    EXPECT_EQ(helmet.washProList->at(1).value, 40.0f);
    EXPECT_EQ(helmet.washProList->at(2).type, ranges::kWashType.max);

    GoodsInfo boots(1006, 0);
    // The limit also holds when writing, so the store never receives the oversized level from this
    // call.
    boots.Set_strength(kMaxInt);  // as the debug panel may ask
    EXPECT_EQ(t.prefs().GetInt("1006_strength"), ranges::kEquipLevel.max);
}

TEST(GoodsOrder, SortByCompareTo) {
    TestGame t;
    // The counts are equal, so the ids decide the order. The comparison below with < 0 makes equal
    // items compare as not less, which std::sort requires.
    std::vector<GoodsInfo> list{{3001, 1}, {2001, 1}, {6000, 1}, {2002, 1}};
    std::sort(list.begin(), list.end(),
              [](const GoodsInfo& a, const GoodsInfo& b) { return a.CompareTo(b) < 0; });
    std::vector<int> ids;
    for (const auto& g : list) ids.push_back(g.id);
    EXPECT_EQ(ids, (std::vector<int>{2001, 2002, 3001, 6000}));
}

}  // namespace
