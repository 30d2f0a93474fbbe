#pragma once
#include "core/BaseView.h"
#include "model/GoodsInfo.h"

class GoodsItem;
namespace engine {
class Text;
}

// The item tooltip: the cell, the name and the description.
class GoodsTips : public BaseView {
  public:
    void SetData(const GoodsInfo& info);

  protected:
    void Awake() override;

  private:
    void ShowQuality(const GoodsInfo& item);

    GoodsItem* goodsItem = nullptr;
    engine::Text* nameTxt = nullptr;
    engine::Text* descTxt = nullptr;
};
