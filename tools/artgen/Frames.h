#pragma once
// Frame recipes other features reuse with their own colours.
#include "tools/artgen/Registry.h"

namespace artgen {

Picture Panel(int size, int border, C body, C trim);
Picture ButtonPic(C base);
Picture Bar(C base, bool track);
Picture Dot(C base, float r);

}  // namespace artgen
