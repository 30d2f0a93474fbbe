/*
 * Registers the buff panel and routes the offline earnings seam to the payment code.
 */
#include "activities/RegisterBuff.h"

#include "activities/BuffView.h"
#include "activities/OffLineExp.h"
#include "core/Panel.h"

void RegisterBuff(Game& game) {
    RegisterPanel<BuffView>(game, "BuffView");
    game.seams().openOffLineExpView = [] { offline::OpenOffLineExpView(); };
}
