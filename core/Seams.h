#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/Actors.h"
#include "core/Callback.h"
#include "core/Notices.h"
#include "core/SceneType.h"
#include "core/SceneWaves.h"

namespace engine {
class Node;
}

// How the game manager and the player record (below every feature) reach the subsystems that
// build on them. Each member is filled when its subsystem registers (app/Compose.cpp); an empty
// one is skipped.
struct Seams {
    // The overlay, HUD and sound (hud/); null: notices are dropped.
    std::unique_ptr<Notices> notices;
    // The current scene's wave (battle/ SceneModel); null: no waves.
    SceneWaves* waves = nullptr;

    // StoryView.ShowStory: the intro on the first start, then the callback (hud/).
    std::function<void(Callback onDone)> showStory;
    // GameModel.InitData: reload the player record (model/).
    std::function<void()> initData;
    // FightModel.CalculateFight (battle/).
    std::function<void()> calculateFight;
    // SoundManager.SetEnable(GameModel.sound), at the start of play (hud/).
    std::function<void()> applySound;
    // SoundManager.SetEnable(value), from the sound setting (hud/).
    std::function<void(bool)> soundSetEnable;
    // Adds the hero's actor to the "player" model (battle/).
    std::function<HeroActor*(engine::Node& model)> addPlayer;
    // Adds a monster actor to a monster model (battle/).
    std::function<SceneActor*(engine::Node& model)> addMonster;
    // Monster.GetModelName: which model the scene's monsters use (battle/).
    std::function<std::string(SceneType)> monsterModelName;
    // ResultView.SetData(sceneId, 1) once a dungeon wave is done (activities/).
    std::function<void(SceneType)> openResult;
    // GameModel.Set_Layer(layer + 1); returns the new chapter (model/).
    std::function<int()> nextLayer;
    // TargetItem.ChallBossComplete once the chapter challenge is won (activities/).
    std::function<void()> challengeWon;
    // GameModel.Set_LastLoginTime(GameModel.GetDateTimeStamp()) (model/).
    std::function<void()> saveLastLogin;
    // FightModel.hp = FightModel.hpMax (battle/).
    std::function<void()> healHero;
    // GameAdManager.LoadRewardAd, the ad-configuration request, PlayAwardAds (services/) and
    // OpenOffLineExpView (activities/).
    std::function<void()> loadRewardAd;
    std::function<void()> requestAdConfig;
    std::function<void()> openOffLineExpView;
    std::function<void(Callback)> playAwardAds;
};
