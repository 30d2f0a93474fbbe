#pragma once
// Lettering for pictures: a line of text in the CJK face as a shape the canvas can fill.
#include <memory>
#include <string>
#include <vector>

#include "tools/artgen/Canvas.h"

namespace artgen {

// The coverage (0..1) of a line of text set at px pixels, tight to its ink.
struct Mask {
    int w = 0, h = 0;
    std::vector<float> a;
    float At(int x, int y) const;
};

// Throws std::runtime_error when the face cannot be opened or the text not set.
Mask TextMask(const std::string& utf8, int px);
// The text as a shape centred on c, grown by grow pixels (an outline's width).
Sdf Lettering(const std::shared_ptr<const Mask>& mask, P c, float grow = 0);

}  // namespace artgen
