/*
 * Each callback looks the player record up when it is called, so registering itself touches no
 * record.
 */
#include "model/Register.h"

#include "core/Game.h"
#include "model/GameModel.h"

void RegisterModel(Game& game) {
    auto& s = game.seams();
    s.initData = [] { GameModel::Instance().InitData(); };
    s.saveLastLogin = [] {
        auto& m = GameModel::Instance();
        m.Set_LastLoginTime(m.GetDateTimeStamp());
    };
    // Returns the layer as the record holds it after the setter.
    s.nextLayer = [] {
        auto& m = GameModel::Instance();
        m.Set_Layer(m.layer + 1);
        return m.layer;
    };
}
