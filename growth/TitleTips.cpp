/*
 * Offers a newly unlocked title and, when the button is pressed, makes it the worn one. SetData
 * must come before the press, because the handler wears whichever id is in titleId.
 */
#include "growth/TitleTips.h"

#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Widgets.h"
#include "growth/RoleTitleItem.h"
#include "model/GameModel.h"
#include "model/Titles.h"

void TitleTips::OpenNewest() {
    const int id = titles::Newest();
    // Newest() gives 0 while no title is unlocked, so no dialog opens.
    if (id == 0) return;
    if (auto* tips = GameManager::Instance().OpenView<TitleTips>("TitleTips")) tips->SetData(id);
}

void TitleTips::Awake() {
    BaseView::Awake();
    image = Bind<engine::Image>("image");
    Handler("okBtnHandler", [this] { okBtnHandler(); });
}

void TitleTips::SetData(int id) {
    titleId = id;
    if (image) image->sprite = RoleTitleItem::GetSprite(id);
}

void TitleTips::okBtnHandler() {
    Notices::Instance().ShowTips("穿戴成功");
    GameModel::Instance().Set_TitleId(titleId);
    RoleTitleItem::update() = true;  // an open title list shows the change
    CloseHandler();
}
