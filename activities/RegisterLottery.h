#pragma once

class Game;

// The treasure panel with its dice tab.
void RegisterLottery(Game& game);
