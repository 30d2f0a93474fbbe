#pragma once
#include <string>
#include <vector>

class Game;

// `--open NAME`: the names are checked once the game has booted and the panels open, in order,
// on the first frame of play, each the way its HUD button opens it.
class OpenPanels {
  public:
    explicit OpenPanels(std::vector<std::string> names) : pending_(std::move(names)) {}

    // Empty when every name is a panel's; otherwise the one line to print, naming the panels
    // there are.
    std::string Check(Game& game) const;
    // After each frame.
    void Step(Game& game);

  private:
    std::vector<std::string> pending_;
};
