/*
 * Draws one row of the title list and handles wearing and taking off its title. SetTitleId fills
 * the row from the title rules and the model; the two button handlers write the worn title to the
 * model and raise the shared update flag. RoleView sees that flag on a later frame and fills the
 * rows again.
 */
#include "growth/RoleTitleItem.h"

#include "battle/FightModel.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/Notices.h"
#include "core/PanelOpeners.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Strings.h"
#include "engine/Widgets.h"
#include "growth/GrowthStatics.h"
#include "model/GameModel.h"

namespace {

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

}  // namespace

void RoleTitleItem::CheckOpen(bool isCalculateFight) {
    if (titles::UnlockNew() == 0) return;
    // The recomputation tests again, finds nothing new and so goes no deeper.
    if (!isCalculateFight) FightModel::Instance().CalculateFight();
    // Through the opener, the one way the new-title dialog opens (the fight model's too).
    PanelOpeners::Instance().Open("TitleTips");
}

// Returned by reference so that the handlers here can set it and RoleView can clear it.
bool& RoleTitleItem::update() {
    return Game::Current().Get<GrowthStatics>().titleUpdate;
}

RoleTitleItem* RoleTitleItem::Create(engine::Node& slot) {
    engine::Node* n = slot.engine().resources().Instantiate("Panel/RoleTitleItem", &slot);
    if (!n) return nullptr;
    n->localPosition = {0, 0, 0};
    return n->GetComponent<RoleTitleItem>();
}

void RoleTitleItem::Awake() {
    BaseView::Awake();
    title = Bind<engine::Image>("title");
    descTxt = Bind<engine::Text>("descTxt");
    proTxt = Bind<engine::Text>("proTxt");
    dressBtn = BindNode("dressBtn");
    offBtn = BindNode("offBtn");
    noTxt = BindNode("noTxt");
    Handler("dressBtnHandler", [this] { dressBtnHandler(); });
    Handler("offBtnHandler", [this] { offBtnHandler(); });
}

void RoleTitleItem::SetTitleId(int id) {
    titleId = id;
    // GetDesc needs this argument, but the row takes its state from the model below.
    bool isOpen = false;
    if (title) title->sprite = GetSprite(id);
    if (descTxt) descTxt->text = GetDesc(id, isOpen);
    std::string pros;
    for (const ProVo& p : GetProList(id))
        pros += Format("{0}+{1}\n", p.GetName(), ProVo::ShowValue(p.value));
    // Drops the line break that the loop leaves after the last property.
    pros = engine::Trim(pros);
    auto& model = GameModel::Instance();
    const bool unlocked = model.Get_TitleIdIsOpen(id);
    // One of the three shows at a time: the note while locked, the wear button when unlocked, the
    // take-off button when worn. With title 3 worn, an unlocked row 4 offers wearing.
    Show(noTxt, !unlocked);
    Show(dressBtn, unlocked && model.titleId != id);
    Show(offBtn, unlocked && model.titleId == id);
    if (proTxt) proTxt->text = unlocked ? Format("<color=#00FF00>{0}</color>", pros) : pros;
}

void RoleTitleItem::dressBtnHandler() {
    Notices::Instance().ShowTips("穿戴成功");
    GameModel::Instance().Set_TitleId(titleId);
    // A flag for the whole list, because wearing this title also changes the buttons of the row
    // worn before.
    update() = true;
}

void RoleTitleItem::offBtnHandler() {
    Notices::Instance().ShowTips("卸下成功");
    // Id 0 stands for no title; RoleView hides the title picture for it.
    GameModel::Instance().Set_TitleId(0);
    update() = true;
}
