#include "engine/sdl/Art.h"

#include <SDL.h>
#include <png.h>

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
        SDL_Surface* argb = ReadPng(file.string(), error);
        if (!argb) return {};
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

SDL_Surface* ReadPng(const std::string& path, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const auto failed = [&](const char* what) -> SDL_Surface* {
        error = "cannot read " + path + ": " + (image.warning_or_error ? image.message : what);
        png_image_free(&image);
        return nullptr;
    };
    if (!png_image_begin_read_from_file(&image, path.c_str())) return failed("not a PNG");
    // ARGB8888 is B, G, R, A in memory on the little-endian machines the game runs on.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                    static_cast<int>(image.height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return failed("out of memory");
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        SDL_FreeSurface(s);
        return failed("damaged");
    }
    return s;
}

bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error) {
    if (!surface) return error = "cannot write " + path + ": no picture", false;
    const bool alpha = surface->format->Amask != 0;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return error = "cannot write " + path + ": " + SDL_GetError(), false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(argb->w);
    image.height = static_cast<png_uint_32>(argb->h);
    const bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    // Without alpha, rows of packed RGB (the fourth byte of each pixel means nothing).
    std::vector<unsigned char> packed;
    const void* pixels = argb->pixels;
    int stride = argb->pitch;
    if (alpha) {
        image.format = little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    } else {
        image.format = PNG_FORMAT_RGB;
        packed.resize(static_cast<std::size_t>(argb->w) * argb->h * 3);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            unsigned char* out = packed.data() + static_cast<std::size_t>(y) * argb->w * 3;
            for (int x = 0; x < argb->w; ++x) {
                out[3 * x] = static_cast<unsigned char>(row[x] >> 16);
                out[3 * x + 1] = static_cast<unsigned char>(row[x] >> 8);
                out[3 * x + 2] = static_cast<unsigned char>(row[x]);
            }
        }
        pixels = packed.data();
        stride = argb->w * 3;
    }
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, stride, nullptr);
    if (!ok) error = "cannot write " + path + ": " + (image.warning_or_error ? image.message : "?");
    png_image_free(&image);
    SDL_FreeSurface(argb);
    return ok;
}

}  // namespace engine::sdl
