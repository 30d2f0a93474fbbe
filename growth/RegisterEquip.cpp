#include "growth/RegisterEquip.h"

#include "core/Panel.h"
#include "growth/EquipView.h"
#include "growth/GoodsItem.h"
#include "growth/GoodsTips.h"

void RegisterEquip(Game& game) {
    RegisterPanelClass<GoodsItem>(game, "GoodsItem");
    RegisterPanelClass<GoodsTips>(game, "GoodsTips");
    RegisterPanel<EquipView>(game, "EquipView");
}
