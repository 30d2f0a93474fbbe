#include "core/Game.h"

#include "core/GameManager.h"

Game::Game(engine::EngineServices services, GameConfig config)
    : previous_(current_), config_(std::move(config)) {
    current_ = this;
    engine_ = std::make_unique<engine::Engine>(std::move(services));
}

Game::~Game() {
    // The engine: scene objects first (their OnDestroy may still use singletons and services),
    // then its services. Then the singletons, in reverse order of creation.
    engine_.reset();
    manager_ = nullptr;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) slots_[*it].reset();
    current_ = previous_;
}

GameManager& Game::manager() {
    assert(manager_ && "game not booted");
    return *manager_;
}

void Game::Boot(Composer compose) {
    if (manager_) return;
    auto& res = engine_->resources();
    for (const auto& err : res.LoadLayouts(config_.assetsDir + "/layouts"))
        engine_->log().Error("layout: " + err);
    if (compose) compose(*this);
    // The manager is created first, so it updates first every frame.
    auto& node = engine_->CreateNode("GameManager");
    manager_ = &node.AddComponent<GameManager>();
}
