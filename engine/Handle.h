#pragma once
#include <memory>

namespace engine {

// A weak reference to a scene object or component. It reads as empty once its target is
// destroyed, whether or not some other code still holds the memory alive for a moment.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    explicit Handle(const std::shared_ptr<T>& p) : ptr_(p) {}
    template <class U>
    Handle(const Handle<U>& other) : ptr_(other.weak()) {}

    T* get() const {
        T* p = ptr_.lock().get();
        return p && p->IsAlive() ? p : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    const std::weak_ptr<T>& weak() const { return ptr_; }
    void reset() { ptr_.reset(); }

    friend bool operator==(const Handle& a, const Handle& b) {
        return !a.ptr_.owner_before(b.ptr_) && !b.ptr_.owner_before(a.ptr_);
    }
    friend bool operator==(const Handle& a, std::nullptr_t) { return !a; }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace engine
