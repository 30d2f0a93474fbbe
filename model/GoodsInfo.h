#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/ProVo.h"

// One item: an equipment piece (ids below 2000, levels and washed properties in the store) or a
// stack of goods (a count). The thousands band of the id is the kind, id mod 1000 the level.
class GoodsInfo {
  public:
    // Equipment reads its strength, step, colour and washed properties from the store.
    GoodsInfo(int id, int num);

    static std::string GetColorName(int color);
    static std::string GetColorStr(int color);
    static std::string GetColorIcon(int color);

    bool Get_IsEquip() const { return id < 2000; }
    bool Get_IsStrengthGood() const { return id >= 2000 && id <= 2999; }
    bool Get_IsStepGood() const { return id >= 3000 && id <= 3999; }
    bool Get_IsColorGood() const { return id >= 4000 && id <= 4999; }
    bool Get_IsPetGood() const { return id == 6000; }

    int Get_GoodLev() const { return id % 1000; }
    int Get_color() const;
    // Number of the picture "Textures/icon/" + it.
    int Get_Icon() const;

    // Each writes its keys and recomputes fight power.
    void Set_strength(int value);
    void Set_step(int value);
    void Set_color(int value);
    void Set_WashProList(std::vector<ProVo> list);

    std::string GetShowLev() const;
    std::string GetName() const;
    std::string GetDesc() const;
    std::string GetBagDesc() const;

    // next 0 = current, 1..3 = one more strengthening / advancement / quality raise;
    // stepLimit = true gives the wash upper limits (advancement step alone).
    std::vector<ProVo> GetProList(int next, bool stepLimit) const;
    static std::string GetProStr(const std::vector<ProVo>& list) { return ProVo::GetProStr(list); }

    int CompareTo(const GoodsInfo& other) const { return id - other.id; }

    std::int32_t id = 0;
    std::int32_t strength = 0;
    std::int32_t step = 0;
    std::int32_t color = 0;
    std::optional<std::vector<ProVo>> washProList;  // empty optional for goods
    std::int32_t num = 0;

    static const char* const colorName[5];
    static const char* const colorStr[5];

  private:
    std::string GetGoodsName(int id) const;
    std::string Key(const char* suffix) const;
};
