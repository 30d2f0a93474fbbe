/*
 * Keeps a table from panel name to callback on the current Game, so code holding only a name can
 * open the panel.
 */
#include "core/PanelOpeners.h"

#include "core/Game.h"
#include "core/GameManager.h"

PanelOpeners& PanelOpeners::Instance() {
    return Game::Current().Get<PanelOpeners>();
}

void PanelOpeners::Add(const std::string& name) {
    // The lambda copies name because it runs later, when the caller's string may be gone.
    Add(name, [name] { GameManager::Instance().OpenView(name); });
}

void PanelOpeners::Add(const std::string& name, Opener opener) {
    // Adding a name again replaces its earlier opener.
    openers_[name] = std::move(opener);
}

bool PanelOpeners::Open(const std::string& name) const {
    auto it = openers_.find(name);
    if (it == openers_.end()) return false;
    it->second();
    return true;
}

std::vector<std::string> PanelOpeners::Names() const {
    std::vector<std::string> names;
    names.reserve(openers_.size());
    for (const auto& [name, opener] : openers_) names.push_back(name);
    return names;
}
