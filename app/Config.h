#pragma once
#include <string>

#include "core/GameConfig.h"

// Reads and checks the config file. On failure returns false with one line naming the problem.
bool LoadConfig(const std::string& path, GameConfig& out, std::string& error);
// The same checks on a config's text; path names it in messages and anchors relative paths.
bool ReadConfigText(const std::string& text, const std::string& path, GameConfig& out,
                    std::string& error);
// Points both time services and the ad configuration at one base address (--services).
bool ApplyServicesUrl(const std::string& url, GameConfig& config, std::string& error);
