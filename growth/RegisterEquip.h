#pragma once

class Game;

// The item cell and tooltip, the equipment panel and the bag.
void RegisterEquip(Game& game);
