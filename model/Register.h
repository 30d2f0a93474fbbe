#pragma once

class Game;

// Fills the manager's seams that the player record answers.
void RegisterModel(Game& game);
