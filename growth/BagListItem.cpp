/*
 * Fills one row of the bag with goods cells, creating a cell in its slot frame the first time that
 * slot gets goods and hiding it when the slot is emptied.
 */
#include "growth/BagListItem.h"

#include <string>

#include "model/GameModel.h"

void BagListItem::Awake() {
    BaseView::Awake();
    for (int i = 0; i < kSlots; ++i) goodBg[i] = BindNode("goodBg" + std::to_string(i + 1));
}

GoodsItem* BagListItem::Cell(int index) const {
    return index >= 0 && index < static_cast<int>(goodsList.size()) ? goodsList[index] : nullptr;
}

void BagListItem::SetData(int index, std::shared_ptr<const GoodsInfo> goodsInfo,
                          ClickGoodsItem clickFunc) {
    if (index < 0 || index >= kSlots) return;
    if (!goodsInfo) {
        // Null goods empty a slot: an existing cell is hidden, and none is created just to be
        // hidden.
        if (GoodsItem* cell = Cell(index)) cell->node().SetActive(false);
        return;
    }
    // Slots fill in order, so a missing cell is always the next one.
    while (static_cast<int>(goodsList.size()) <= index) {
        engine::Node* frame = goodBg[goodsList.size()];
        GoodsItem* cell = frame ? GoodsItem::Create(*frame) : nullptr;
        if (!cell) return;
        goodsList.push_back(cell);
    }
    GoodsItem* cell = goodsList[index];
    cell->node().SetActive(true);
    // Worked out before goodsInfo is moved into the cell by the next statement, after which it
    // must not be read.
    const bool red = GameModel::Instance().GetCompRedPoint(*goodsInfo);
    cell->SetData(std::move(goodsInfo), std::move(clickFunc));
    cell->SetRedPoint(red);
}

void BagListItem::Clear() {
    for (GoodsItem* cell : goodsList) cell->node().SetActive(false);
}
