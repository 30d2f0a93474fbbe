#pragma once

class Game;

// The settings, consent, data reset, more-games and debug panels, and the HUD's group rule.
void RegisterSettings(Game& game);
