#pragma once
#include <string>
#include <utility>

#include "core/SceneType.h"

// What the manager's wave step asks of the current scene; the battle's SceneModel answers.
class SceneWaves {
  public:
    using Pos = std::pair<float, float>;  // (x, z) on the ground plane

    virtual ~SceneWaves() = default;
    virtual SceneType CurrentScene() const = 0;
    // True once the scene's quota of monsters has been killed.
    virtual bool WaveDone() const = 0;
    virtual void CountKill() = 0;
    virtual void EnterScene(SceneType sceneId) = 0;
    virtual std::string GetSceneName() const = 0;
    virtual Pos GetBornPos() const = 0;
    virtual Pos GetNextPos() const = 0;
};
