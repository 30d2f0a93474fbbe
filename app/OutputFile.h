#pragma once
#include <functional>
#include <string>

#include "app/Options.h"

// Every file the game writes on the player's say-so (--export, --screenshot, --report,
// --report-png) goes through here: only a regular file is replaced (or a new one made), never a
// device, fifo, socket, directory or symbolic link, never the live save, its journals or its
// backups; the content goes to a temporary beside it, is synced and then renamed over it, so the
// name holds the old file or all of the new one.

// Empty when path may be written; else why not, as one line naming it.
std::string CheckOutputPath(const std::string& path, const std::string& dataDir);

// Every output file the options name, checked before anything runs: the first refusal, or empty.
std::string CheckOutputPaths(const Options& options);

// fill writes the content to the temporary it is given (created empty, private to the player);
// false with why when it cannot.
using FillOutput = std::function<bool(const std::string& tempPath, std::string& why)>;

// Writes path as above. False with why (one line naming path) and path as it was otherwise.
bool WriteOutputFile(const std::string& path, const std::string& dataDir, const FillOutput& fill,
                     std::string& why);
bool WriteOutputBytes(const std::string& path, const std::string& dataDir, const std::string& bytes,
                      std::string& why);

// A line of text that stays one line on the terminal (newlines in a name become '?').
std::string OneLine(std::string text);
