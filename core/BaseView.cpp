#include "core/BaseView.h"

#include "core/Game.h"
#include "core/GameStatics.h"

namespace {

// Watches the record's change count for its panel: one comparison a frame, a refresh on change.
class RecordWatcher : public engine::Component {
  public:
    void Set(std::function<void()> refresh) {
        refresh_ = std::move(refresh);
        seen_ = Game::Current().Get<GameStatics>().recordChanges;
    }
    void Update(float) override {
        const auto now = Game::Current().Get<GameStatics>().recordChanges;
        if (now == seen_) return;
        seen_ = now;
        if (refresh_) refresh_();
    }

  private:
    std::function<void()> refresh_;
    unsigned long long seen_ = 0;
};

}  // namespace

void BaseView::OnRecordChanged(std::function<void()> refresh) {
    node().AddComponent<RecordWatcher>().Set(std::move(refresh));
}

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
