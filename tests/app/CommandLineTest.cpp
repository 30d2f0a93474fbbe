#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunGame.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"

namespace {

TEST(CommandLine, BadInputExitsTwoWithOneLine) {
    const TempDir tmp("cli");
    const std::string dir = tmp.str();
    std::ofstream(dir + "/bad.json") << "{ not json";
    std::ofstream(dir + "/wrongtype.json") << R"({"assetsDir": 5})";
    std::ofstream(dir + "/huge.json") << R"({"frameCap": 1e400})";
    std::ofstream(dir + "/tiny.json") << R"({"services": {"timeoutSeconds": -1e400}})";
    std::ofstream(dir + "/deep.json") << std::string(100000, '[') << std::string(100000, ']');
    // A syntax error right after a secret: the line names the place, never the text.
    std::ofstream(dir + "/secret.json") << "{\n  \"timeSignKey\": \"Secret-Key-1\" oops\n}";
    {
        std::ofstream sparse(dir + "/sparse.json");
        sparse << "{}";
    }
    std::filesystem::resize_file(dir + "/sparse.json", 1ull << 30);
    ::mkfifo((dir + "/fifo.json").c_str(), 0600);
    const std::string sim = " --headless --data-dir " + dir + "/data --simulate 1";
    struct Case {
        std::string args;
        std::string mentions;
        std::string never = "\x01";  // text the line must not hold
    } cases[] = {
        {"--no-such-flag", "no-such-flag"},
        {"--headless --simulate", "simulate"},
        {"--headless --simulate abc", "simulate"},
        {"--headless --config " + dir + "/missing.json --simulate 1", "missing.json"},
        {"--headless --config " + dir + "/bad.json --simulate 1", "bad.json"},
        {"--headless --config " + dir + "/wrongtype.json --simulate 1", "assetsDir"},
        {"--headless --config " + dir + "/huge.json --simulate 1", "too large"},
        {"--headless --config " + dir + "/tiny.json --simulate 1", "too large"},
        {"--headless --config " + dir + "/deep.json --simulate 1", "deep"},
        {"--headless --config " + dir + "/secret.json --simulate 1", "line 2, column 33",
         "Secret-Key-1"},
        {"--headless --config /dev/zero --simulate 1", "regular file"},
        {"--headless --config " + dir + "/sparse.json --simulate 1", "larger than"},
        {"--headless --config " + dir + "/fifo.json --simulate 1", "regular file"},
        {"--headless --simulate nan", "--simulate"},
        {"--headless --simulate inf", "--simulate"},
        {"--headless --simulate 1e19", "--simulate"},
        {"--headless --simulate -1", "--simulate"},
        {"--headless --simulate 400000000", "--simulate"},
        {"--headless --simulate 5x", "--simulate"},
        {"--headless --seed -1 --simulate 1", "--seed"},
        {"--headless --seed 18446744073709551616 --simulate 1", "--seed"},
        {"--headless --seed 0x10 --simulate 1", "--seed"},
        {"--headless --data-dir '' --simulate 1", "--data-dir"},
        {"--services http://127.0.0.1:0" + sim, "port"},
        {"--services http://127.0.0.1:65536" + sim, "port"},
        {"--services 'http://[::1]evil.example'" + sim, "port"},
        {"--services http://player:hunter2@127.0.0.1:8080" + sim, "user part", "hunter2"},
        {"--yes" + sim, "--import"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = RunGame(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(c.never), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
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

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Not on a terminal: a line per simulated hour, then the summary; --quiet keeps the summary.
TEST(CommandLine, SimulateShowsALinePerHourAndTheSummary) {
    const TempDir tmp("cli");
    ServicesProcess s({"--time-ms", "1700000000000"});
    ASSERT_TRUE(s.running());
    const std::string config = tmp / "config.json";
    std::ofstream(config) << "{\"assetsDir\": \"" << IDLERPG_SOURCE_DIR
                          << "/assets\", \"timeSignKey\": \"" << kTestSignKey << "\"}";
    const std::string args = "--headless --config " + config + " --services " + s.url() +
                             " --seed 3 --simulate 7300 --data-dir ";
    const GameRun r = RunGame(args + (tmp / "a"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Count(r.out, "simulated 1 h of 3 h: chapter 1, level "), 1u) << r.out;
    EXPECT_EQ(Count(r.out, "simulated 2 h of 3 h: "), 1u) << r.out;
    EXPECT_EQ(Count("\n" + r.out, "\nsimulated "), 2u) << r.out;
    EXPECT_EQ(Count(r.out, "\r"), 0u) << "no terminal, no line rewritten in place";
    EXPECT_NE(r.out.find("summary: 7300 s simulated"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("done:"), std::string::npos) << r.out;

    const GameRun quiet = RunGame(args + (tmp / "b") + " --quiet");
    EXPECT_EQ(quiet.code, 0) << quiet.out;
    EXPECT_EQ(Count("\n" + quiet.out, "\nsimulated "), 0u) << quiet.out;
    EXPECT_NE(quiet.out.find("summary: 7300 s simulated"), std::string::npos) << quiet.out;
    EXPECT_EQ(quiet.out.find("peak memory after 3600 s"), std::string::npos) << quiet.out;
}

// Nothing answers: the one failing request is one line with a count, and the run says why it
// never got into play, with its own exit code.
TEST(CommandLine, ARunThatNeverGetsIntoPlayExitsThreeSayingWhy) {
    const TempDir tmp("cli");
    const GameRun r = RunGame("--headless --services http://127.0.0.1:1 --seed 3 --simulate 120 "
                              "--data-dir " +
                              (tmp / "data"));
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_EQ(Count(r.out, "idlerpg: never got into play in 120 s simulated, still on the start "
                           "screen; the last error: "),
              1u)
        << r.out;
    // Forty presses of the enter button, each failing the same way: a handful of lines.
    EXPECT_LE(Count(r.out, "[error]"), 3u) << r.out;
    EXPECT_NE(r.out.find(" more times)"), std::string::npos) << r.out;
    // A short run is not stuck, only short.
    EXPECT_EQ(RunGame("--headless --services http://127.0.0.1:1 --simulate 2 --data-dir " +
                      (tmp / "data"))
                  .code,
              0);
}

}  // namespace
