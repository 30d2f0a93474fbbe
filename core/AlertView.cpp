/*
 * Binds the dialog's widgets by name and shows one of two button sets: okBtn for a notice, panel
 * for a question.
 */
#include "core/AlertView.h"

void AlertView::Awake() {
    BaseView::Awake();
    tipsTxt = Bind<engine::Text>("tipsTxt");
    okBtn = BindNode("okBtn");
    panel = BindNode("panel");
    Handler("okBtnHandler", [this] { okBtnHandler(); });
}

void AlertView::ShowTxt(const std::string& txt, Callback func, bool hideCloseBtn) {
    if (tipsTxt) tipsTxt->text = txt;
    okFunc = std::move(func);
    // With no callback there is nothing to confirm, so the alert is a notice even when
    // hideCloseBtn is false.
    const bool notice = !okFunc || hideCloseBtn;
    if (okBtn) okBtn->SetActive(notice);
    if (panel) panel->SetActive(!notice);
}

void AlertView::okBtnHandler() {
    // Closed first, so the callback may open another alert.
    Callback func = okFunc;
    CloseHandler();
    func();
}
