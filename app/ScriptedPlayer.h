#pragma once

class Game;

// In a simulated run, presses what a player must press to get into play, by a tap at its centre,
// at most every few seconds: the platform's login and age-check dialogs when they show (in the
// window), else the start screen's enter button while the screen stays. A rewarded video that a
// feature asks for is watched to the end and closed.
class ScriptedPlayer {
  public:
    // After each frame.
    void Step(Game& game);
    // Where the run ended, for the summary line.
    static const char* Where(Game& game);

    static constexpr double kRetrySeconds = 3;

  private:
    double lastPress_ = -kRetrySeconds;
};
