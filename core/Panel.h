#pragma once
#include <string>

#include "core/Game.h"
#include "core/PanelOpeners.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

// A layout whose root names `name` gets a T when it is instantiated.
template <class T>
void RegisterPanelClass(Game& game, const std::string& name) {
    game.engine().resources().RegisterComponent(
        name, [](engine::Node& n) -> engine::Component& { return n.AddComponent<T>(); });
}

// A panel players open by name (HUD buttons, `--open`): its class, opened through
// GameManager.OpenView, or through the given opener.
template <class T>
void RegisterPanel(Game& game, const std::string& name) {
    RegisterPanelClass<T>(game, name);
    game.Get<PanelOpeners>().Add(name);
}
template <class T>
void RegisterPanel(Game& game, const std::string& name, PanelOpeners::Opener opener) {
    RegisterPanelClass<T>(game, name);
    game.Get<PanelOpeners>().Add(name, std::move(opener));
}
