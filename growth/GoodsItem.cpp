/*
 * Builds an item cell inside a slot and fills it from one GoodsInfo. Create clones the prefab and
 * fits it to the slot; SetData then stores the item and the tap callback, chooses the frame and
 * writes the two small texts, ending in ShowQuality. ClickItemHandler later works from that stored
 * pair, so a tap acts on whatever SetData was given last.
 */
#include "growth/GoodsItem.h"

#include <cmath>

#include "core/Accessibility.h"
#include "core/Format.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"
#include "growth/GoodsTips.h"
#include "model/ProVo.h"

namespace {

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

// The cell's layout is drawn at one size; a slot of another size gets every rect and font
// scaled alike.
void Scale(engine::Node& n, float k) {
    n.localPosition.x *= k;
    n.localPosition.y *= k;
    n.size = {n.size.x * k, n.size.y * k};
    // The font is rounded and kept at 8 or more: with k = 0.8 a size of 20 becomes 16, while 9
    // gives 7.2, rounds to 7 and is raised to 8.
    if (auto* t = n.GetComponent<engine::Text>())
        t->fontSize = std::max(8, static_cast<int>(std::lround(t->fontSize * k)));
    for (const auto& c : n.children()) Scale(*c, k);
}

}  // namespace

GoodsItem* GoodsItem::Create(engine::Node& slot) {
    engine::Node* n = slot.engine().resources().Instantiate("Panel/GoodsItem", &slot);
    if (!n) return nullptr;
    // The widths alone decide the factor, so the cell keeps its proportions: a 100-wide cell in an
    // 80-wide slot shrinks by 0.8 in height too. A zero width on either side skips the scaling and
    // with it a division by zero.
    if (n->size.x > 0 && slot.size.x > 0 && slot.size.x != n->size.x)
        Scale(*n, slot.size.x / n->size.x);
    n->localPosition = {0, 0, 0};
    return n->GetComponent<GoodsItem>();
}

void GoodsItem::Awake() {
    BaseView::Awake();
    bg = Bind<engine::Image>("bg");
    icon = Bind<engine::Image>("icon");
    step = BindNode("step");
    stepTxt = Bind<engine::Text>("stepTxt");
    num = BindNode("num");
    numTxt = Bind<engine::Text>("numTxt");
    select = BindNode("select");
    redPoint = BindNode("redPoint");
    Handler("ClickItemHandler", [this] { ClickItemHandler(); });
}

void GoodsItem::SetData(const GoodsInfo& info, ClickGoodsItem clickFunc) {
    SetData(std::make_shared<const GoodsInfo>(info), std::move(clickFunc));
}

void GoodsItem::SetData(std::shared_ptr<const GoodsInfo> info, ClickGoodsItem clickFunc) {
    // Cleared on each call, so SetRedPoint has to come after SetData; the selection highlight
    // stays as it was.
    Show(redPoint, false);
    info_ = std::move(info);
    this->clickFunc = std::move(clickFunc);
    if (!info_) return;
    const GoodsInfo& g = *info_;
    if (bg) {
        if (g.Get_IsEquip())
            bg->sprite = "Textures/" + GoodsInfo::GetColorIcon(g.color);
        else if (g.Get_IsColorGood())
            bg->sprite = "Textures/" + GoodsInfo::GetColorIcon(g.Get_GoodLev());
        else
            bg->sprite = "Textures/bg3";
    }
    if (icon) icon->sprite = "Textures/icon/" + std::to_string(g.Get_Icon());
    // Equipment with strength 5 and step 3 gets "+5" and "3阶". A string left empty hides its node
    // below, which is how a count of 0 shows no number.
    std::string badge, lower;
    if (!g.Get_IsEquip()) {
        badge = g.GetShowLev();
        if (g.num > 0) lower = ProVo::ShowValue(static_cast<float>(g.num));
    } else {
        if (g.strength > 0) badge = Format("+{0}", g.strength);
        if (g.step > 0) lower = Format("{0}阶", g.step);
    }
    Show(step, !badge.empty());
    if (stepTxt) stepTxt->text = badge;
    Show(num, !lower.empty());
    if (numTxt) numTxt->text = lower;
    ShowQuality(g);
}

// In accessibility mode a coloured cell also names its quality, in its lower left corner.
void GoodsItem::ShowQuality(const GoodsInfo& g) {
    engine::Node* label = node().Find("qualityTxt");
    const bool coloured = g.Get_IsEquip() || g.Get_IsColorGood();
    if (!Accessibility::Instance().namesStates || !coloured) {
        if (label) label->SetActive(false);
        return;
    }
    if (!label) {
        engine::Node& n = *node().CreateChild("qualityTxt");
        // The label is made after Scale has run, so it is placed from the cell's real size: in a
        // 100-high cell it starts at 74 and ends at 98.
        n.localPosition = {4, node().size.y - 26, 0};
        n.size = {node().size.x * 0.6f, 24};
        auto& t = n.AddComponent<engine::Text>();
        t.fontSize = 17;
        t.align = engine::Text::Align::Left;
        t.color = {255, 255, 255, 255};
        label = &n;
    }
    label->SetActive(true);
    label->GetComponent<engine::Text>()->text =
        GoodsInfo::GetColorName(g.Get_IsEquip() ? g.color : g.Get_GoodLev());
}

void GoodsItem::SetRedPoint(bool value) {
    Show(redPoint, value);
}

void GoodsItem::SetSelect(bool value) {
    Show(select, value);
}

void GoodsItem::ClickItemHandler() {
    if (clickFunc) {
        auto fn = clickFunc;  // the callback may lay the list out again
        fn(*this);
        return;
    }
    if (!info_) return;
    // This copy keeps the item alive while the tooltip opens, even if the cell is given another
    // one meanwhile.
    const auto shown = info_;
    if (auto* tips = GameManager::Instance().OpenView<GoodsTips>("GoodsTips"))
        tips->SetData(*shown);
}
