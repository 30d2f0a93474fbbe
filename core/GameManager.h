#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Callback.h"
#include "core/SceneType.h"
#include "core/Timer.h"
#include "engine/Component.h"
#include "engine/Handle.h"

class BaseView;
namespace engine {
class Node;
}

// The long-lived object that starts the game and drives it: the frame loop in its order, the
// timers and the registry of open panels. The wave, the hero and the monsters are the battle's
// (battle/Waves), starting play is the start-up's (services/Startup); the manager calls them
// through its seams.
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
    // The battle's (battle/Waves): leave the scene for another; take a monster out of play,
    // destroy it and count it for the wave (anything but a monster is left alone).
    void EnterScene(SceneType sceneId);
    void RemoveMonster(engine::Component* monster);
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
    std::vector<std::shared_ptr<Timer>> timerList;

  private:
    void PayAdReward();
    void StepTimers(float deltaTime);
};
