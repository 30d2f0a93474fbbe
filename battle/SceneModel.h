#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "core/SceneType.h"
#include "core/SceneWaves.h"

// The current scene, its kill count against the quota, and where actors are placed.
class SceneModel : public SceneWaves {
  public:
    static SceneModel& Instance();

    void EnterScene(SceneType sceneId) override;
    std::string GetSceneName() const override;
    std::string GetMainUISceneName() const;
    Pos GetBornPos() const override;
    Pos GetNextPos() const override;
    SceneType CurrentScene() const override { return sceneId; }
    bool WaveDone() const override { return curNumber >= maxNumber; }
    void CountKill() override { curNumber += 1; }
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
