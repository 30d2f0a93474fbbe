/*
 * Registers the growth panels and the cells and rows they are built from with the game, each under
 * a name. The names are what callers open panels by, such as "GoodsTips" in GoodsItem, so a
 * changed name has to change there too.
 */
#include "growth/Register.h"

#include "core/Panel.h"
#include "growth/BagListItem.h"
#include "growth/BagView.h"
#include "growth/EquipView.h"
#include "growth/GoodsItem.h"
#include "growth/GoodsTips.h"
#include "growth/PetEggView.h"
#include "growth/PetView.h"
#include "growth/RoleTitleItem.h"
#include "growth/RoleView.h"
#include "growth/TitleTips.h"

void RegisterGrowth(Game& game) {
    RegisterPanelClass<GoodsItem>(game, "GoodsItem");
    RegisterPanelClass<GoodsTips>(game, "GoodsTips");
    RegisterPanelClass<BagListItem>(game, "BagListItem");
    RegisterPanel<EquipView>(game, "EquipView");
    RegisterPanel<BagView>(game, "BagView");
    RegisterPanel<RoleView>(game, "RoleView");
    RegisterPanelClass<RoleTitleItem>(game, "RoleTitleItem");
    // The fight model opens it through its opener when a recomputation unlocks a title.
    RegisterPanel<TitleTips>(game, "TitleTips", [] { TitleTips::OpenNewest(); });
    // The opener goes through PetView::OpenView, which may pick "PetEggView" instead; both names
    // must therefore be registered.
    RegisterPanel<PetView>(game, "PetView", [] { PetView::OpenView(); });
    RegisterPanel<PetEggView>(game, "PetEggView");
}
