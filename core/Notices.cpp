/*
 * Looks the seam up on each Instance call, so a HUD that registers later takes over from the
 * silent default at the next call.
 */
#include "core/Notices.h"

#include "core/Game.h"
#include "core/GameStatics.h"

Notices& Notices::Instance() {
    static Notices none;  // stateless: safe to share between contexts
    auto& seams = Game::Current().seams();
    return seams.notices ? *seams.notices : none;
}

void RefreshHud() {
    Game::Current().Get<GameStatics>().gameUpdate = true;
}
