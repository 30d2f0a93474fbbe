/*
 * Turns an item id and a few levels into what is shown and computed for that item: name, colour,
 * icon, description and attributes. An equipment piece loads its levels and wash entries from the
 * preference store on construction; its setters update the object, write the store and then
 * request a fight recalculation. Other goods load nothing here, and their names and colours take
 * the level from the id. GetDesc prints what GetProList derives afresh from the current levels.
 */
#include "model/GoodsInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "core/Format.h"
#include "core/Game.h"
#include "model/BaseStats.h"
#include "model/Ranges.h"

namespace {

engine::Prefs& Store() {
    return Game::Current().engine().prefs();
}

// FightModel.CalculateFight, once the combat model is registered.
void CalculateFight() {
    if (auto& f = Game::Current().seams().calculateFight; f) f();
}

constexpr std::int64_t kMaxLevelSum = 1 << 16;

// Casting a float outside the int range is undefined, so the ends are tested first. The upper test
// uses 2^31 because a float holds it exactly, which the largest int is not. In range, 12.9 gives
// 12 and -12.9 gives -12.
int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

const char* const GoodsInfo::colorName[5] = {"绿色", "蓝色", "紫色", "金色", "红色"};
// Parallel to colorName: one index picks both the name and the hex value for the rich-text colour
// tag.
const char* const GoodsInfo::colorStr[5] = {"00FF00", "00FFFF", "FF00FF", "FFFF00", "FF0000"};

// The id prefixes each key, as in "1001_step", so two objects with the same id share one stored
// record.
std::string GoodsInfo::Key(const char* suffix) const {
    return std::to_string(id) + suffix;
}

// Goods that are not equipment return before any store access and leave washProList unset; for
// equipment it is set even when empty, so readers test both states.
GoodsInfo::GoodsInfo(int id, int num) : id(id), num(num) {
    if (!Get_IsEquip()) return;
    auto& prefs = Store();
    // Read within the ranges play keeps, so no sum or loop over them can overflow.
    strength = ranges::kEquipLevel.Clamp(prefs.GetInt(Key("_strength"), 0));
    step = ranges::kEquipLevel.Clamp(prefs.GetInt(Key("_step"), 0));
    color = ranges::kEquipLevel.Clamp(prefs.GetInt(Key("_color"), 0));
    washProList.emplace();
    const int n = ranges::kWashEntries.Clamp(prefs.GetInt(Key("_wash_num"), 0));
    for (int i = 0; i < n; ++i) {
        const std::string index = std::to_string(i);
        const std::string typeKey = Key("_wash_type") + index;
        // Every wash writes all its entries, so a missing one means a damaged count: stop.
        if (!prefs.HasKey(typeKey)) break;
        ProVo p(
            ranges::kWashType.Clamp(prefs.GetInt(typeKey, 0)),
            static_cast<float>(ranges::kCount.Clamp(prefs.GetInt(Key("_wash_value") + index, 0))));
        p.step = ranges::kEquipLevel.Clamp(prefs.GetInt(Key("_wash_step") + index, 0));
        washProList->push_back(p);
    }
}

// Colours past the fifth keep its name and count upward: 4 gives the plain name, 5 adds "+1" and 7
// adds "+3".
std::string GoodsInfo::GetColorName(int color) {
    if (color < 5) return colorName[std::max(color, 0)];
    return Format("{0}+{1}", colorName[4], color - 5 + 1);
}

std::string GoodsInfo::GetColorStr(int color) {
    return colorStr[std::clamp(color, 0, 4)];
}

// Icon names count from 1, so colour 0 uses "color1"; from colour 4 up they stay at "color5".
std::string GoodsInfo::GetColorIcon(int color) {
    return "color" + std::to_string(color < 5 ? std::max(color, 0) + 1 : 5);
}

int GoodsInfo::Get_color() const {
    if (Get_IsEquip()) return color;
    if (Get_IsColorGood()) return id % 1000;
    return 0;
}

// Integer division drops the level, so the materials of one thousand share an icon: 2007 gives
// 2000.
int GoodsInfo::Get_Icon() const {
    return Get_IsEquip() ? id : id / 1000 * 1000;
}

// The field changes before the recalculation is requested, so a recalculation that reads this
// piece sees the new strength.
void GoodsInfo::Set_strength(int value) {
    strength = ranges::kEquipLevel.Clamp(value);
    Store().SetInt(Key("_strength"), strength);
    CalculateFight();
}

void GoodsInfo::Set_step(int value) {
    step = ranges::kEquipLevel.Clamp(value);
    Store().SetInt(Key("_step"), step);
    CalculateFight();
}

void GoodsInfo::Set_color(int value) {
    color = ranges::kEquipLevel.Clamp(value);
    Store().SetInt(Key("_color"), color);
    CalculateFight();
}

// Replaces the whole list. Entries of a longer earlier list stay in the store, but loading stops
// at the stored count and does not reach them.
void GoodsInfo::Set_WashProList(std::vector<ProVo> list) {
    washProList = std::move(list);
    auto& prefs = Store();
    prefs.SetInt(Key("_wash_num"), static_cast<int>(washProList->size()));
    for (std::size_t i = 0; i < washProList->size(); ++i) {
        const ProVo& p = (*washProList)[i];
        const std::string index = std::to_string(i);
        prefs.SetInt(Key("_wash_type") + index, p.type);
        // The store keeps whole numbers; the fractions live on in memory until the next load.
        prefs.SetInt(Key("_wash_value") + index, TruncateToInt(p.value));
        prefs.SetInt(Key("_wash_step") + index, p.step);
    }
    CalculateFight();
}

// The kind is tested on this object's own id while the level comes from goodsId, so both must
// belong to the same kind.
std::string GoodsInfo::GetGoodsName(int goodsId) const {
    const int lev = goodsId % 1000;
    if (Get_IsEquip()) {
        switch (goodsId) {
            case 1001:
                return "武器";
            case 1002:
                return "头盔";
            case 1003:
                return "衣服";
            case 1004:
                return "裤子";
            case 1005:
                return "护手";
            case 1006:
                return "战靴";
            default:
                return "";
        }
    }
    if (Get_IsStrengthGood()) return lev > 0 ? Format("{0}级强化石", lev) : "强化石";
    if (Get_IsStepGood()) return lev > 0 ? Format("{0}级进阶丹", lev) : "进阶丹";
    if (Get_IsColorGood()) return lev > 0 ? Format("{0}升品石", GetColorName(lev)) : "升品石";
    if (Get_IsPetGood()) return "宠物精华";
    return "";
}

std::string GoodsInfo::GetName() const {
    std::string n = GetGoodsName(id);
    if (Get_IsEquip() && strength > 0) n += "  +" + std::to_string(strength);
    const int c = Get_color();
    if (c > 0) return Format("<color=#{0}>{1}</color>", GetColorStr(c), n);
    return n;
}

std::string GoodsInfo::GetShowLev() const {
    const int lev = Get_GoodLev();
    if (Get_IsStrengthGood() || Get_IsStepGood()) return lev > 0 ? Format("{0}级", lev) : "";
    // Numbered as in GetColorName: level 5 shows "+1", while lower colour levels show nothing.
    if (Get_IsColorGood() && lev >= 5) return Format("+{0}", lev - 5 + 1);
    return "";
}

std::string GoodsInfo::GetDesc() const {
    if (Get_IsEquip()) {
        const std::string pro = GetProStr(GetProList(0, false));
        if (washProList && !washProList->empty())
            return Format("属性\n{0}\n\n洗炼属性\n{1}", pro, GetProStr(*washProList));
        return Format("属性\n{0}", pro);
    }
    if (Get_IsStrengthGood())
        return "用途：\n用于强化装备使用\n\n获取途径：\n通过试炼本获得，高级强化石可通过低级合成";
    if (Get_IsStepGood())
        return "用途：\n用于进阶使用\n\n获取途径：\n通过进阶本获得，高级进阶丹可通过低级合成";
    if (Get_IsColorGood())
        return "用途：\n用于提升装备品质使用\n\n获取途径：\n通过世界Boss获得，高级升品石可通过低级"
               "合成";
    if (Get_IsPetGood())
        return "用途：\n用于提升宠物使用，每个精华可提升10点宠物经验\n\n获取途径：\n通过宠物副本或"
               "者寻宝获得";
    return "";
}

std::string GoodsInfo::GetBagDesc() const {
    if (Get_IsPetGood()) return "宠物精华,用于提升宠物使用，每个精华可提升10点宠物经验。";
    return "";
}

// With stepLimit the step alone sets the level and next is ignored. Otherwise a colour counts as
// five levels, so strength 3, step 2 and colour 1 sum to 10. A next of 1 or 2 previews one more
// level, and 3 previews one more colour, hence five.
std::vector<ProVo> GoodsInfo::GetProList(int next, bool stepLimit) const {
    std::int64_t s = step;
    if (!stepLimit) {
        s = std::int64_t{strength} + step + 5 * std::int64_t{color};
        if (next == 1 || next == 2) s += 1;
        if (next == 3) s += 5;
    }
    // Far beyond any level the materials reach (999 each): a damaged save must not overflow
    // the sum or keep the loop below running for ever.
    s = std::min<std::int64_t>(s, kMaxLevelSum);
    // Growth factor, accumulated in single precision in this order.
    float a = static_cast<float>(s + 1);
    // The factor grows with the square of the level sum: at 0 it is 1, and at 10 it is 11 + 55 ×
    // 0.25 = 24.75.
    for (std::int64_t j = 0; j <= s; ++j) a = a + static_cast<float>(j) * 0.25f;

    // The equipment tables scale the hero's base statistics.
    const float P = BaseStats::hp / 3.0f, A = BaseStats::attack / 3.0f,
                F = BaseStats::defend / 3.0f, C = BaseStats::crit / 3.0f, H = BaseStats::hit / 3.0f,
                D = BaseStats::dodge / 3.0f;
    // Each entry pairs an attribute type with its value. For 1001 at factor 1 the values are 22 +
    // 4 = 26, 18 / 3 = 6 and 9 / 3 = 3. An id outside the six pieces gets an empty list.
    switch (id) {
        case 1001:
            return {{2, a * (A + 4.0f)}, {4, a * C}, {5, a * H}};
        case 1002:
            return {{1, a * P}, {2, a * (A - 2.0f)}, {6, a * D}};
        case 1003:
        case 1004:
            return {{1, a * P}, {3, a * F}, {6, a * D}};
        case 1005:
            return {{2, a * (A - 2.0f)}, {4, a * C}, {5, a * H}};
        case 1006:
            return {{3, a * F}, {4, a * C}, {5, a * H}};
        default:
            return {};
    }
}
