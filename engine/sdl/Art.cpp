#include "engine/sdl/Art.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace engine::sdl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "Textures/";

// Only plain names under Textures/: a layout cannot reach outside the art folders.
bool SafePath(std::string_view path) {
    if (path.substr(0, kPrefix.size()) != kPrefix || path.size() == kPrefix.size()) return false;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

const fs::path& GeneratedDir() {
    static const fs::path dir = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return ec ? fs::path("assets") : exe.parent_path() / "assets";
    }();
    return dir;
}

// A picture's file name inside an art folder: its path without "Textures/".
std::string InFolder(std::string_view path) {
    return std::string(path.substr(kPrefix.size()));
}

// $XDG_DATA_HOME/idlerpg/art (else ~/.local/share/idlerpg/art): the player's own artist files.
fs::path PlayerArtDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "idlerpg/art";
    if (const char* h = std::getenv("HOME"); h && *h)
        return fs::path(h) / ".local/share/idlerpg/art";
    return {};
}

int ReadBorder(const std::vector<std::string>& dirs, std::string_view path) {
    for (const auto& d : dirs) {
        std::ifstream in(fs::path(d) / (InFolder(path) + ".border"));
        int border = 0;
        if (in >> border) return std::max(0, border);
    }
    return 0;
}

}  // namespace

std::vector<std::string> ArtDirs(const std::string& assetsDir) {
    std::vector<std::string> dirs;
    const auto add = [&dirs](const fs::path& dir) {
        if (dir.empty()) return;
        const std::string d = dir.lexically_normal().string();
        if (std::find(dirs.begin(), dirs.end(), d) == dirs.end()) dirs.push_back(d);
    };
    add(PlayerArtDir());
    if (!assetsDir.empty()) add(fs::path(assetsDir) / "Textures");
    add(GeneratedDir() / "Textures");
    return dirs;
}

Picture LoadPicture(const std::vector<std::string>& dirs, std::string_view path,
                    std::string& error) {
    if (!SafePath(path)) {
        error = "no picture " + std::string(path);
        return {};
    }
    for (const auto& d : dirs) {
        const fs::path file = fs::path(d) / (InFolder(path) + ".png");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        SDL_Surface* loaded = IMG_Load(file.c_str());
        if (!loaded) {
            error = "cannot read " + file.string() + ": " + IMG_GetError();
            return {};
        }
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (!argb) {
            error = "cannot convert " + file.string() + ": " + SDL_GetError();
            return {};
        }
        return {argb, ReadBorder(dirs, path)};
    }
    error = "no picture file for " + std::string(path);
    return {};
}

std::vector<std::string> PictureNames(const std::vector<std::string>& dirs) {
    std::set<std::string> names;
    for (const auto& d : dirs) {
        const fs::path root(d);
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
            const fs::path rel = it->path().lexically_relative(root);
            std::string name = std::string(kPrefix) + rel.generic_string();
            name.resize(name.size() - 4);
            if (SafePath(name)) names.insert(std::move(name));
        }
    }
    return {names.begin(), names.end()};
}

}  // namespace engine::sdl
