#pragma once
#include <array>
#include <memory>
#include <vector>

#include "core/BaseView.h"
#include "growth/GoodsItem.h"

// One row of the bag: five slot frames, each given a cell the first time it is needed. Cells
// are hidden, never destroyed, so later layouts reuse them.
class BagListItem : public BaseView {
  public:
    static constexpr int kSlots = 5;

    void SetData(int index, std::shared_ptr<const GoodsInfo> goodsInfo, ClickGoodsItem clickFunc);
    void Clear();

    // The cell at slot index, null before it was first needed.
    GoodsItem* Cell(int index) const;
    int cellsCreated() const { return static_cast<int>(goodsList.size()); }

  protected:
    void Awake() override;

  private:
    std::array<engine::Node*, kSlots> goodBg{};
    std::vector<GoodsItem*> goodsList;
};
