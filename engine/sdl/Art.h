#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

// Pictures ("Textures/…") are PNG files: "Textures/a/b" is <folder>/a/b.png in the first art
// folder that has one. A nine-slice border, when a picture has one, is the number in
// <folder>/a/b.border, looked up the same way (so an artist's PNG of the same layout keeps the
// generated border).
struct Picture {
    SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller
    int border = 0;                  // nine-slice border in pixels; 0 stretches the whole picture
};

// The art folders, searched in order: the player's $XDG_DATA_HOME/idlerpg/art, the game's
// assets folder's Textures (an artist's files in a source tree; what was installed), then the
// build's assets/Textures beside the executable (what the build generated).
std::vector<std::string> ArtDirs(const std::string& assetsDir);

// Whether path is a plain name under "Textures/" (no part empty, "." or ".."): such a path
// cannot reach outside the art folders.
bool SafePicturePath(std::string_view path);

// Reads one picture; an empty Picture and the reason when there is no readable file for path.
Picture LoadPicture(const std::vector<std::string>& dirs, std::string_view path,
                    std::string& error);

// Every "Textures/…" path the folders hold, each once, sorted. Reads no picture.
std::vector<std::string> PictureNames(const std::vector<std::string>& dirs);

// PNG files through libpng itself (already loaded for the font's library): SDL_image would
// bring its JPEG, TIFF and WebP libraries into every start. ReadPng gives an ARGB8888 surface
// owned by the caller, or null with the reason; SavePng writes RGBA, or RGB for a surface
// without alpha.
SDL_Surface* ReadPng(const std::string& path, std::string& error);
bool SavePng(SDL_Surface* surface, const std::string& path, std::string& error);

// SDL's linear stretch of the whole of source into the whole of out (the same format), split over
// a few threads where the result is the same to the bit: a picture that grows by a power of two
// in height to 512 rows or more, as the start screen's background does. False, with nothing
// drawn, for any other sizes.
bool StretchLinear(SDL_Surface* source, SDL_Surface* out);

}  // namespace engine::sdl
