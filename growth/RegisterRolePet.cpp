/*
 * Registers the role, title and pet panels and fills the hooks through which battle code reaches
 * the title and pet rules.
 */
#include "growth/RegisterRolePet.h"

#include "battle/GrowthHooks.h"
#include "core/Game.h"
#include "core/Panel.h"
#include "growth/PetEggView.h"
#include "growth/PetView.h"
#include "growth/RoleTitleItem.h"
#include "growth/RoleView.h"
#include "growth/TitleTips.h"

void RegisterRolePet(Game& game) {
    RegisterPanel<RoleView>(game, "RoleView");
    RegisterPanelClass<RoleTitleItem>(game, "RoleTitleItem");
    RegisterPanelClass<TitleTips>(game, "TitleTips");
    RegisterPanel<PetView>(game, "PetView", [] { PetView::OpenView(); });
    RegisterPanel<PetEggView>(game, "PetEggView");

    // The hooks let callers use these rules without including the panels. The lambdas capture
    // nothing and call static functions, so they do not depend on a panel being open.
    auto& hooks = game.Get<GrowthHooks>();
    hooks.checkTitles = [](bool isCalculateFight) { RoleTitleItem::CheckOpen(isCalculateFight); };
    hooks.titlePros = [] { return RoleTitleItem::UnlockedPros(); };
    hooks.petPros = [](int next) { return PetView::GetProList(next); };
    hooks.titleSprite = [](int id) { return RoleTitleItem::GetSprite(id); };
}
