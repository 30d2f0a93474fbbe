#pragma once
#include <string>

namespace engine {

// Makes a folder's entries (a file just created or renamed into it) durable; a folder that
// cannot be opened is left alone, as the rename itself already happened.
void SyncDir(const std::string& dir);

}  // namespace engine
