#pragma once

class Game;

// The story, the overlay and the HUD; answers the game's notices (tips, dialogs, damage texts,
// health bars, sounds) with them and the sound, which is made here.
void RegisterHud(Game& game);
