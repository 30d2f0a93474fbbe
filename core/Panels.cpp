/*
 * Ties the class names used in layouts to functions that add the matching component to a node, and
 * runs the model, startup, battle and HUD registrations in that order.
 */
#include "core/Panels.h"

#include "battle/PlayerTitle.h"
#include "battle/Register.h"
#include "core/AlertView.h"
#include "core/DescView.h"
#include "core/Game.h"
#include "engine/Resources.h"
#include "hud/BottomUI.h"
#include "hud/MainUI.h"
#include "hud/Register.h"
#include "hud/StoryView.h"
#include "model/Register.h"
#include "services/CreateView.h"
#include "services/Startup.h"

namespace {
template <class T>
void Panel(engine::Resources& res, const char* name) {
    // The lambda captures nothing, since T is fixed at compile time: Panel<MainUI> registers a
    // function that adds a MainUI.
    res.RegisterComponent(
        name, [](engine::Node& n) -> engine::Component& { return n.AddComponent<T>(); });
}
}  // namespace

void RegisterPanelClasses(engine::Resources& res) {
    Panel<AlertView>(res, "AlertView");
    Panel<DescView>(res, "DescView");
    Panel<CreateView>(res, "CreateView");
    Panel<StoryView>(res, "StoryView");
    Panel<BottomUI>(res, "BottomUI");
    Panel<MainUI>(res, "MainUI");
    Panel<FigureDrag>(res, "FigureDrag");
}

void RegisterSubsystems(Game& game) {
    RegisterModel(game);
    RegisterStartup(game);
    RegisterBattle(game);
    RegisterHud(game);
}
