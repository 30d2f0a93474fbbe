#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One property value: a type 1..6 (血量, 攻击, 防御, 暴击, 命中, 闪避) and an amount.
class ProVo {
  public:
    ProVo() = default;
    ProVo(int type, float value) : type(type), value(value) {}

    std::string GetName() const;

    // Every number shown to the player: plain below 100000, then with 万 or 亿.
    static std::string ShowValue(float value);
    // Held over needed, red when short.
    static std::string ShowNeedNumber(int currNum, int needNum);
    // A price, red when unaffordable.
    static std::string ShowColorNumber(int currNum, int needNum);
    // One line per property: name, full-width colon, green value.
    static std::string GetProStr(const std::vector<ProVo>& list);

    std::int32_t type = 0;
    float value = 0;
    std::int32_t step = 0;  // stored with each washed property, never set
};
