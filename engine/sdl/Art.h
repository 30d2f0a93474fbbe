#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

// Pictures ("Textures/…") are PNG files, <dir>/<path>.png in the first art folder that has
// one. A nine-slice border, when a picture has one, is the number in <dir>/<path>.border,
// looked up the same way (so an artist's PNG of the same layout keeps the generated border).
struct Picture {
    SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller
    int border = 0;                  // nine-slice border in pixels; 0 stretches the whole picture
};

// The art folders, searched in order: the game's assets folder (files an artist put there),
// then the build's assets folder beside the executable (what the build generated).
std::vector<std::string> ArtDirs(const std::string& assetsDir);

// Reads one picture; an empty Picture and the reason when there is no readable file for path.
Picture LoadPicture(const std::vector<std::string>& dirs, std::string_view path,
                    std::string& error);

// Every "Textures/…" path the folders hold, each once, sorted. Reads no picture.
std::vector<std::string> PictureNames(const std::vector<std::string>& dirs);

}  // namespace engine::sdl
