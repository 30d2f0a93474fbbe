#pragma once

class Game;

// Loads the battle's models, sets up the map and the main camera, registers the figure drag of
// the role panel and fills the manager's wave step and the record's fight-power seam.
void RegisterBattle(Game& game);
