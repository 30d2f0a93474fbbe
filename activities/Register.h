#pragma once

class Game;

// The activity list, the result screen and the targets; the lottery and the dice; the buff
// panel and the offline earnings; the gift codes. Their panels and the seams they answer.
void RegisterActivities(Game& game);
