/*
 * Converts between activity ids and scenes: ids 1 to 5 sit one below their scene's value, so 3
 * gives 4.
 */
#include "model/GameModel.h"

SceneType GameModel::GetSceneIdByActId(int actId) const {
    if (actId >= 1 && actId <= 5) return static_cast<SceneType>(actId + 1);
    if (actId == 6) return SceneType::Pet;
    return SceneType::HangUp;
}

int GameModel::GetActIdBySceneId(SceneType sceneId) const {
    const int id = static_cast<int>(sceneId);
    if (id >= 2 && id <= 6) return id - 1;
    if (sceneId == SceneType::Pet) return 6;
    return 0;
}
