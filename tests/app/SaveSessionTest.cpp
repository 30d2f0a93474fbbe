#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/SaveSession.h"
#include "tests/engine/sqlite/StoreFiles.h"
#include "tests/support/TestGame.h"

namespace {

using engine::SqliteBackups;
using storetest::OpenOrFail;
using storetest::TempDir;

struct Alerts final : Notices {
    void ShowAlert(const std::string& text, Callback, bool) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// A game whose save is a real store in a folder of its own, with the alerts it shows recorded.
struct SessionGame {
    explicit SessionGame(bool stepped) : store(OpenOrFail(dir.str())) {
        auto a = std::make_unique<Alerts>();
        alerts = a.get();
        t.game().seams().notices = std::move(a);
        session.emplace(t.game(), *store, dir.str(), stepped);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            t.Step();
            session->Frame(1.0 / 60);
        }
    }
    TempDir dir;
    std::unique_ptr<engine::SqlitePrefs> store;
    TestGame t;
    Alerts* alerts = nullptr;
    std::optional<SaveSession> session;
};

void WaitForBackups(const std::string& dir, std::size_t n) {
    for (int i = 0; i < 2000 && SqliteBackups::List(dir).size() < n; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Before the record is loaded and the player's number written, a backup would hold no player:
// the first waits for play to begin, then holds him.
TEST(SaveSession, FirstBackupWaitsForPlayAndHoldsThePlayer) {
    SessionGame g(false);
    g.Frames(120);
    EXPECT_FALSE(g.session->backupsStarted());
    g.store->SetInt("userId", 23456789);
    g.t.EnterPlay();
    g.Frames(2);
    EXPECT_TRUE(g.session->backupsStarted());
    WaitForBackups(g.dir.str(), 1);
    const auto entries = SqliteBackups::Entries(g.dir.str());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].hasPlayer);
    EXPECT_EQ(SqliteBackups::NewestGood(g.dir.str()), entries[0].path);
}

// A disk that refuses the writes (here a file size limit), in real time and in a stepped run:
// one notice per run of failures, the game goes on with what it set, and the exit counts what
// is still unwritten on one line with code 2; what was saved before stays in the file.
TEST(SaveSession, WritesTheDiskRefusesAreShownOnceAndCountedAtExit) {
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "stepped" : "real time");
        SessionGame g(stepped);
        g.store->SetInt("before", 1);
        ASSERT_TRUE(g.store->SaveNow());
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        for (int i = 0; i < 20; ++i) {
            g.store->SetString("big" + std::to_string(i), std::string(16 * 1024, 'a' + i));
            g.store->Save();
            g.Frames(70);
            if (stepped) std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        EXPECT_TRUE(g.store->writeFailing());
        EXPECT_EQ(g.alerts->shown.size(), 1u);
        EXPECT_EQ(g.store->GetString("big19"), std::string(16 * 1024, 'a' + 19));
        char buf[512] = {};
        std::FILE* err = ::fmemopen(buf, sizeof buf, "w");
        const int code = g.session->Finish(0, err);
        std::fclose(err);
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
        EXPECT_EQ(code, 2);
        const std::string line = buf;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_NE(line.find(" key(s) could not be written to " + g.dir / "prefs.db"),
                  std::string::npos)
            << line;
        g.session.reset();
        g.store.reset();
        auto back = OpenOrFail(g.dir.str());
        EXPECT_EQ(back->GetInt("before"), 1);
    }
}

}  // namespace
