#pragma once

class Game;

// The item cell and tooltip, the equipment panel and the bag; the role panel with its titles,
// and the pet.
void RegisterGrowth(Game& game);
