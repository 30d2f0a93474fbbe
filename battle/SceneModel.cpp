/*
 * Keeps the current scene and its kill count, and derives names, quota and positions from them.
 * EnterScene sets the scene and restarts the count. The other methods read that state, so they
 * answer for the new scene only after it has run.
 */
#include "battle/SceneModel.h"

#include "core/Format.h"
#include "core/Game.h"
#include "model/GameModel.h"

SceneModel& SceneModel::Instance() {
    return Game::Current().Get<SceneModel>();
}

void SceneModel::EnterScene(SceneType id) {
    sceneId = id;
    curNumber = 0;
    // With a quota of 1, WaveDone turns true at the first CountKill.
    maxNumber = IsBoss() ? 1 : GameModel::maxMonsterNumber;
}

std::string SceneModel::GetSceneName() const {
    switch (sceneId) {
        case SceneType::Exp:
            return "经验副本";
        case SceneType::Coin:
            return "金币副本";
        case SceneType::Strength:
            return "试炼副本";
        case SceneType::Step:
            return "进阶副本";
        case SceneType::Boss:
            return "妖王首领";
        case SceneType::Chall:
            return "英雄挑战";
        case SceneType::Pet:
            return "宠物副本";
        default:
            return "除妖谷";
    }
}

std::string SceneModel::GetMainUISceneName() const {
    // Idle play goes on past any quota, so its name carries no count.
    if (sceneId == SceneType::HangUp) return GetSceneName();
    return Format("{0}中（{1}/{2}）", GetSceneName(), curNumber, maxNumber);
}

SceneModel::Pos SceneModel::GetBornPos() const {
    switch (sceneId) {
        case SceneType::Exp:
            return bornPos2;
        case SceneType::Coin:
            return bornPos3;
        case SceneType::Strength:
            return bornPos4;
        case SceneType::Step:
            return bornPos5;
        case SceneType::Boss:
        case SceneType::Chall:
            return bornPos6;
        case SceneType::Pet:
            return bornPos8;
        default:
            return bornPos1;
    }
}

SceneModel::Pos SceneModel::GetNextPos() const {
    // The boss spot is fixed and uses up no random draw.
    if (IsBoss()) return bornPos7;
    const Pos p = GetBornPos();
    auto& rnd = Game::Current().engine().random();
    // Around the default start (35, -20), x falls between 32 and 37 and z between -25 and -15.
    const float dx = rnd.Range(-3.0f, 2.0f);
    const float dz = rnd.Range(-5.0f, 5.0f);
    return {p.first + dx, p.second + dz};
}
