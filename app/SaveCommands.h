#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "app/Options.h"

// The commands that work on the save instead of playing: --restore-backup, --export, --import.
// Each prints one line on refusal and returns 2 with nothing changed. nullopt: no such command
// was given, play.
std::optional<int> RunSaveCommand(const Options& options, std::FILE* out, std::FILE* err);

// What a refused save's line adds: the newest backup that passes the checks and the command
// that restores it, or that there is none.
std::string RestoreHint(const std::string& dataDir);
