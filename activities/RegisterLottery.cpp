/*
 * Registers the treasure panel together with the dice panel and dice item its third tab needs.
 */
#include "activities/RegisterLottery.h"

#include "activities/DiceItem.h"
#include "activities/DicePanel.h"
#include "activities/LotteryView.h"
#include "core/Panel.h"

void RegisterLottery(Game& game) {
    RegisterPanel<LotteryView>(game, "LotteryView");
    RegisterPanelClass<DicePanel>(game, "DicePanel");
    RegisterPanelClass<DiceItem>(game, "DiceItem");
}
