#pragma once
#include <string>

#include "core/Callback.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Animation;
class NavAgent;
class Node;
}  // namespace engine

// Base of the actors that fight: walks with a navigation agent and plays named actions, whose
// end it reports through ActionEnd.
class SceneObj : public engine::Component {
  public:
    // Places the actor at (x, 0, z) in its parent's space.
    void SetPos(float px, float pz);
    void Move(engine::Vec3 pos, Callback callback, float distance);
    void PlayAction(const std::string& actionName);
    // Replays the hit effect on this actor from its start.
    void PlayEffect();
    virtual void ActionEnd(const std::string& actionName) {}

    engine::Vec3 position() const;

    engine::NavAgent* navAgent = nullptr;
    engine::Animation* animat = nullptr;
    Callback moveCallback;
    std::string actionName;
    float actionTime = 0;
    float currActionTime = 0;
    engine::Handle<engine::Node> effect;

  protected:
    // Base set-up; each actor runs it from its own set-up.
    void SetUp();
    // Base per-frame step: the action's end, then arrival.
    void Step(float deltaTime);

  private:
    engine::Animation* effectAnimation_ = nullptr;
};
