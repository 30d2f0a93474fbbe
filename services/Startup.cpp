/*
 * Brings the game from loaded data into play. InitData comes first because later steps read the
 * model, such as the sound switch; then the main panels open, the player is added and the scene
 * entered.
 */
#include "services/Startup.h"

#include "battle/FightModel.h"
#include "battle/Waves.h"
#include "core/GameManager.h"
#include "hud/SoundManager.h"
#include "model/GameModel.h"
#include "services/GameAdManager.h"

void StartPlay() {
    auto& model = GameModel::Instance();
    auto& gm = GameManager::Instance();
    model.InitData();
    FightModel::Instance().CalculateFight();
    gm.OpenView("BottomUI");
    gm.OpenView("MainUI");
    Waves::Instance().AddPlayer();
    SoundManager::Instance().SetEnable(model.sound);
    gm.EnterScene(SceneType::HangUp);
    GameAdManager::Instance().LoadRewardAd();
    gm.AddTimer(Callback::Bind(gm, &GameManager::OpenOffLineExpView), 0.01f, 1);
    // The first stamp is due after 1 second, behind the offline view's 0.01, so this timer has not
    // yet overwritten the previous login time.
    gm.AddTimer(Callback::Bound(gm,
                                [] {
                                    auto& m = GameModel::Instance();
                                    m.Set_LastLoginTime(m.GetDateTimeStamp());
                                }),
                1.0f, -1);
}
