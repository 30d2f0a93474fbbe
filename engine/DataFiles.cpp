/*
 * Reads a folder's JSON files and passes each text to a callback, collecting failures as lines of
 * text so that one bad file does not stop the rest.
 */
#include "engine/DataFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace engine {

std::vector<std::string> LoadJsonFiles(
    const std::string& dir,
    const std::function<void(const std::filesystem::path&, const std::string&)>& load) {
    std::vector<std::string> errors;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty walk instead of an exception. The
    // order of entries is unspecified.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        try {
            load(entry.path(), ss.str());
        } catch (const std::exception& e) {
            errors.push_back(entry.path().filename().string() + ": " + e.what());
        }
    }
    if (ec) errors.push_back(dir + ": " + ec.message());
    return errors;
}

}  // namespace engine
