#include "services/GameAdManager.h"

#include "core/Game.h"

GameAdManager& GameAdManager::Instance() {
    return Game::Current().Get<GameAdManager>();
}
