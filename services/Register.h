#pragma once

class Game;

// The start screen and the start of play, rewarded videos, and the settings, consent, data
// reset, more-games and debug panels.
void RegisterServices(Game& game);
