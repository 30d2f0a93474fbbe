#pragma once
// The game in play for the drawing benchmarks: the battle with the HUD, six seconds in.
#include <string>

#include "app/Compose.h"
#include "core/Game.h"
#include "core/GameManager.h"

struct InPlay {
    GameConfig config;
    Game game;
    InPlay() : config(Config()), game(engine::EngineServices::Null(), config) {
        game.Boot(ComposeGame);
        game.Frame(1.0f / 60);
        game.manager().CloseView("CreateView");
        game.engine().prefs().SetInt("story", 1);  // straight into play
        game.manager().EnterGame();
        for (int i = 0; i < 6 * 60; ++i) game.Frame(1.0f / 60);
    }
    static GameConfig Config() {
        GameConfig c;
        c.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
        return c;
    }
};
