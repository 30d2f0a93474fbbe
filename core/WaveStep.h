#pragma once

#include "core/SceneType.h"

namespace engine {
class Component;
}

// The battle's share of the manager: the current scene's wave, the hero and the live monsters
// live in battle/ (Waves), which fills this when it registers. The manager's frame calls the
// two steps in their place between the timers and the end of the frame.
class WaveStep {
  public:
    virtual ~WaveStep() = default;

    virtual bool HasLiveMonster() const = 0;
    // Spawns the scene's next monster or ends its finished wave; only with no live monster.
    virtual void StepWave() = 0;
    // Sends an idle hero to the first live monster.
    virtual void SendIdleHero() = 0;
    virtual void EnterScene(SceneType sceneId) = 0;
    virtual void RemoveMonster(engine::Component* monster) = 0;
};
