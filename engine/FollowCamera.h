#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

// Keeps its node at the target's world position plus an offset in every frame drawn, after
// the frame's updates. Its rotation is left as it is. Headless nothing draws through it.
class FollowCamera : public Component {
  public:
    Handle<Node> target;
    Vec3 offset{0, 7, 7};

    void BeforeDraw() override {
        if (Node* t = target.get()) node().SetPosition(t->position() + offset);
    }
};

}  // namespace engine
