#pragma once

class Game;

// Loads the battle's models, sets up the map and the main camera, and fills the manager's
// seams that the battle answers.
void RegisterBattle(Game& game);
