#pragma once
#include <string>

// A run of the built game binary: exit code (-1 when it did not exit normally) and its output,
// stderr folded into stdout.
struct GameRun {
    int code = -1;
    std::string out;
};

// Runs the game with a shell argument string; env holds assignments put in front ("A=1 B=2").
GameRun RunGame(const std::string& args, const std::string& env = "");
