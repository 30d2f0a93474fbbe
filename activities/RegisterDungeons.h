#pragma once

class Game;

// The activity list, the dungeon result screen and the targets: their panels and seams.
void RegisterDungeons(Game& game);
