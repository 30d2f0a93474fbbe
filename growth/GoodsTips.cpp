/*
 * Fills the item tooltip by reusing a GoodsItem cell for the picture and writing the name and
 * description beside it. SetData first reduces the given item to what the tooltip may show, and
 * the cell, the texts and ShowQuality all read that reduced copy.
 */
#include "growth/GoodsTips.h"

#include "core/Accessibility.h"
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
    // The item is a local, so this goes through the overload that copies it into the cell.
    if (goodsItem) goodsItem->SetData(item);
    if (nameTxt) nameTxt->text = item.GetName();
    if (descTxt) descTxt->text = item.GetDesc();
    ShowQuality(item);
}

// In accessibility mode the quality's name stands under the name, which its colour alone told.
void GoodsTips::ShowQuality(const GoodsInfo& item) {
    engine::Node* label = nameTxt ? nameTxt->node().parent()->Find("qualityLine") : nullptr;
    const bool coloured = item.Get_IsEquip() || item.Get_IsColorGood();
    // Without nameTxt there is no parent to hold the label, so this return also guards the code
    // below.
    if (!Accessibility::Instance().namesStates || !coloured || !nameTxt) {
        if (label) label->SetActive(false);
        return;
    }
    if (!label) {
        engine::Node& n = *nameTxt->node().parent()->CreateChild("qualityLine");
        const engine::Node& name = nameTxt->node();
        // The line is a sibling of the name and so shares its coordinates: a name at y 40 with
        // height 30 puts it at 70.
        n.localPosition = {name.localPosition.x, name.localPosition.y + name.size.y, 0};
        n.size = {name.size.x, 28};
        auto& t = n.AddComponent<engine::Text>();
        t.fontSize = 22;
        t.align = nameTxt->align;
        t.color = {241, 230, 210, 255};
        label = &n;
    }
    label->SetActive(true);
    const int quality = item.Get_IsEquip() ? item.color : item.Get_GoodLev();
    label->GetComponent<engine::Text>()->text = "品质：" + GoodsInfo::GetColorName(quality);
}
