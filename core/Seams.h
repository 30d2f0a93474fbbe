#pragma once
#include <functional>
#include <string>
#include <vector>

#include "battle/SceneType.h"
#include "core/Actors.h"
#include "core/Callback.h"
#include "model/ProVo.h"

namespace engine {
class Node;
}

// Calls from the game manager into subsystems that plug in after it. Each stays empty (and the
// manager skips it) until its subsystem registers it in Game::Boot; when a subsystem lands, its
// calls may replace the seam with a direct call.
struct Seams {
    // StoryView.ShowStory: the intro on the first start, then the callback.
    std::function<void(Callback onDone)> showStory;
    // GameModel.InitData: reload the player record.
    std::function<void()> initData;
    // FightModel.CalculateFight.
    std::function<void()> calculateFight;
    // SoundManager.SetEnable(GameModel.sound), at the start of play.
    std::function<void()> applySound;
    // SoundManager.SetEnable(value), from the sound setting.
    std::function<void(bool)> soundSetEnable;
    // Adds the hero's actor to the "player" model.
    std::function<HeroActor*(engine::Node& model)> addPlayer;
    // Adds a monster actor to a monster model.
    std::function<SceneActor*(engine::Node& model)> addMonster;
    // Monster.GetModelName: which model the scene's monsters use.
    std::function<std::string(SceneType)> monsterModelName;
    // ResultView.SetData(sceneId, 1) once a dungeon wave is done.
    std::function<void(SceneType)> openResult;
    // The HUD: both health bars full (MainUI.Set_myHp(1), Set_otherHp(1)).
    std::function<void()> fillHealthBars;
    // BottomUI.ShowTips.
    std::function<void(const std::string&)> showTips;
    // GameModel.Set_Layer(layer + 1); returns the new chapter.
    std::function<int()> nextLayer;
    // GameModel.Set_LastLoginTime(GameModel.GetDateTimeStamp()).
    std::function<void()> saveLastLogin;
    // FightModel.hp = FightModel.hpMax.
    std::function<void()> healHero;
    // GameAdManager.LoadRewardAd, the ad-configuration request, OpenOffLineExpView, PlayAwardAds.
    std::function<void()> loadRewardAd;
    std::function<void()> requestAdConfig;
    std::function<void()> openOffLineExpView;
    std::function<void(Callback)> playAwardAds;

    // Later parts that the battle and the HUD read; empty: nothing unlocked, no pet, no red point.
    // RoleTitleItem.CheckOpen(isCalculateFight).
    std::function<void(bool)> checkTitles;
    // The properties of every unlocked title, in titleList order (RoleTitleItem.GetProList).
    std::function<std::vector<ProVo>()> titlePros;
    // PetView.GetProList(next).
    std::function<std::vector<ProVo>(int)> petPros;
    // RoleTitleItem.GetSprite(id): the title's picture.
    std::function<std::string(int)> titleSprite;
    // The HUD's red points: bag, equipment, activities, pet, dice.
    std::function<bool()> compRedPoint, equipRedPoint, activityRedPoint, petRedPoint, diceRedPoint;
    // PetView.OpenView: the pet panel or the egg panel.
    std::function<void()> openPetView;
};
