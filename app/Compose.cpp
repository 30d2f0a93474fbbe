#include "app/Compose.h"

#include "activities/Register.h"
#include "battle/Register.h"
#include "core/Register.h"
#include "growth/Register.h"
#include "hud/Register.h"
#include "services/Register.h"

// Lower folders first: a folder may use what those below it registered. The player record
// registers nothing: it answers every call directly.
void ComposeGame(Game& game) {
    RegisterCore(game);
    RegisterBattle(game);
    RegisterGrowth(game);
    RegisterActivities(game);
    RegisterHud(game);
    RegisterServices(game);
}
