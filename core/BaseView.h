#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Widgets.h"

// Base of every panel. The registry (GameManager::OpenView/CloseView) opens and closes it by
// name; its widgets are bound by name from the layout, its buttons call handlers by name.
class BaseView : public engine::Component, public engine::HandlerTarget {
  public:
    // The registry calls this on every open.
    // close: how the registry takes this panel out again (its CloseView of the name), handed in
    // so that a panel needs nothing of the registry's.
    void OpenView(const std::string& name, std::function<void()> close = {});
    // The standard close action, bound to close buttons.
    void CloseHandler();
    virtual void ShowSelf() { IsOpen = true; }
    virtual void HideSelf() { IsOpen = false; }

    bool IsOpen = false;
    const std::string& viewName() const { return viewName_; }
    int sortingOrder() const;

    bool InvokeHandler(const std::string& name) override;
    bool HasHandler(const std::string& name) const override;
    // Widgets a layout lacked when this view bound itself ("name: Text" each).
    const std::vector<std::string>& bindErrors() const { return bindErrors_; }

  protected:
    void Awake() override;
    // The node of that name anywhere under the panel.
    engine::Node* BindNode(const std::string& name);
    // Widget W on the node of that name.
    template <class W>
    W* Bind(const std::string& name) {
        engine::Node* n = BindNode(name);
        W* w = n ? n->GetComponent<W>() : nullptr;
        if (n && !w) bindErrors_.push_back(name + ": missing widget");
        return w;
    }
    void Handler(const std::string& name, std::function<void()> fn) {
        handlers_[name] = std::move(fn);
    }
    // Runs refresh on the first frame after the player record changed, whoever changed it, while
    // this panel is open.
    void OnRecordChanged(std::function<void()> refresh);

  private:
    std::string viewName_;
    std::function<void()> close_;
    std::map<std::string, std::function<void()>> handlers_;
    std::vector<std::string> bindErrors_;
};
