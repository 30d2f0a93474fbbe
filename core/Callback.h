#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "engine/Component.h"

// A parameterless callback, optionally bound to an object. A callback bound to a scene component
// does nothing once that component is destroyed, so a timer or a dialog can never call into a
// panel or actor that is gone.
class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class F,
              class = std::enable_if_t<std::is_invocable_v<F&> &&
                                       !std::is_same_v<std::decay_t<F>, Callback>>>
    Callback(F&& fn) : fn_(std::forward<F>(fn)) {}

    // this->method(), skipped once obj is destroyed.
    template <class T>
    static Callback Bind(T& obj, void (T::*method)()) {
        Callback cb;
        cb.owner_ = std::weak_ptr<engine::Component>(obj.shared_from_this());
        cb.bound_ = true;
        T* raw = &obj;
        cb.fn_ = [raw, method] { (raw->*method)(); };
        return cb;
    }
    // fn(), skipped once owner is destroyed.
    static Callback Bound(engine::Component& owner, std::function<void()> fn) {
        Callback cb(std::move(fn));
        cb.owner_ = std::weak_ptr<engine::Component>(owner.shared_from_this());
        cb.bound_ = true;
        return cb;
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()() const {
        if (!fn_) return;
        if (bound_) {
            auto o = owner_.lock();
            if (!o || !o->IsAlive()) return;
        }
        auto keep = fn_;  // the call may reassign whoever holds this callback
        keep();
    }

private:
    std::function<void()> fn_;
    std::weak_ptr<engine::Component> owner_;
    bool bound_ = false;
};
