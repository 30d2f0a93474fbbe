#pragma once

class Game;

// The dialogs every folder opens: the message dialog and the description panel.
void RegisterCore(Game& game);
