#pragma once
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Node.h"

namespace engine {

// Keeps its node at the target's world position plus an offset, after every Update of the
// frame. Its rotation is left as it is.
class FollowCamera : public Component {
  public:
    Handle<Node> target;
    Vec3 offset{0, 7, 7};

    void LateUpdate() override {
        if (Node* t = target.get()) node().SetPosition(t->position() + offset);
    }
};

}  // namespace engine
