/*
 * Checks the screen that erases a player's data: which typed text it accepts, what a confirmed
 * reset leaves behind, and what a crash during the reset leaves. Accepting the word only opens a
 * notice; the erasing and the quit follow when that notice is confirmed. The restart test plays
 * this through on a real SQLite store and then reads the file over a separate connection. The
 * crash test leaves the screens out and runs the store's reset in a forked child. The key userId
 * has to survive in every outcome.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "app/Compose.h"
#include "core/BaseView.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "model/GameModel.h"
#include "services/DeleteView.h"
#include "tests/engine/sqlite/StoreFiles.h"
#include "tests/services/SettingsHarness.h"

namespace {

using settingstest::InPlay;

// Spaces, tabs and line breaks around the word are dropped, but the rest must match exactly: a
// space inside, half the word or the word twice is refused.
TEST(DeleteView, OnlyTheConfirmationWordOpensTheFinalNotice) {
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"删除", true},   {"  删除 ", true}, {"\t删除\n", true},  {"", false},
                 {"删 除", false}, {"删", false},     {"删除删除", false}, {"delete", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        InPlay g;
        auto& m = g.t.game().manager();
        m.OpenView("DeleteView");
        // Taken before typing and compared after the click, so neither a refusal nor an acceptance
        // may add or remove a key.
        const std::size_t keys = g.t.prefs().size();
        ASSERT_TRUE(g.t.Type("DeleteView", "input", c.typed));
        ASSERT_TRUE(g.t.Click("DeleteView", "okBtn"));
        EXPECT_EQ(m.FindView("DeleteView") == nullptr, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(g.notes.tips.empty());
            EXPECT_EQ(g.notes.alerts, std::vector<std::string>{"删除成功,请重新启动游戏"});
            EXPECT_TRUE(g.t.IsShown("AlertView", "okBtn"));
            EXPECT_FALSE(g.t.IsShown("AlertView", "closeBtn")) << "a notice, not a question";
        } else {
            EXPECT_EQ(g.notes.tips, std::vector<std::string>{"输入字符不正确"});
            EXPECT_TRUE(g.notes.alerts.empty());
        }
        EXPECT_EQ(g.t.prefs().size(), keys) << "nothing is erased before the notice is confirmed";
        EXPECT_FALSE(g.t.platform().quit);
    }
}

// Reads the keys from the file itself, so it sees what was really written and not what a running
// game holds in memory. If the query cannot be prepared the result is empty, which matches none of
// the sets the tests expect.
std::set<std::string> KeysIn(const std::string& dataDir) {
    std::set<std::string> keys;
    sqlite3* db = nullptr;
    const std::string file = dataDir + "/" + engine::SqlitePrefs::kFileName;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM prefs", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            keys.insert(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // The statement has to go before the connection, because sqlite3_close refuses to close while
    // one is open. Finalizing a null statement does nothing, so a failed prepare needs no branch.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return keys;
}

// A game on the real store in dataDir, as a start of the app makes it.
std::unique_ptr<Game> StartOn(const std::string& dataDir, std::uint64_t seed) {
    auto opened = engine::SqlitePrefs::Open(dataDir);
    EXPECT_TRUE(opened.prefs) << opened.error;
    engine::EngineServices s = engine::EngineServices::Null();
    s.prefs = std::move(opened.prefs);
    s.seed = seed;
    GameConfig config;
    config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
    auto game = std::make_unique<Game>(std::move(s), std::move(config));
    game->Boot(ComposeGame);
    return game;
}

// Gives false when the panel is not open, the widget is not in it or it has no button, so an
// ASSERT_TRUE on it covers the whole path to the click.
bool Click(Game& game, const std::string& panel, const std::string& widget) {
    BaseView* view = game.manager().FindView(panel);
    engine::Node* n = view ? view->node().FindDeep(widget) : nullptr;
    auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
    return b && b->Click();
}

TEST(DeleteView, ResetKeepsOnlyThePlayerNumberAcrossARestart) {
    storetest::TempDir dir;
    const std::string data = dir / "data";
    std::int32_t userId = 0;
    {
        // This game lives in its own block so that it is gone before the file is read and before a
        // second game opens the same folder.
        auto game = StartOn(data, 1);
        auto& prefs = game->engine().prefs();
        prefs.SetInt("story", 1);
        for (const char* key : {"PrivacyView", "hasCheckedCompliance", "adsNumber", "gift_x"})
            prefs.SetInt(key, 1);
        game->manager().EnterGame();
        for (int i = 0; i < 180; ++i) game->Frame(1.0f / 60);
        // Makes the balance differ from zero, so that the zero after the restart shows the reset
        // and not an untouched game.
        GameModel::Instance().Add_Money(777);
        userId = GameModel::Instance().userId;
        game->manager().OpenView("DeleteView");
        auto* view = game->manager().FindView("DeleteView");
        view->node().FindDeep("input")->GetComponent<engine::InputField>()->SetText("删除");
        ASSERT_TRUE(Click(*game, "DeleteView", "okBtn"));
        game->Frame(1.0f / 60);
        ASSERT_TRUE(Click(*game, "AlertView", "okBtn"));
        EXPECT_TRUE(game->engine().platform().quitRequested());
        // Frames the app may still run before it ends write nothing more.
        for (int i = 0; i < 120; ++i) game->Frame(1.0f / 60);
    }
    EXPECT_EQ(KeysIn(data), std::set<std::string>{"userId"});
    auto again = StartOn(data, 2);  // another seed would draw another number
    EXPECT_EQ(GameModel::Instance().userId, userId);
    EXPECT_EQ(GameModel::Instance().money, 0);
    EXPECT_EQ(again->engine().prefs().GetInt("PrivacyView"), 0);
}

// A crash of the game inside the reset, before its k-th commit. Every connection the process
// opens gets a commit hook that, once armed, ends the process as that commit begins.
int gCrashAt = -1;  // commits let through after arming; -1 disarmed
int gCommits = 0;
int OnCommit(void*) {
    // The count moves only while armed. With gCrashAt at 0 the first commit ends the process; at 2
    // two commits pass and the third ends it. _exit runs no destructors, so SQLite gets no chance
    // to tidy up, as in a crash.
    if (gCrashAt >= 0 && gCommits++ == gCrashAt) ::_exit(0);
    // Zero lets the commit go on; any other value would make SQLite roll it back.
    return 0;
}
int HookCommits(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    sqlite3_commit_hook(db, &OnCommit, nullptr);
    return SQLITE_OK;
}

// What the next start finds after a crash at every point of the reset: the old store or the
// reset one, the player number in both.
TEST(DeleteView, ResetCrashedAtAnyCommitLeavesTheOldStoreOrTheResetOne) {
    storetest::TempDir dir;
    // The reset is expected to be a single commit, so only 0 interrupts it. The values 1 to 3
    // would catch a reset that had been split into several commits.
    for (int crashAt = 0; crashAt < 4; ++crashAt) {
        SCOPED_TRACE("crash before commit " + std::to_string(crashAt));
        const std::string data = dir / ("d" + std::to_string(crashAt));
        std::set<std::string> before{"userId"};
        {
            // The store is closed at the end of this block, before the fork, because an SQLite
            // connection must not be carried into a child process.
            auto p = storetest::OpenOrFail(data);
            p->SetInt("userId", 12345678);
            for (int i = 0; i < 300; ++i) {
                before.insert("k" + std::to_string(i));
                p->SetString("k" + std::to_string(i), std::string(40, 'v'));
            }
            p->Save();
        }
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Registered in the child alone and before the store is opened, so the child's
            // connection gets the hook and the parent's do not.
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&HookCommits));
            auto opened = engine::SqlitePrefs::Open(data);
            if (!opened.prefs) ::_exit(3);
            // Armed only after opening, so commits made while opening the store do not shift the
            // count.
            gCrashAt = crashAt;
            opened.prefs->DeleteAllExcept("userId");
            opened.prefs->Save();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // The child ends with 0 whether it was stopped at a commit or ran to the end; only a
        // failed open gives 3. Which of the two happened shows in the keys.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto p = storetest::OpenOrFail(data);
        EXPECT_EQ(p->GetInt("userId"), 12345678);
        p.reset();
        const auto keys = KeysIn(data);
        const std::set<std::string> reset{"userId"};
        EXPECT_TRUE(keys == before || keys == reset) << keys.size() << " keys";
        // One transaction: nothing of it before its commit, all of it after.
        EXPECT_EQ(keys, crashAt == 0 ? before : reset);
    }
}

}  // namespace
