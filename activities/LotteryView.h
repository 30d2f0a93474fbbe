#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/BaseView.h"
#include "model/GoodsInfo.h"

class GoodsItem;

// The treasure panel: a grid of eight prizes drawn for diamonds (tab 0, counted as advanced
// draws) or coins (tab 1), one cell of the grid as shown chosen uniformly per draw; tab 2 is
// the dice game, offered from PetView.open_lev.
class LotteryView : public BaseView {
  public:
    // "lottery_times1": every diamond draw ever made (title 2003 reads it).
    static int GetTotalTimes1();
    static void AddTotalTimes1(int times);
    // The prize pools, built on the first showing and kept for the process.
    static const std::vector<GoodsInfo>& goods1();
    static const std::vector<GoodsInfo>& goods2();

    void ShowSelf() override;
    void SetTab(int index);
    void money1Handler() { Draw(true, 1); }
    void money2Handler() { Draw(true, 10); }
    void moneycoin1Handler() { Draw(false, 1); }
    void moneycoin2Handler() { Draw(false, 10); }

    std::array<engine::Node*, 3> tabList{};
    std::int32_t tabIndex = 0;
    engine::Node* redPoint2 = nullptr;
    std::array<GoodsItem*, 8> goodsList{};
    engine::Node* lottery = nullptr;
    engine::Node* panel1 = nullptr;
    engine::Node* panel2 = nullptr;
    engine::Node* panel3 = nullptr;
    engine::Text* moneyTxt1 = nullptr;
    engine::Text* moneyTxt2 = nullptr;
    engine::Text* coinTxt1 = nullptr;
    engine::Text* coinTxt2 = nullptr;
    engine::Text* logTxt = nullptr;
    // Lines the log's box holds at its text size: a ten-draw's every prize.
    static constexpr int kLogLines = 10;

  protected:
    void Awake() override;
    void Start() override;
    void ShowPrices();
    void Update(float deltaTime) override;

  private:
    const std::vector<GoodsInfo>& Shown() const;
    void Draw(bool diamonds, int times);
    void clearSelect();
    void randomGoods();
    void addAward(const GoodsInfo& info);
    void showLog();
    // The log's first line shown; the wheel moves it when the log holds more than its box.
    int logFirst_ = 0;
    int LogRows() const;
};
