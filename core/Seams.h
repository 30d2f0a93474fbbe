#pragma once
#include <functional>
#include <memory>

#include "core/Callback.h"
#include "core/Notices.h"
#include "core/SceneType.h"
#include "core/WaveStep.h"

// The calls that must run upward: from the manager and the player record (below every feature)
// and from the battle's wave step to the subsystems that build on them. Each member is filled
// when its subsystem registers (app/Compose.cpp); an empty one is skipped.
struct Seams {
    // The overlay, HUD and sound (hud/); null: notices are dropped.
    std::unique_ptr<Notices> notices;
    // The wave, the hero and the monsters (battle/ Waves); null: no battle.
    WaveStep* waves = nullptr;

    // GameManager.EnterGame: the story on the first start, then the start of play (services/).
    std::function<void()> enterGame;
    // GameAdManager's ad-configuration request, from LaunchGame (services/).
    std::function<void()> requestAdConfig;
    // GameAdManager.Request, from PlayAwardAds outside debug mode (services/).
    std::function<void(Callback)> playAwardAds;
    // The offline earnings, from OpenOffLineExpView (activities/).
    std::function<void()> openOffLineExpView;

    // FightModel.CalculateFight, when the record's level or equipment changes (battle/).
    std::function<void()> calculateFight;
    // SoundManager.SetEnable(value), from GameModel.Set_sound (hud/).
    std::function<void(bool)> soundSetEnable;

    // ResultView.SetData(sceneId, 1) once a dungeon wave is done (activities/).
    std::function<void(SceneType)> openResult;
    // TargetItem.ChallBossComplete once the chapter challenge is won (activities/).
    std::function<void()> challengeWon;
};
