/*
 * Looks the hook table up through whichever game is current.
 */
#include "battle/GrowthHooks.h"

#include "core/Game.h"

GrowthHooks& GrowthHooks::Instance() {
    return Game::Current().Get<GrowthHooks>();
}
