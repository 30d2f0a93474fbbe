#pragma once

class Game;

// The role panel with the titles, and the pet: their panels and the fight model's hooks.
void RegisterRolePet(Game& game);
