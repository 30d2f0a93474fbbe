#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Actors.h"
#include "core/Callback.h"
#include "core/SceneType.h"
#include "core/Timer.h"
#include "engine/Component.h"
#include "engine/Handle.h"

class BaseView;
class Game;
namespace engine {
class Node;
}

// The long-lived object that starts the game and drives it: start-up, the frame loop, timers,
// monster waves, and the registry of open panels.
class GameManager : public engine::Component {
  public:
    static GameManager& Instance();
    // Debug mode, switched on by a gift code.
    static bool& IsDebug();

    void Awake() override;
    void Start() override;
    void Update(float deltaTime) override;
    void OnApplicationPause(bool paused) override;

    void LaunchGame();
    void EnterGame();
    void EnterScene(SceneType sceneId);
    void RemoveMonster(SceneActor* monster);
    engine::Node* InstantiateModel(const std::string& name);

    BaseView* OpenView(const std::string& name);
    void CloseView(const std::string& name);
    template <class T>
    T* OpenView(const std::string& name) {
        return dynamic_cast<T*>(OpenView(name));
    }
    // The open panel of that name, if any.
    BaseView* FindView(const std::string& name) const;

    std::shared_ptr<Timer> AddTimer(Callback functon, float time, std::int32_t times);
    void RemoveTimer(const std::shared_ptr<Timer>& timer);

    void OpenOffLineExpView();
    void PlayAwardAds(Callback callback);

    engine::Node* UIRoot = nullptr;
    std::int32_t uiOrder = 0;
    std::map<std::string, engine::Handle<BaseView>> viewDic;
    engine::Handle<HeroActor> player;
    std::vector<engine::Handle<SceneActor>> monsterList;
    std::vector<std::shared_ptr<Timer>> timerList;

  private:
    void StartPlay();
    void PayAdReward();
    void StepTimers(float deltaTime);
    void StepWave();
    void SpawnMonster(SceneType sceneId);
    void SendIdleHero();
    void ShowAlert(const std::string& text);
};
