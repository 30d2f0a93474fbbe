#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Handle.h"
#include "engine/Node.h"
#include "engine/Widgets.h"

class Game;

// The desktop keys. Each acts as a tap on a button would, and only on a button a tap could
// reach: Escape is the top-most panel's close button (on the bare HUD it asks whether to quit),
// Return its confirm, 1–6 the HUD's bottom buttons, a few letters the side buttons, Tab moves a
// visible focus over the panel's buttons and Space (or Return) presses it. Nothing destructive
// is one key away: the data reset and the debug panel are never pressed by a key, and a
// question's confirm (which may spend) only by moving the focus onto it first.
class Keyboard {
  public:
    // Action names and their default keys, in the order the settings file lists them.
    static const std::vector<std::pair<std::string, std::string>>& DefaultBindings();

    // Binds keys from action → key name (unknown actions and keys are ignored; missing actions
    // keep their default key) and takes the engine's keys.
    void Install(Game& game, const std::map<std::string, std::string>& bindings);
    void Press(Game& game, const std::string& key);

    // The button the focus is on; null when none.
    engine::Button* focus() const { return focus_.get(); }

  private:
    void Back(Game& game);
    void Confirm(Game& game);
    void MoveFocus(Game& game);
    void PressHud(Game& game, const char* button);
    void SetFocus(engine::Button* b);

    std::map<std::string, std::string> actionOfKey_;
    engine::Handle<engine::Button> focus_;
    engine::Handle<engine::Node> ring_;
    engine::Handle<engine::Node> quitQuestion_;  // the AlertView asking whether to quit
};
