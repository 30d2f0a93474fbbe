/*
 * Runs the role panel with its two tabs, the hero's properties and the titles. Awake collects the
 * nodes and creates the cells and rows once; after that SetTab shows one panel and fills it with
 * current values from the models. While the panel updates, Update also watches the flag that the
 * title rows raise.
 */
#include "growth/RoleView.h"

#include <string>

#include "battle/FightModel.h"
#include "core/Format.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "growth/GoodsItem.h"
#include "growth/RoleTitleItem.h"
#include "model/GameModel.h"
#include "model/ProVo.h"

namespace {

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

std::string V(float value) {
    return ProVo::ShowValue(value);
}

}  // namespace

void RoleView::Awake() {
    BaseView::Awake();
    for (const char* name : {"tab1On", "tab2On"}) tabList.push_back(BindNode(name));
    proPanel = BindNode("proPanel");
    proTitle = Bind<engine::Image>("proTitle");
    levTxt = Bind<engine::Text>("levTxt");
    fightTxt = Bind<engine::Text>("fightTxt");
    proTxt1 = Bind<engine::Text>("proTxt1");
    proTxt2 = Bind<engine::Text>("proTxt2");
    titlePanel = BindNode("titlePanel");
    // A cell's place in the list decides which piece it shows, so the slots need to run from
    // goods1 without a gap. A cell that could not be created stays in the list as null to hold its
    // place.
    for (int i = 1; i <= 6; ++i)
        if (engine::Node* slot = BindNode("goods" + std::to_string(i)))
            goodsList.push_back(GoodsItem::Create(*slot));
    for (std::size_t i = 1; i <= RoleTitleItem::titleList.size(); ++i)
        if (engine::Node* slot = BindNode("titleItem" + std::to_string(i)))
            titleList_.push_back(RoleTitleItem::Create(*slot));
    Handler("tab1Handler", [this] { tab1Handler(); });
    Handler("tab2Handler", [this] { tab2Handler(); });
}

void RoleView::ShowSelf() {
    BaseView::ShowSelf();
    SetTab(0);
}

// The flag is lowered before the rows are filled, and several changes between two frames cost a
// single refill.
void RoleView::Update(float) {
    if (!RoleTitleItem::update()) return;
    RoleTitleItem::update() = false;
    ShowTitles();
}

void RoleView::SetTab(int index) {
    tabIndex = index;
    for (std::size_t i = 0; i < tabList.size(); ++i) Show(tabList[i], static_cast<int>(i) == index);
    Show(proPanel, index == 0);
    Show(titlePanel, index == 1);
    // Filling at each switch keeps the hidden tab from going stale: a title changed on the second
    // tab reaches the picture on the first when the player goes back.
    if (index != 0)
        ShowTitles();
    else
        ShowPros();
}

void RoleView::ShowTitles() {
    // Both lengths limit the loop, since a missing slot leaves fewer rows than there are titles.
    for (std::size_t i = 0; i < titleList_.size() && i < RoleTitleItem::titleList.size(); ++i)
        if (titleList_[i]) titleList_[i]->SetTitleId(RoleTitleItem::titleList[i]);
}

void RoleView::ShowPros() {
    auto& model = GameModel::Instance();
    // No callback is passed, so tapping a piece opens its tooltip.
    for (std::size_t i = 0; i < goodsList.size() && i < model.equipList.size(); ++i)
        if (goodsList[i]) goodsList[i]->SetData(model.equipList[i]);
    const auto& f = FightModel::Instance();
    if (levTxt) levTxt->text = Format("等级：<color=#FFFFFF>{0}</color>", model.lev);
    if (fightTxt) fightTxt->text = Format("战斗力：<color=#FFFF00>{0}</color>", V(f.fight));
    if (proTxt1)
        proTxt1->text = Format(
            "血量：<color=#00FF00>{0}</color>\n攻击：<color=#00FF00>{1}</color>\n"
            "防御：<color=#00FF00>{2}</color>",
            V(f.hpMax), V(f.attack), V(f.defend));
    if (proTxt2)
        proTxt2->text = Format(
            "暴击：<color=#00FF00>{0}</color>\n命中：<color=#00FF00>{1}</color>\n"
            "闪避：<color=#00FF00>{2}</color>",
            V(f.crit), V(f.hit), V(f.dodge));
    const int worn = model.titleId;
    if (proTitle) {
        // With no title worn the picture is hidden and no sprite is looked up for id 0.
        proTitle->node().SetActive(worn != 0);
        if (worn != 0) proTitle->sprite = RoleTitleItem::GetSprite(worn);
    }
}
