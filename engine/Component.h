#pragma once
#include <cstdint>
#include <memory>

#include "engine/Handle.h"

namespace engine {

class Node;
class Engine;

// Behaviour attached to a node. The engine calls Awake when it is added, Start once before the
// first Update, then Update and LateUpdate every frame while its node is active, BeforeDraw
// before a frame is drawn (never headless), and OnDestroy when its node (or the component) is
// destroyed.
class Component : public std::enable_shared_from_this<Component> {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update(float deltaTime) {}
    virtual void LateUpdate() {}
    // Work only the eye needs (poses, facing the camera); the game's rules never read it.
    virtual void BeforeDraw() {}
    virtual void OnDestroy() {}
    // The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool paused) {}

    Node& node() const { return *node_; }
    Engine& engine() const;
    bool IsAlive() const { return !destroyed_; }

    template <class T = Component>
    Handle<T> handle() {
        return Handle<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    bool enabled = true;

  protected:
    Component() = default;

  private:
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
