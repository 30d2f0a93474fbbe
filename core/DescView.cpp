/*
 * Closes the guide and, when isMainOpen is set, first opens an alert telling the player where to
 * find the guide again.
 */
#include "core/DescView.h"

#include "core/AlertView.h"
#include "core/GameManager.h"

void DescView::Awake() {
    BaseView::Awake();
    Handler("CloseViewHandler", [this] { CloseViewHandler(); });
}

void DescView::CloseViewHandler() {
    if (isMainOpen) {
        if (auto* alert = GameManager::Instance().OpenView<AlertView>("AlertView"))
            alert->ShowTxt("再次打开新手攻略界面请前往右上角-设置-新手攻略", Callback(), false);
    }
    CloseHandler();
}
