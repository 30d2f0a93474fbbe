#pragma once
#include <functional>
#include <memory>

#include "core/BaseView.h"
#include "model/GoodsInfo.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class GoodsItem;
// What a tap on an item cell does, given the tapped cell.
using ClickGoodsItem = std::function<void(GoodsItem&)>;

// The item cell every list of items uses: quality frame, picture, level badge, count, selection
// highlight and red point. A tap runs its callback, or without one opens the tooltip.
class GoodsItem : public BaseView {
  public:
    // A new cell from "Panel/GoodsItem" filling slot (scaled to the slot's size).
    static GoodsItem* Create(engine::Node& slot);

    // The cell shares the item: lists pass the record's own entry, so the tooltip shows it as
    // it is at the tap. A value is copied into a cell-owned item.
    void SetData(std::shared_ptr<const GoodsInfo> info, ClickGoodsItem clickFunc = {});
    void SetData(const GoodsInfo& info, ClickGoodsItem clickFunc = {});
    void SetRedPoint(bool value);
    void SetSelect(bool value);
    void ClickItemHandler();

    const GoodsInfo* info() const { return info_.get(); }

  protected:
    void Awake() override;

  private:
    ClickGoodsItem clickFunc;
    engine::Image* bg = nullptr;
    engine::Image* icon = nullptr;
    engine::Node* step = nullptr;
    engine::Text* stepTxt = nullptr;
    engine::Node* num = nullptr;
    engine::Text* numTxt = nullptr;
    engine::Node* select = nullptr;
    engine::Node* redPoint = nullptr;
    std::shared_ptr<const GoodsInfo> info_;
};
