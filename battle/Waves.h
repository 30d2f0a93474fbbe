#pragma once
#include <vector>

#include "battle/Actors.h"
#include "core/WaveStep.h"
#include "engine/Handle.h"

// The manager's wave step and what it works on: the hero, the live monsters in spawn order and
// the current scene's wave (SceneModel). The manager's frame calls the step and its EnterScene
// and RemoveMonster land here (core/WaveStep.h).
class Waves : public WaveStep {
  public:
    static Waves& Instance();

    bool HasLiveMonster() const override { return !monsterList.empty(); }
    void StepWave() override;
    void SendIdleHero() override;
    // Heals the hero, clears the monsters, enters the scene and places the hero at its start.
    void EnterScene(SceneType sceneId) override;
    // Takes the monster out by identity and destroys it; counts the kill for the wave.
    void RemoveMonster(engine::Component* monster) override;
    // The hero: a Player on a new "player" model (with its title), at the start of play.
    Player* AddPlayer();

    engine::Handle<Player> player;
    std::vector<engine::Handle<Monster>> monsterList;

  private:
    void SpawnMonster(SceneType sceneId);
};
