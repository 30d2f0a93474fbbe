#pragma once
#include <string>

#include "core/GameConfig.h"

// Reads and checks the config file. On failure returns false with one line naming the problem.
bool LoadConfig(const std::string& path, GameConfig& out, std::string& error);
