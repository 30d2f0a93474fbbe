#pragma once

class Game;

// The composition root: registers every subsystem of the game (panel classes, the seams lower
// folders call through, the panel openers). Passed to Game::Boot.
void ComposeGame(Game& game);
