#include "services/RegisterSettings.h"

#include "core/Game.h"
#include "core/Panel.h"
#include "hud/HudHooks.h"
#include "services/CheatView.h"
#include "services/DeleteView.h"
#include "services/MoreGameView.h"
#include "services/PrivacyView.h"
#include "services/SettingView.h"
#include "services/StatsView.h"

void RegisterSettings(Game& game) {
    RegisterPanel<SettingView>(game, "SettingView");
    RegisterPanel<StatsView>(game, "StatsView");
    RegisterPanel<MoreGameView>(game, "MoreGameView");
    RegisterPanel<CheatView>(game, "CheatView");
    RegisterPanel<DeleteView>(game, "DeleteView");
    // Shown by name, as a screenshot wants; PrivacyView::OpenView is the gate in front of launch.
    RegisterPanel<PrivacyView>(game, "PrivacyView");
    game.Get<HudHooks>().qqOpen = [] { return SettingView::qqOpen(); };
}
