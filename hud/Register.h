#pragma once

class Game;

// Fills the manager's seams that the HUD and the overlay answer.
void RegisterHud(Game& game);
