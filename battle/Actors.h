#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "battle/SceneObj.h"
#include "core/SceneType.h"
#include "core/Timer.h"

class Monster;
class Pet;

// Kills paid since the context was made; read by the headless summary.
struct BattleStats {
    std::int64_t kills = 0;
};

// The hero: walks to the target, plays the four-attack cycle, is paid for each kill and keeps
// the pet at its side.
class Player : public SceneObj {
  public:
    void Awake() override;
    void Update(float deltaTime) override { Step(deltaTime); }
    void OnDestroy() override;

    // True while the hero has a live target (a destroyed one counts as none).
    bool HasTarget() const;
    // Walks to the monster and starts the attack cycle.
    void Kill(engine::Handle<Monster> monster);
    void Attack(const std::string& actionName);
    void ActionEnd(const std::string& actionName) override;

    engine::Handle<Monster> target;
    engine::Handle<Monster> effectTarget;
    std::int32_t attackTimes = 0;
    engine::Handle<Pet> pet;

  private:
    void Arrive();
    void Hit();
    void UpdatePet();
    void ShowDropExp();
};

// A monster: stands, strikes back when asked, and is removed by the hero's kill.
class Monster : public SceneObj {
  public:
    static std::string GetModelName(SceneType sceneId);
    static const std::array<const char*, 5> bossModelName;

    void Awake() override;
    void Update(float deltaTime) override { Step(deltaTime); }
    void OnDestroy() override;
    void ActionEnd(const std::string& actionName) override { PlayAction("idle"); }
    void AttackPlayer(Player& player);

    float hpMax = 1;
    float hp = 0;
    std::shared_ptr<Timer> timer;

  private:
    void Strike(const engine::Handle<Player>& player);
};

// The pet that follows the hero.
class Pet : public SceneObj {
  public:
    void Awake() override { SetUp(); }
    void Update(float deltaTime) override { Step(deltaTime); }
};
