/*
 * Hands out the hooks kept by the current game context.
 */
#include "hud/HudHooks.h"

#include "core/Game.h"

HudHooks& HudHooks::Instance() {
    return Game::Current().Get<HudHooks>();
}
