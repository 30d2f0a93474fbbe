#include "core/BaseView.h"

void BaseView::Awake() {
    Handler("CloseHandler", [this] { CloseHandler(); });
}

void BaseView::OpenView(const std::string& name, std::function<void()> close) {
    viewName_ = name;
    close_ = std::move(close);
    ShowSelf();
}

void BaseView::CloseHandler() {
    if (close_) {
        auto close = close_;  // closing destroys this panel at the end of the frame, not now
        close();
    }
    HideSelf();
}

int BaseView::sortingOrder() const {
    auto* c = node().GetComponent<engine::Canvas>();
    return c ? c->sortingOrder : 0;
}

bool BaseView::InvokeHandler(const std::string& name) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    auto fn = it->second;  // the handler may close and so destroy this panel
    fn();
    return true;
}

bool BaseView::HasHandler(const std::string& name) const {
    return handlers_.count(name) > 0;
}

engine::Node* BaseView::BindNode(const std::string& name) {
    engine::Node* n = node().FindDeep(name);
    if (!n) bindErrors_.push_back(name + ": no such node");
    return n;
}
