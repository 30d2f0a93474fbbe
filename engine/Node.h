#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Engine;

// A scene object: a transform, children and components. Nodes are created through the engine
// (Engine::CreateNode, Resources::Instantiate) and owned by their parent.
class Node : public std::enable_shared_from_this<Node> {
  public:
    Node(Engine& engine, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }
    bool IsAlive() const { return !destroyed_; }
    Handle<Node> handle() { return Handle<Node>(shared_from_this()); }

    // Hierarchy.
    Node* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
    Node* AddChild(std::shared_ptr<Node> child);
    Node* CreateChild(std::string name);
    // Moves this node, with everything under it, to the end of another node's children.
    void SetParent(Node& newParent);
    // Direct child by name, or a path of names separated by '/' ("coinIcon/num").
    Node* Find(std::string_view path) const;
    // First descendant with this name, depth first in child order.
    Node* FindDeep(std::string_view name) const;

    // Show and hide.
    void SetActive(bool active) { active_ = active; }
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;

    // Transform. Local values are relative to the parent; world values are computed.
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 TransformPoint(Vec3 local) const;

    // UI nodes: localPosition.x/y is the offset of the top-left corner from the parent's
    // top-left in pixels (y down), size the width and height.
    Vec2 size;
    Rect ScreenRect() const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::shared_ptr<T>(new T(std::forward<Args>(args)...));
        T& ref = *c;
        Attach(c, HasFrameCalls<T>());
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void ForEachComponentInChildren(const std::function<void(T&)>& fn) const {
        if (auto* t = GetComponent<T>()) fn(*t);
        for (const auto& ch : children_) ch->ForEachComponentInChildren<T>(fn);
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    // Whether T overrides any call the engine makes every frame (or on pause). Components that
    // do not (shapes, texts, images) stay out of the frame walk, which keeps it short. An
    // override that is not public cannot be named here, which also counts as an override.
    template <class T>
    static constexpr bool HasFrameCalls() {
        return OverridesStart<T>() || OverridesUpdate<T>() || OverridesLateUpdate<T>() ||
               OverridesBeforeDraw<T>() || OverridesPause<T>();
    }
#define IDLERPG_OVERRIDES(Fn, Name, Sig)                                      \
    template <class T>                                                        \
    static constexpr bool Name() {                                            \
        if constexpr (requires { &T::Fn; })                                   \
            return !std::is_same_v<decltype(&T::Fn), void(Component::*) Sig>; \
        else                                                                  \
            return true;                                                      \
    }
    IDLERPG_OVERRIDES(Start, OverridesStart, ())
    IDLERPG_OVERRIDES(Update, OverridesUpdate, (float))
    IDLERPG_OVERRIDES(LateUpdate, OverridesLateUpdate, ())
    IDLERPG_OVERRIDES(BeforeDraw, OverridesBeforeDraw, ())
    IDLERPG_OVERRIDES(OnApplicationPause, OverridesPause, (bool))
#undef IDLERPG_OVERRIDES
    void Attach(std::shared_ptr<Component> c, bool frameCalls);
    std::shared_ptr<Node> Detach();

    Engine* engine_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::shared_ptr<Node>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    bool active_ = true;
    bool destroyed_ = false;
};

}  // namespace engine
