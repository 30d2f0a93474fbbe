#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

// What the game manager asks of the battle's actors; battle/ implements them.
class SceneActor : public engine::Component {
public:
    // Places the actor at (x, 0, z) in its parent's space.
    virtual void SetPos(float x, float z) = 0;
};

class HeroActor : public virtual SceneActor {
public:
    // True while the hero has a live target (a destroyed one counts as none).
    virtual bool HasTarget() const = 0;
    // Walks to the monster and starts the attack cycle.
    virtual void Kill(engine::Handle<SceneActor> monster) = 0;
    virtual void PlayAction(const std::string& name) = 0;
};
