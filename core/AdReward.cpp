#include "core/AdReward.h"

#include "core/Game.h"

AdReward& AdReward::Instance() {
    return Game::Current().Get<AdReward>();
}
