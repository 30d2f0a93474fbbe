#pragma once
#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::sdl {

// The game's pictures, drawn by code at first use (never loaded from anywhere).
struct Picture {
    SDL_Surface* surface = nullptr;  // ARGB8888, owned by the caller
    int border = 0;                  // nine-slice border in pixels; 0 stretches the whole picture
};

// Every "Textures/…" path that MakePicture can draw.
const std::vector<std::string>& PictureNames();
// The picture for path; an empty Picture for an unknown one.
Picture MakePicture(std::string_view path);

}  // namespace engine::sdl
