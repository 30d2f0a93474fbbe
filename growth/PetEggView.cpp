/*
 * Shows the level the pet needs and, once the player has it, hatches the pet and moves on to the
 * pet panel.
 */
#include "growth/PetEggView.h"

#include "core/Format.h"
#include "core/Notices.h"
#include "engine/Widgets.h"
#include "growth/PetView.h"
#include "model/GameModel.h"
#include "model/ProVo.h"

void PetEggView::Awake() {
    BaseView::Awake();
    timeTxt = Bind<engine::Text>("timeTxt");
    Handler("openBtnHandler", [this] { openBtnHandler(); });
}

void PetEggView::ShowSelf() {
    BaseView::ShowSelf();
    if (timeTxt)
        timeTxt->text = Format("达到{0}级可激活（{1}）", PetView::open_lev,
                               ProVo::ShowNeedNumber(GameModel::Instance().lev, PetView::open_lev));
}

void PetEggView::openBtnHandler() {
    auto& model = GameModel::Instance();
    if (model.lev < PetView::open_lev) {
        Notices::Instance().ShowTips("等级不足");
        return;
    }
    Notices::Instance().ShowTips("激活成功");
    // The level must be raised before PetView::OpenView, which would choose the egg again at 0.
    // The test keeps a pet that already has a level from gaining another one.
    if (model.pet_lev == 0) model.Add_PetLev(1);
    CloseHandler();
    PetView::OpenView();
}
