#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/sqlite/SqliteBackups.h"
#include "tests/engine/sqlite/StoreFiles.h"

using engine::SqliteBackups;
using engine::SqlitePrefs;
using storetest::OpenOrFail;
using storetest::TempDir;

namespace {

void Fill(SqlitePrefs& p, int keys) {
    for (int i = 0; i < keys; ++i)
        p.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

TEST(SqliteBackups, EveryHalfHourOfPlayTheNewestEightAreKept) {
    TempDir dir;
    auto p = OpenOrFail(dir.str());
    Fill(*p, 300);  // a few hundred pages: the copy takes several frames
    {
        SqliteBackups backups(*p, dir.str());
        backups.Start();
        int frames = 0;
        while (backups.copying()) {
            backups.Frame(1.0 / 60);
            ++frames;
        }
        EXPECT_GT(frames, 1) << "copied in slices, not in one frame";
        // Half an hour of play is far longer than a check and a sync: the test waits for them.
        auto finished = [&] {
            while (backups.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        for (int i = 1; i <= 10; ++i) {
            finished();
            p->SetInt("round", i);
            backups.Frame(SqliteBackups::kEverySeconds - 1);
            EXPECT_FALSE(backups.copying()) << "not before half an hour of play";
            backups.Frame(1);
            EXPECT_TRUE(backups.copying());
            while (backups.copying()) backups.Frame(1.0 / 60);
        }
        finished();
    }
    const auto list = SqliteBackups::List(dir.str());
    ASSERT_EQ(list.size(), 8u);
    for (const auto& path : list) EXPECT_EQ(SqlitePrefs::CheckFile(path), "") << path;
    // The newest is the last round, copied with the writes made while it was being copied.
    const std::string restored = dir / "restored";
    std::filesystem::create_directory(restored);
    std::filesystem::copy_file(list.front(), restored + "/prefs.db");
    auto back = OpenOrFail(restored);
    EXPECT_EQ(back->GetInt("round"), 10);
    EXPECT_EQ(back->GetString("key299"), std::string(200, 'a' + 299 % 26));
    EXPECT_EQ(std::filesystem::status(list.front()).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

// Killed at random moments while backing up (and writing): whatever has a backup's name is a
// whole file that passes its check; the temporaries are swept by the next backup.
TEST(SqliteBackups, AKillMidBackupLeavesOnlyWholeBackups) {
    TempDir dir;
    {
        auto p = OpenOrFail(dir.str());
        Fill(*p, 600);
    }
    std::mt19937 gen(11);
    const int runs = 12;
    const TempDir scratch;  // a killed child's open leaves its check's copies here
    for (int run = 0; run < runs; ++run) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", scratch.str().c_str(), 1);
            auto opened = SqlitePrefs::Open(dir.str());
            if (!opened.prefs) ::_exit(1);
            SqliteBackups backups(*opened.prefs, dir.str());
            for (int i = 0;; ++i) {
                if (!backups.copying()) backups.Start();
                backups.Frame(1.0 / 60);
                opened.prefs->SetInt("tick", i);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(gen() % 40000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        for (const auto& path : SqliteBackups::List(dir.str()))
            ASSERT_EQ(SqlitePrefs::CheckFile(path), "") << "run " << run << ": " << path;
    }
    auto p = OpenOrFail(dir.str());
    SqliteBackups backups(*p, dir.str());
    std::string error;
    EXPECT_NE(backups.Complete(error), "") << error;
    for (const auto& e : std::filesystem::directory_iterator(dir / "backups"))
        EXPECT_FALSE(e.path().filename().string().starts_with(".tmp-")) << e.path();
}

}  // namespace
