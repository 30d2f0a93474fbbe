#pragma once
#include <array>
#include <cstdint>

#include "core/BaseView.h"

class DiceItem;

// The dice game, the treasure panel's third tab: pick a face and a stake, roll three dice. One
// hit pays the stake, two twice, three twenty times; stakes 0 and 1 have a free roll a day.
class DicePanel : public BaseView {
  public:
    // Level at least PetView.open_lev and a free roll of stake 0 or 1 still unused today.
    static bool GetRedPoint();
    static constexpr std::array<int, 3> stakes = {100, 500, 1000};

    void SetPoint(int index);
    void SetMoney(int index);
    void startBtnHandler();
    int GetMoney() const { return stakes[static_cast<std::size_t>(moneyIndex)]; }
    bool IsRolling() const;

    std::array<DiceItem*, 3> diceList{};
    std::array<engine::Node*, 6> pointList{};
    engine::Node* pointSelect = nullptr;
    std::array<engine::Node*, 3> moneyList{};
    engine::Node* moneySelect = nullptr;
    engine::Node* free0 = nullptr;
    engine::Node* free1 = nullptr;
    engine::Node* startBtn = nullptr;
    engine::Text* moneyTxt = nullptr;
    engine::Text* resultTxt = nullptr;
    std::int32_t pointIndex = 0;
    std::int32_t moneyIndex = 0;
    std::int32_t costMoney = 0;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    static int GetUseTimes(int index);
    static void SetUseTimes(int index);
    void UpdateData();
    void RollEnd();

    std::int32_t reserved_ = 0;  // the stake taken for the roll under way
};
