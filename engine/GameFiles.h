#pragma once
#include <string>

namespace engine {

// Where a file the game ships lives (relative, e.g. "config/dev.json"): beside the running
// executable in a build folder (<exe dir>/<relative>, or one folder up for the companion
// services' own folder), else under the install prefix (<exe dir>/../share/idlerpg/<relative>).
// The first that exists; the installed place when none does, so an error names where it looked.
std::string GameFile(const std::string& relative);

}  // namespace engine
