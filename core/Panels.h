#pragma once

namespace engine {
class Resources;
}
class Game;

// Every panel class a layout can name, bound by class name.
void RegisterPanelClasses(engine::Resources& resources);
// Subsystems that plug into the manager's seams.
void RegisterSubsystems(Game& game);
