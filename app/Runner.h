#pragma once
#include <cstdio>

#include "app/Options.h"

// Builds the game for the options and runs it; returns the process exit code.
int RunGame(const Options& options, std::FILE* out, std::FILE* err);
