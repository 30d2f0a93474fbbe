#pragma once

class Game;

// Offline earnings (GameManager.OpenOffLineExpView) and the buff panel.
void RegisterBuff(Game& game);
