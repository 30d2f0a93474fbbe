#include "app/Compose.h"

#include "activities/GiftView.h"
#include "activities/RegisterBuff.h"
#include "activities/RegisterDungeons.h"
#include "activities/RegisterLottery.h"
#include "battle/PlayerTitle.h"
#include "battle/Register.h"
#include "core/AlertView.h"
#include "core/DescView.h"
#include "core/Game.h"
#include "core/Panel.h"
#include "growth/RegisterEquip.h"
#include "growth/RegisterRolePet.h"
#include "hud/BottomUI.h"
#include "hud/MainUI.h"
#include "hud/Register.h"
#include "hud/StoryView.h"
#include "model/Register.h"
#include "services/Ads.h"
#include "services/CreateView.h"
#include "services/RegisterSettings.h"
#include "services/Startup.h"

namespace {

void RegisterCore(Game& game) {
    RegisterPanelClass<AlertView>(game, "AlertView");
    RegisterPanel<DescView>(game, "DescView");
    RegisterPanelClass<FigureDrag>(game, "FigureDrag");
}

void RegisterHudPanels(Game& game) {
    RegisterPanelClass<CreateView>(game, "CreateView");
    RegisterPanelClass<StoryView>(game, "StoryView");
    RegisterPanelClass<BottomUI>(game, "BottomUI");
    RegisterPanelClass<MainUI>(game, "MainUI");
}

}  // namespace

// Lower folders first: a subsystem may use what those below it registered.
void ComposeGame(Game& game) {
    RegisterCore(game);
    RegisterModel(game);
    RegisterBattle(game);
    RegisterEquip(game);
    RegisterRolePet(game);
    RegisterBuff(game);
    RegisterLottery(game);
    RegisterGiftView(game);
    RegisterDungeons(game);
    RegisterHudPanels(game);
    RegisterHud(game);
    RegisterStartup(game);
    RegisterAds(game);
    RegisterSettings(game);
}
