#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "core/SceneType.h"

// The current scene, its kill count against the quota, and where actors are placed.
class SceneModel {
  public:
    using Pos = std::pair<float, float>;  // (x, z) on the ground plane

    static SceneModel& Instance();

    void EnterScene(SceneType sceneId);
    std::string GetSceneName() const;
    std::string GetMainUISceneName() const;
    Pos GetBornPos() const;
    Pos GetNextPos() const;
    // True once the scene's quota of monsters has been killed.
    bool WaveDone() const { return curNumber >= maxNumber; }
    void CountKill() { curNumber += 1; }
    bool IsBoss() const { return sceneId == SceneType::Boss || sceneId == SceneType::Chall; }

    SceneType sceneId = SceneType::Empty;
    std::int32_t curNumber = 0;
    std::int32_t maxNumber = 0;

  private:
    Pos bornPos1{35.0f, -20.0f};
    Pos bornPos2{35.0f, -1.3f};
    Pos bornPos3{35.0f, -1.3f};
    Pos bornPos4{35.0f, -1.3f};
    Pos bornPos5{35.0f, -1.3f};
    Pos bornPos6{6.0f, -4.2f};
    Pos bornPos7{8.7f, -4.3f};
    Pos bornPos8{35.0f, -1.3f};
};
