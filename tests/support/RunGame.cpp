/*
 * Runs the game binary through a shell, gathers its output until the pipe closes, then decodes the
 * exit status.
 */
#include "tests/support/RunGame.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

GameRun RunGame(const std::string& args, const std::string& env) {
    const std::string cmd = env + " " + IDLERPG_BINARY + " " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    // r still holds the default code of -1 here.
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
