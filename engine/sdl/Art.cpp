#include "engine/sdl/Art.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace engine::sdl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "Textures/";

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

// Only plain names under Textures/: a layout cannot reach outside the art folders.
bool SafePicturePath(std::string_view path) {
    if (path.substr(0, kPrefix.size()) != kPrefix || path.size() == kPrefix.size()) return false;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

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
    if (!SafePicturePath(path)) {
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
            if (SafePicturePath(name)) names.insert(std::move(name));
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

// Bands of rows on a few threads, each pixel as the single call gives it. A band of whole source
// rows starts at an exact fixed-point position when the picture grows by a power of two k in
// height, so SDL draws its rows as over the whole picture, but for the k/2 rows either side of a
// cut, where it pads instead of reading across: those are drawn again from the two source rows
// around the cut.
bool StretchLinear(SDL_Surface* source, SDL_Surface* out) {
    constexpr int kBands = 4;
    const int sh = source->h, dh = out->h, w = out->w;
    if (dh < 512 || sh < 2 * kBands || dh % sh != 0) return false;
    const int k = dh / sh;
    if (k < 2 || (k & (k - 1)) != 0) return false;
    auto rows = [&](void* pixels, int y, int n) {
        return SDL_CreateRGBSurfaceWithFormatFrom(static_cast<Uint8*>(pixels) + y * out->pitch, w,
                                                  n, 32, out->pitch, out->format->format);
    };
    struct Band {
        SDL_Rect from;
        SDL_Surface* to;
    };
    std::array<Band, kBands> bands{};
    bool made = true;
    for (int i = 0; i < kBands; ++i) {
        const int s = i * sh / kBands, e = (i + 1) * sh / kBands;
        bands[i] = {{0, s, source->w, e - s}, rows(out->pixels, k * s, k * (e - s))};
        made = made && bands[i].to;
    }
    bool ok = made;
    if (made) {
        // Surfaces are made here, not on the threads: SDL's format cache is shared.
        std::array<std::thread, kBands - 1> others;
        std::array<int, kBands> rc{};
        for (int i = 1; i < kBands; ++i)
            others[i - 1] = std::thread([&, i] {
                rc[i] = SDL_SoftStretchLinear(source, &bands[i].from, bands[i].to, nullptr);
            });
        rc[0] = SDL_SoftStretchLinear(source, &bands[0].from, bands[0].to, nullptr);
        for (std::thread& t : others) t.join();
        for (int r : rc) ok = ok && r == 0;
    }
    for (const Band& b : bands) SDL_FreeSurface(b.to);
    if (!ok) return false;
    // Each cut: its two source rows stretched to 2k rows, of which the middle k are right.
    std::vector<Uint32> scratch(static_cast<std::size_t>(w) * 2 * k);
    SDL_Surface* pair = SDL_CreateRGBSurfaceWithFormatFrom(scratch.data(), w, 2 * k, 32, w * 4,
                                                           out->format->format);
    if (!pair) return false;
    for (int i = 1; i < kBands && ok; ++i) {
        const int cut = i * sh / kBands;
        const SDL_Rect from{0, cut - 1, source->w, 2};
        ok = SDL_SoftStretchLinear(source, &from, pair, nullptr) == 0;
        for (int j = 0; j < k && ok; ++j)
            std::memcpy(static_cast<Uint8*>(out->pixels) + (k * cut - k / 2 + j) * out->pitch,
                        scratch.data() + static_cast<std::size_t>(k / 2 + j) * w, w * 4);
    }
    SDL_FreeSurface(pair);
    return ok;
}

}  // namespace engine::sdl
