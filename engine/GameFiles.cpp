/*
 * Finds shipped files by probing places relative to the folder of the running executable.
 */
#include "engine/GameFiles.h"

#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string GameFile(const std::string& relative) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the /proc link cannot be read, the working directory stands in for the executable's
    // folder.
    const fs::path dir = ec ? fs::current_path(ec) : exe.parent_path();
    const fs::path installed = (dir / ".." / "share/idlerpg" / relative).lexically_normal();
    for (const fs::path& p : {dir / relative, dir / ".." / relative, installed}) {
        if (fs::is_regular_file(p, ec)) return p.lexically_normal().string();
    }
    return installed.string();
}

}  // namespace engine
