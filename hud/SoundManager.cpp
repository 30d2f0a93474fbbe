/*
 * Plays the music and effects under one switch, with the bg node's active state recording whether
 * music is on.
 */
#include "hud/SoundManager.h"

#include "core/Game.h"
#include "engine/Engine.h"

namespace {
struct SoundStatics {
    engine::Handle<SoundManager> instance;
};
}  // namespace

SoundManager& SoundManager::Instance() {
    auto& s = Game::Current().Get<SoundStatics>();
    if (SoundManager* m = s.instance.get()) return *m;
    // Nobody has made one yet or it was destroyed, so a new one is made on demand.
    return Create(Game::Current().engine());
}

SoundManager& SoundManager::Create(engine::Engine& engine) {
    return engine.CreateNode("SoundManager").AddComponent<SoundManager>();
}

void SoundManager::Awake() {
    Game::Current().Get<SoundStatics>().instance = handle<SoundManager>();
    bg = node().CreateChild("bg");
    // The start screen and the story are silent; the start of play applies the setting.
    SetEnable(false);
}

void SoundManager::SetEnable(bool value) {
    IsEnabled = value;
    if (!bg) return;
    const bool wasShown = bg->activeSelf();
    bg->SetActive(value);
    // Music starts only when bg goes from hidden to shown, so enabling twice does not restart the
    // track.
    if (value && !wasShown) engine().audio().PlayMusic(kMusic, true);
    if (!value) engine().audio().StopMusic();
}

void SoundManager::Play(const char* clip) {
    if (IsEnabled) engine().audio().PlayEffect(clip);
}

void SoundManager::PlayAttack() {
    Play(kSkill);
}
void SoundManager::PlaySuccess() {
    Play(kSuccess);
}
void SoundManager::PlayDice() {
    Play(kDice);
}
