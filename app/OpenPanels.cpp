#include "app/OpenPanels.h"

#include "core/Game.h"
#include "core/GameManager.h"
#include "core/PanelOpeners.h"

namespace {

// The debug panel opens only once the debug code has been accepted this run, from the HUD or
// from the command line alike.
constexpr const char* kDebugPanel = "CheatView";

}  // namespace

std::string OpenPanels::Check(Game& game) const {
    const auto& openers = game.Get<PanelOpeners>();
    for (const std::string& name : pending_) {
        if (name == kDebugPanel && !GameManager::IsDebug())
            return "--open: the debug panel CheatView opens only in debug mode";
        if (openers.Has(name)) continue;
        std::string line = "--open: no panel is named \"" + name + "\"; the panels are:";
        for (const std::string& known : openers.Names()) line += " " + known;
        return line;
    }
    return {};
}

void OpenPanels::Step(Game& game) {
    if (pending_.empty() || !game.manager().FindView("MainUI")) return;
    const auto names = std::move(pending_);
    pending_.clear();
    for (const std::string& name : names)
        if (name != kDebugPanel || GameManager::IsDebug()) game.Get<PanelOpeners>().Open(name);
}
