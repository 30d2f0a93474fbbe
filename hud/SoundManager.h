#pragma once
#include "engine/Component.h"

namespace engine {
class Node;
}

// The game's four sounds: looping music and three effects, under one switch that follows the
// player's sound setting.
class SoundManager : public engine::Component {
  public:
    // The scene's one SoundManager (made with the game's scene objects).
    static SoundManager& Instance();
    // Creates the component in the scene; the game does this once at boot.
    static SoundManager& Create(engine::Engine& engine);

    void SetEnable(bool value);
    void PlayAttack();
    void PlaySuccess();
    void PlayDice();

    bool IsEnabled = true;
    // The music plays, looping, while this object is shown.
    engine::Node* bg = nullptr;

    // Clip names the audio backend plays.
    static constexpr const char* kMusic = "bg";
    static constexpr const char* kSkill = "skill";
    static constexpr const char* kSuccess = "success";
    static constexpr const char* kDice = "dice";

  protected:
    void Awake() override;

  private:
    void Play(const char* clip);
};
