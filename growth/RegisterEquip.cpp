/*
 * Registers the item and equipment part of the growth panels on its own, under the same names that
 * RegisterGrowth gives them.
 */
#include "growth/RegisterEquip.h"

#include "core/Panel.h"
#include "growth/BagListItem.h"
#include "growth/BagView.h"
#include "growth/EquipView.h"
#include "growth/GoodsItem.h"
#include "growth/GoodsTips.h"

void RegisterEquip(Game& game) {
    RegisterPanelClass<GoodsItem>(game, "GoodsItem");
    RegisterPanelClass<GoodsTips>(game, "GoodsTips");
    RegisterPanelClass<BagListItem>(game, "BagListItem");
    RegisterPanel<EquipView>(game, "EquipView");
    RegisterPanel<BagView>(game, "BagView");
}
