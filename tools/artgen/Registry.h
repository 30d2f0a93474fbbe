#pragma once
// The generator's recipes. Each feature's file registers its own pictures at start-up:
//
//   const artgen::Registrar kDice([] {
//       artgen::Add("Textures/dice/dice_1", [] { return artgen::Picture{...}; });
//   });
//
// so adding a picture never means editing a central list.
#include <functional>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace artgen {

struct Picture {
    Canvas canvas;
    int border = 0;  // nine-slice border in pixels; 0 stretches the whole picture
};
using Recipe = std::function<Picture()>;

struct Entry {
    std::string path;  // "Textures/…", written as <out>/<path>.png
    Recipe recipe;
};

// Adds one picture's recipe.
void Add(std::string path, Recipe recipe);
// Every recipe, sorted by path; a path given twice is reported by Duplicates.
const std::vector<Entry>& All();
std::vector<std::string> Duplicates();

struct Registrar {
    explicit Registrar(const std::function<void()>& addPictures) { addPictures(); }
};

}  // namespace artgen
