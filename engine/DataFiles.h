#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Calls load with the path and text of every *.json file in dir. Returns one line per file that
// load threw on ("name: why") and one for a folder that cannot be read; the others still load.
std::vector<std::string> LoadJsonFiles(
    const std::string& dir,
    const std::function<void(const std::filesystem::path&, const std::string&)>& load);

}  // namespace engine
