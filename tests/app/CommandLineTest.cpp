#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

namespace {

TEST(CommandLine, BadInputExitsTwoWithOneLine) {
    const TempDir tmp("cli");
    const std::string dir = tmp.str();
    std::ofstream(dir + "/bad.json") << "{ not json";
    std::ofstream(dir + "/wrongtype.json") << R"({"assetsDir": 5})";
    struct Case {
        std::string args;
        std::string mentions;
    } cases[] = {
        {"--no-such-flag", "no-such-flag"},
        {"--headless --simulate", "simulate"},
        {"--headless --simulate abc", "simulate"},
        {"--headless --config " + dir + "/missing.json --simulate 1", "missing.json"},
        {"--headless --config " + dir + "/bad.json --simulate 1", "bad.json"},
        {"--headless --config " + dir + "/wrongtype.json --simulate 1", "assetsDir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = RunGame(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
}

TEST(CommandLine, HelpAndVersion) {
    const GameRun help = RunGame("--help");
    EXPECT_EQ(help.code, 0);
    // Where the save lives and how to start afresh.
    for (const char* says : {"--simulate", "--data-dir", "$XDG_DATA_HOME/idlerpg/prefs.db",
                             "~/.local/share/idlerpg/prefs.db", "start afresh"})
        EXPECT_NE(help.out.find(says), std::string::npos) << says << "\n" << help.out;
    const GameRun version = RunGame("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_NE(version.out.find("idlerpg"), std::string::npos);
}

TEST(CommandLine, SimulateRunsHeadlessAndReportsProgress) {
    const TempDir tmp("cli");
    const std::string dir = tmp.str();
    const GameRun r = RunGame("--headless --data-dir " + dir + " --seed 3 --simulate 130");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("simulated 60 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("simulated 120 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("done:"), std::string::npos) << r.out;
}

}  // namespace
