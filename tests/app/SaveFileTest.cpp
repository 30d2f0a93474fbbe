/*
 * Runs the built game as a child process on a temporary data folder, then opens the store it left
 * behind to see what was written. Simulate gives the exit code and the output, and the storetest
 * helpers read or damage the files between runs. The store is always reopened from disk, so the
 * checks see saved state and not the memory of a process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

#include "tests/engine/sqlite/StoreFiles.h"
#include "tests/support/RunGame.h"

namespace {

using storetest::ReadBytes;
using storetest::TempDir;

GameRun Simulate(const std::string& dataDir) {
    return RunGame("--headless --data-dir '" + dataDir + "' --simulate 1");
}

TEST(SaveFile, GameKeepsItsStoreInTheDataDir) {
    TempDir dir;
    const std::string data = dir / "data";
    ASSERT_EQ(Simulate(data).code, 0);
    auto p = storetest::OpenOrFail(data);
    p->SetString("probe", "kept");
    // Closes the store before the second run opens the same folder, so the game meets a file this
    // process no longer holds.
    p.reset();
    const GameRun again = Simulate(data);
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(storetest::OpenOrFail(data)->GetString("probe"), "kept");
}

TEST(SaveFile, EachInstallDrawsItsOwnPlayerNumber) {
    TempDir dir;
    int ids[2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::string data = dir / ("install" + std::to_string(i));
        ASSERT_EQ(Simulate(data).code, 0);
        ids[i] = storetest::OpenOrFail(data)->GetInt("userId");
        EXPECT_GE(ids[i], 10000000);
        EXPECT_LE(ids[i], 99999999);
    }
    EXPECT_NE(ids[0], ids[1]) << "an unseeded run must not repeat the same player number";
}

TEST(SaveFile, DamagedFileStopsTheGameAndStaysAsItWas) {
    struct Case {
        const char* name;
        void (*make)(const std::string& data);
    } cases[] = {
        {"random bytes",
         [](const std::string& data) {
             storetest::WriteBytes(data + "/prefs.db", storetest::RandomBytes(20000, 7));
         }},
        {"truncated database",
         [](const std::string& data) {
             {
                 auto p = storetest::OpenOrFail(data);
                 for (int i = 0; i < 200; ++i)
                     p->SetString("key" + std::to_string(i), std::string(100, 'v'));
             }
             // The block above has closed the store, so these bytes are the finished file. Its
             // values alone come to 200 × 100 = 20000 bytes, and half the file is cut away.
             const std::string bytes = ReadBytes(data + "/prefs.db");
             storetest::WriteBytes(data + "/prefs.db", bytes.substr(0, bytes.size() / 2));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string data = dir / "data";
        std::filesystem::create_directories(data);
        c.make(data);
        // Taken after the damage, so a difference at the end can only come from the run.
        const auto before = storetest::Snapshot(data);
        const GameRun r = Simulate(data);
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("idlerpg: save file " + data + "/prefs.db"), std::string::npos)
            << r.out;
        EXPECT_EQ(storetest::Snapshot(data), before);
    }
}

}  // namespace
