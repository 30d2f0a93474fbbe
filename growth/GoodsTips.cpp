#include "growth/GoodsTips.h"

#include "engine/Widgets.h"
#include "growth/GoodsItem.h"

void GoodsTips::Awake() {
    BaseView::Awake();
    if (engine::Node* slot = BindNode("goodsItem")) goodsItem = GoodsItem::Create(*slot);
    nameTxt = Bind<engine::Text>("nameTxt");
    descTxt = Bind<engine::Text>("descTxt");
}

void GoodsTips::SetData(const GoodsInfo& info) {
    // Goods are shown without their count.
    const GoodsInfo item = info.Get_IsEquip() ? info : GoodsInfo(info.id, 0);
    if (goodsItem) goodsItem->SetData(item);
    if (nameTxt) nameTxt->text = item.GetName();
    if (descTxt) descTxt->text = item.GetDesc();
}
