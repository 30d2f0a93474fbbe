/*
 * Turns a key name in any letter case into its one canonical spelling by a linear search through a
 * fixed list. The list joins the named keys with generated letters, digits, keypad digits and F1
 * to F12, and an unlisted name gives an empty string.
 */
#include "engine/Keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace engine {
namespace {

// Every name but the letters, digits and function keys, which are made below.
constexpr std::array kNamed = {
    "Return",      "Escape",    "Backspace",  "Tab",      "Space",    "-",
    "=",           "[",         "]",          "\\",       ";",        "'",
    "`",           ",",         ".",          "/",        "CapsLock", "PrintScreen",
    "ScrollLock",  "Pause",     "Insert",     "Home",     "PageUp",   "Delete",
    "End",         "PageDown",  "Right",      "Left",     "Down",     "Up",
    "Numlock",     "Keypad /",  "Keypad *",   "Keypad -", "Keypad +", "Keypad Enter",
    "Keypad .",    "Left Ctrl", "Left Shift", "Left Alt", "Left GUI", "Right Ctrl",
    "Right Shift", "Right Alt", "Right GUI",  "Menu",
};

std::vector<std::string> AllNames() {
    std::vector<std::string> names(kNamed.begin(), kNamed.end());
    for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) {
        names.emplace_back(1, c);
        names.push_back(std::string("Keypad ") + c);
    }
    for (int f = 1; f <= 12; ++f) names.push_back("F" + std::to_string(f));
    return names;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower needs a value in the range of unsigned char; a negative char would be
               // undefined behaviour.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string KeyName(std::string_view name) {
    // Built on the first call and kept for the process; later calls only search it, and the
    // initialisation of a local static is thread-safe.
    static const std::vector<std::string> names = AllNames();
    for (const std::string& n : names)
        if (SameIgnoringCase(n, name)) return n;
    return {};
}

}  // namespace engine
