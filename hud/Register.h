#pragma once

class Game;

// Answers the game's notices (tips, dialogs, damage texts, health bars, sounds) with the
// overlay, the HUD and the sound.
void RegisterHud(Game& game);
