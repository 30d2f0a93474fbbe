#pragma once
#include <string>
#include <string_view>

namespace engine {

// The key names Engine::KeyDown takes: SDL's names of the keys' scancodes ("Escape", "Return",
// "Tab", "Space", "A", "1", "F5", "Keypad Enter", "Left Shift"). Matched without regard to case;
// empty when no key has that name.
std::string KeyName(std::string_view name);

}  // namespace engine
