#pragma once

class Game;

// The start-up path: the start screen, the platform login, the story and the sound switch.
void RegisterStartup(Game& game);
