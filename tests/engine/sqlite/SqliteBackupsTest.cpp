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

// What a backup taken now of the store holds: its player's number (0: none) and one key.
int PlayerOf(const std::string& backup, const std::string& scratch) {
    std::filesystem::create_directories(scratch);
    std::filesystem::copy_file(backup, scratch + "/prefs.db",
                               std::filesystem::copy_options::overwrite_existing);
    return OpenOrFail(scratch)->GetInt("userId");
}

std::string Backup(SqlitePrefs& p, const std::string& dir) {
    SqliteBackups backups(p, dir);
    std::string error;
    const std::string path = backups.Complete(error);
    EXPECT_NE(path, "") << error;
    return path;
}

// Files others put under backup names (dated in the future, links, copies of another player's
// save) are no backups: they take no rotation slot, are never deleted and never named by the
// hint. The game's index decides, in the order it wrote them.
TEST(SqliteBackups, RotationGoesByTheGamesOwnRecordNotByNames) {
    TempDir dir;
    {
        auto other = OpenOrFail(dir / "other");
        other->SetInt("userId", 99999999);
    }
    const std::string backups = dir / "backups";
    std::filesystem::create_directories(backups);
    std::vector<std::string> planted;
    for (int i = 0; i < 8; ++i) {
        planted.push_back(backups + "/prefs-2099010" + std::to_string(i) + "T000000.000Z.db");
        std::filesystem::copy_file(dir / "other/prefs.db", planted.back());
    }
    planted.push_back(backups + "/prefs-2098010" + "1T000000.000Z.db");
    std::filesystem::create_symlink(planted.front(), planted.back());

    auto p = OpenOrFail(dir.str());
    p->SetInt("userId", 12345678);
    std::vector<std::string> made;
    for (int round = 0; round < 11; ++round) {
        p->SetInt("round", round);
        made.push_back(Backup(*p, dir.str()));
    }
    const auto list = SqliteBackups::List(dir.str());
    ASSERT_EQ(list, std::vector<std::string>(made.rbegin(), made.rbegin() + 8));
    for (const auto& path : made)
        EXPECT_EQ(std::filesystem::exists(path),
                  std::find(list.begin(), list.end(), path) != list.end())
            << path;
    for (const auto& path : planted)
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << path;
    EXPECT_EQ(SqliteBackups::NewestGood(dir.str()), made.back());
    EXPECT_EQ(PlayerOf(made.back(), dir / "scratch"), 12345678);
}

// A backup that would hold what the newest already holds is not written again, also after a
// restart; the hint skips backups without a player (taken before one was made) and damaged ones.
TEST(SqliteBackups, SameContentIsNotKeptTwiceAndTheHintNeedsAPlayer) {
    TempDir dir;
    std::string first, second;
    {
        auto p = OpenOrFail(dir.str());
        p->SetInt("coin", 5);
        first = Backup(*p, dir.str());
        EXPECT_EQ(Backup(*p, dir.str()), first);
        EXPECT_EQ(SqliteBackups::NewestGood(dir.str()), "") << "no player in it";
        p->SetInt("userId", 12345678);
        second = Backup(*p, dir.str());
        EXPECT_NE(second, first);
    }
    auto p = OpenOrFail(dir.str());
    EXPECT_EQ(Backup(*p, dir.str()), second);
    p->DeleteAll();
    p->SetInt("coin", 5);
    const std::string third = Backup(*p, dir.str());
    EXPECT_EQ(SqliteBackups::List(dir.str()), (std::vector<std::string>{third, second, first}));
    EXPECT_EQ(SqliteBackups::NewestGood(dir.str()), second);
    storetest::WriteBytes(second, storetest::RandomBytes(4096, 3));
    EXPECT_EQ(SqliteBackups::NewestGood(dir.str()), "");
}

}  // namespace
