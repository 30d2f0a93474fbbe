/*
 * Drives the key-value store through a temporary folder and checks what reaches the disk, not just
 * what the open object answers. The usual path is to set values, let the store close at the end of
 * a scope, then reopen it or read its file through a separate SQLite connection. Those scopes and
 * resets matter: they decide whether a value is read from memory, from the log or from the
 * database file. A table of damaged or foreign files feeds one test that expects a refusal with
 * nothing changed. The rest covers crashes, joined saves, locking between processes, file modes
 * and failing writes.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <vector>

#include "tests/engine/sqlite/StoreFiles.h"

using engine::SqlitePrefs;
using storetest::OpenOrFail;
using storetest::ReadBytes;
using storetest::Snapshot;
using storetest::TempDir;

namespace {

// Runs one query on the file behind the store's back and gives the first column of each row.
std::vector<std::string> Query(const std::string& file, const std::string& sql) {
    // A failed open or prepare gives an empty list, which a caller expecting rows sees as a
    // mismatch. Only the first statement in the text is compiled and run.
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // Write access and creation are wanted, because the tests also use this to plant rows,
    // triggers and whole foreign databases.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                // The text pointer lasts only until the next step, so it is copied here. SQL NULL
                // comes back as a null pointer and is shown as the word NULL.
                rows.emplace_back(t ? t : "NULL");
            }
        }
        // Finalizing comes before the close, since sqlite3_close refuses a connection that still
        // has statements. After a failed prepare the pointer is null, which finalize accepts.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

// Pasted into SQL text, this key would end the string literal and drop the table; bound as a
// parameter it is just characters.
const std::string kHostileKey = "gift_'); DROP TABLE prefs;--";

TEST(SqlitePrefs, ValuesAndTypesSurviveReopen) {
    TempDir dir;
    // The explicit length keeps all three bytes; built from the bare literal, the string would end
    // at the zero byte and hold only "a".
    const std::string withNul("a\0b", 3);
    {
        auto p = OpenOrFail(dir.str());
        p->SetInt("zero", 0);
        p->SetInt("min", INT_MIN);
        p->SetInt("max", INT_MAX);
        p->SetString("empty", "");
        p->SetString("text", "金币（1/2）");
        p->SetString("nul", withNul);
        p->SetString("changes", "first");
        p->SetInt("changes", 9);  // the last type written is the type stored
        p->SetString(kHostileKey, "x'); DELETE FROM prefs;--");
        p->SetInt("gone", 1);
        p->DeleteKey("gone");
        p->DeleteKey("never-set");
    }
    auto p = OpenOrFail(dir.str());
    // The default 5 differs from the stored 0, so a lost key cannot look like a kept one.
    EXPECT_EQ(p->GetInt("zero", 5), 0);
    EXPECT_EQ(p->GetInt("min"), INT_MIN);
    EXPECT_EQ(p->GetInt("max"), INT_MAX);
    EXPECT_TRUE(p->HasKey("empty"));
    EXPECT_EQ(p->GetString("empty", "d"), "");
    EXPECT_EQ(p->GetString("text"), "金币（1/2）");
    EXPECT_EQ(p->GetString("nul"), withNul);
    EXPECT_EQ(p->GetInt("changes"), 9);
    EXPECT_EQ(p->GetString(kHostileKey), "x'); DELETE FROM prefs;--");
    EXPECT_FALSE(p->HasKey("gone"));
    EXPECT_FALSE(p->HasKey("never-set"));
    // The other type, or no key, gives the caller's default.
    EXPECT_EQ(p->GetInt("text", 42), 42);
    EXPECT_EQ(p->GetString("max", "def"), "def");
    EXPECT_EQ(p->GetString("changes", "def"), "def");
    EXPECT_EQ(p->GetInt("missing", -3), -3);
    // The store is closed first, so the queries below look at the finished file.
    p.reset();

    const std::string file = dir / "prefs.db";
    EXPECT_EQ(Query(file, "SELECT typeof(value) FROM prefs WHERE key='max'"),
              std::vector<std::string>{"integer"});
    EXPECT_EQ(Query(file, "SELECT typeof(value) FROM prefs WHERE key='text'"),
              std::vector<std::string>{"text"});
    // Eight rows remain: zero, min, max, empty, text, nul, changes and the hostile key. "changes"
    // was written twice but counts once, and the two deleted names leave nothing.
    EXPECT_EQ(Query(file, "SELECT count(*) FROM prefs"), std::vector<std::string>{"8"});
}

TEST(SqlitePrefs, HostileKeyIsAPlainKey) {
    TempDir dir;
    {
        auto p = OpenOrFail(dir.str());
        p->SetInt("coins", 100);
        p->SetInt(kHostileKey, 1);
        p->SetString("gift_\" OR 1=1; --", "v");
        // No such key exists, so nothing may go. Spliced into a WHERE clause, the text would match
        // all rows and take "coins" with it.
        p->DeleteKey("coins' OR '1'='1");
    }
    auto p = OpenOrFail(dir.str());
    EXPECT_EQ(p->GetInt("coins"), 100);
    EXPECT_EQ(p->GetInt(kHostileKey), 1);
    EXPECT_EQ(p->GetString("gift_\" OR 1=1; --"), "v");
    p.reset();
    // The double quote (0x22) sorts before the single quote (0x27), which puts the hostile key
    // last.
    EXPECT_EQ(Query(dir / "prefs.db", "SELECT key FROM prefs ORDER BY key"),
              (std::vector<std::string>{"coins", "gift_\" OR 1=1; --", kHostileKey}));
}

TEST(SqlitePrefs, DeleteAllEmptiesTheFile) {
    TempDir dir;
    {
        auto p = OpenOrFail(dir.str());
        for (int i = 0; i < 50; ++i) p->SetInt(std::string("k").append(std::to_string(i)), i);
        p->DeleteAll();
        EXPECT_FALSE(p->HasKey("k3"));
        // Written after the wipe to show that the store still takes sets; it is the one row
        // counted at the end.
        p->SetString("after", "yes");
    }
    auto p = OpenOrFail(dir.str());
    EXPECT_FALSE(p->HasKey("k3"));
    EXPECT_EQ(p->GetString("after"), "yes");
    p.reset();
    EXPECT_EQ(Query(dir / "prefs.db", "SELECT count(*) FROM prefs"), std::vector<std::string>{"1"});
}

TEST(SqlitePrefs, ForeignValuesExistButReadAsDefault) {
    TempDir dir;
    // The temporary store is destroyed at the end of this statement, so it is closed before the
    // query writes to the same file.
    OpenOrFail(dir.str())->SetInt("keep", 1);
    // 5000000000 is a valid SQLite integer but exceeds the int maximum of 2147483647, so it has to
    // read as the default and not as a truncated number.
    Query(dir / "prefs.db",
          "INSERT INTO prefs VALUES('real', 1.5), ('big', 5000000000), ('blob', x'00ff')");
    auto p = OpenOrFail(dir.str());
    for (const char* key : {"real", "big", "blob"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(p->HasKey(key));
        EXPECT_EQ(p->GetInt(key, -1), -1);
        EXPECT_EQ(p->GetString(key, "d"), "d");
    }
    p->SetInt("big", 3);
    p.reset();
    EXPECT_EQ(OpenOrFail(dir.str())->GetInt("big"), 3);
}

TEST(SqlitePrefs, KilledGameLosesNoSetAndSaveCheckpoints) {
    TempDir dir;
    storetest::MakeCrashedStore(dir.str(), 200);
    auto p = OpenOrFail(dir.str());
    // Key i holds i * 7, so key199 must read 1393. The default -1 keeps a missing key0 apart from
    // its real value 0.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(p->GetInt("key" + std::to_string(i), -1), i * 7);
    p->SetInt("saved", 1);
    p->Save();
    // After the save the database file alone holds everything.
    const std::string copy = dir / "copy.db";
    // Only the main file's bytes are copied, without the log beside it, so the query can see
    // nothing that is still only in the log.
    storetest::WriteBytes(copy, ReadBytes(dir / "prefs.db"));
    EXPECT_EQ(Query(copy, "SELECT value FROM prefs WHERE key='saved'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(Query(copy, "SELECT count(*) FROM prefs"), std::vector<std::string>{"201"});
}

// A stepped run's saves, hundreds a second, are joined; the joined one still comes, and no set
// waits for it (each set is in the log the moment it returns).
TEST(SqlitePrefs, SaveSpacingJoinsSavesButLosesNothing) {
    TempDir dir;
    {
        auto p = OpenOrFail(dir.str());
        // A minute is far longer than the test takes, so the first save runs and the next two fall
        // inside the spacing, leaving the count at 1.
        p->SetSaveSpacing(60);
        p->SetInt("first", 1);
        p->Save();
        p->SetInt("second", 2);
        p->Save();
        p->Save();
        EXPECT_EQ(p->durableSaves(), 1);
        const std::string copy = dir / "copy.db";
        storetest::WriteBytes(copy, ReadBytes(dir / "prefs.db"));
        EXPECT_EQ(Query(copy, "SELECT key FROM prefs ORDER BY key"),
                  std::vector<std::string>{"first"})
            << "the joined save has not run yet";
        p->SetSaveSpacing(0);
        p->Save();
        EXPECT_EQ(p->durableSaves(), 2);
        storetest::WriteBytes(copy, ReadBytes(dir / "prefs.db"));
        EXPECT_EQ(Query(copy, "SELECT count(*) FROM prefs WHERE key IN ('first', 'second')"),
                  std::vector<std::string>{"2"});
        // The spacing is put back so that this last save is still held off when the scope ends,
        // and the close has to do the work.
        p->SetSaveSpacing(60);
        p->SetInt("third", 3);
        p->Save();
    }
    EXPECT_EQ(OpenOrFail(dir.str())->GetInt("third"), 3) << "the close makes it durable";
}

TEST(SqlitePrefs, MakesAPrivateDataDirectory) {
    TempDir dir;
    const std::string nested = dir / "a/b/idlerpg";
    OpenOrFail(nested)->SetInt("x", 1);
    struct stat st {};
    ASSERT_EQ(::stat(nested.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((nested + "/prefs.db").c_str(), &st), 0);
    // Only the group and other bits are checked here; the owner's bits are left open.
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST(SqlitePrefs, SecondGameOnTheSameFileIsRefused) {
    TempDir dir;
    auto first = OpenOrFail(dir.str());
    first->SetInt("x", 1);
    const pid_t pid = ::fork();
    // The child reports through its exit status, 0 only if the open failed and the error names the
    // file. _exit skips destructors, so the inherited copy of the first store is not closed from
    // here.
    if (pid == 0) {
        auto opened = SqlitePrefs::Open(dir.str());
        const bool refusedByName =
            !opened.prefs && opened.error.find(dir / "prefs.db") != std::string::npos;
        ::_exit(refusedByName ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The refused attempt must not have disturbed the owner, which can still write and close
    // normally.
    first->SetInt("x", 2);
    first.reset();
    EXPECT_EQ(OpenOrFail(dir.str())->GetInt("x"), 2);
}

// A quitting game closes the connection itself and then skips its destructors: by then the
// file holds every key, the log is gone and the next game may open the save.
TEST(SqlitePrefs, ClosedConnectionLeavesTheFileCompleteAndFree) {
    TempDir dir;
    auto p = OpenOrFail(dir.str());
    // With both windows an hour long, neither runs out during the test, so the values can reach
    // the file only through CloseConnection.
    p->SetSaveSpacing(3600);
    p->SetBatchWindow(3600);  // sets wait in memory for the close
    p->SetInt("level", 7);
    p->SetString("name", "道长");
    EXPECT_EQ(p->CloseConnection(), 0u);
    // Checked before the query below, whose own connection could fold in and remove a leftover log
    // when it closes.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-wal"));
    EXPECT_EQ(Query(dir / "prefs.db", "SELECT value FROM prefs WHERE key = 'level'"),
              std::vector<std::string>{"7"});
    {
        auto next = OpenOrFail(dir.str());  // the lock is given up
        EXPECT_EQ(next->GetString("name"), "道长");
    }
    // Whatever is set after it stays in memory and is counted as unsaved, never half-written.
    p->SetInt("level", 8);
    EXPECT_EQ(p->unsavedCount(), 1u);
    // A second close is allowed and again returns the number of unsaved keys; the reopened file
    // still says 7, not 8.
    EXPECT_EQ(p->CloseConnection(), 1u);
    EXPECT_EQ(OpenOrFail(dir.str())->GetInt("level"), 7);
}

// A file the store must refuse, and leave exactly as it was.
struct BadFile {
    // Also compared by text in the test below to skip the unreadable file for root, so renaming
    // that entry means changing both places.
    const char* name;
    // Builds the bad file in a fresh folder. A plain function pointer suffices because the lambdas
    // capture nothing.
    void (*make)(const TempDir&);
    // Text the error must contain. Entries that give only "prefs.db" ask for no particular reason,
    // since the path is checked for all of them anyway.
    const char* says;
};

// A hundred keys of 200 bytes come to 20000 bytes of values, enough to fill several 4096-byte
// pages that can then be cut or damaged. The store is closed on return.
void MakeValid(const TempDir& dir, int keys) {
    auto p = OpenOrFail(dir.str());
    for (int i = 0; i < keys; ++i) p->SetString("key" + std::to_string(i), std::string(200, 'v'));
}

void Truncate(const std::string& file, std::size_t size) {
    storetest::WriteBytes(file, ReadBytes(file).substr(0, size));
}

const BadFile kBadFiles[] = {
    {"random bytes",
     [](const TempDir& d) {
         storetest::WriteBytes(d / "prefs.db", storetest::RandomBytes(9000, 1));
     },
     "is not a database"},
    {"shorter than a header",
     [](const TempDir& d) { storetest::WriteBytes(d / "prefs.db", "SQLite format 3"); },
     "is not a database"},
    {"truncated mid-page",
     [](const TempDir& d) {
         MakeValid(d, 100);
         // The extra 100 bytes move the cut off a page boundary: a file of 32768 bytes is cut at
         // 16484, which is 100 bytes into its fifth page.
         Truncate(d / "prefs.db", ReadBytes(d / "prefs.db").size() / 2 + 100);
     },
     "truncated"},
    {"truncated at a page boundary",
     [](const TempDir& d) {
         MakeValid(d, 100);
         Truncate(d / "prefs.db", 4096);
     },
     "prefs.db"},
    {"damaged pages",
     [](const TempDir& d) {
         MakeValid(d, 100);
         std::string bytes = ReadBytes(d / "prefs.db");
         const std::string noise = storetest::RandomBytes(4096, 2);
         // Exactly the second 4096 bytes are swapped for noise of equal length, so the size and
         // the first page give no hint of the damage.
         bytes.replace(4096, 4096, noise);
         storetest::WriteBytes(d / "prefs.db", bytes);
     },
     "prefs.db"},
    {"damaged pages beside a hot log",
     [](const TempDir& d) {
         MakeValid(d, 100);
         // The crash comes after MakeValid, because a clean open and close would fold the log into
         // the file and leave none beside it.
         storetest::MakeCrashedStore(d.str(), 1);
         std::string bytes = ReadBytes(d / "prefs.db");
         bytes.replace(4096, bytes.size() - 4096, storetest::RandomBytes(bytes.size() - 4096, 3));
         storetest::WriteBytes(d / "prefs.db", bytes);
         storetest::WriteBytes(d / "prefs.db-shm", "left over");
     },
     "prefs.db"},
    {"truncated beside a hot log",
     [](const TempDir& d) {
         MakeValid(d, 100);
         storetest::MakeCrashedStore(d.str(), 50);
         // 5000 is 4096 + 904, so the file ends inside its second page while the log remains.
         Truncate(d / "prefs.db", 5000);
     },
     "truncated"},
    {"empty file beside a log with data",
     [](const TempDir& d) {
         storetest::MakeCrashedStore(d.str(), 10);
         storetest::WriteBytes(d / "prefs.db", "");
     },
     "prefs.db-wal"},
    {"a database of another program",
     [](const TempDir& d) { Query(d / "prefs.db", "CREATE TABLE scores(x)"); }, "other program"},
    {"a directory", [](const TempDir& d) { std::filesystem::create_directory(d / "prefs.db"); },
     "not a regular file"},
    // Anything beside the one table could run on the game's own writes.
    {"a trigger that wipes the save",
     [](const TempDir& d) {
         MakeValid(d, 3);
         Query(d / "prefs.db",
               "CREATE TRIGGER wipe AFTER UPDATE ON prefs BEGIN DELETE FROM prefs; END");
     },
     "trigger"},
    {"a view",
     [](const TempDir& d) {
         MakeValid(d, 3);
         Query(d / "prefs.db", "CREATE VIEW v AS SELECT * FROM prefs");
     },
     "view"},
    {"an index",
     [](const TempDir& d) {
         MakeValid(d, 3);
         Query(d / "prefs.db", "CREATE INDEX byValue ON prefs(value)");
     },
     "index"},
    {"a prefs table of another shape",
     [](const TempDir& d) {
         Query(d / "prefs.db", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)");
     },
     "another shape"},
    {"a value of many megabytes",
     [](const TempDir& d) {
         MakeValid(d, 3);
         // The joined value is 3000001 bytes long: 3000000 zero bytes and one letter.
         Query(d / "prefs.db", "INSERT INTO prefs VALUES('goods', zeroblob(3000000) || 'x')");
     },
     "value longer"},
    {"a key longer than any the game makes",
     [](const TempDir& d) {
         MakeValid(d, 3);
         // In SQLite's printf the precision of %c is a repeat count, so this makes a key of 5000
         // letters.
         Query(d / "prefs.db", "INSERT INTO prefs VALUES(printf('%.*c', 5000, 'k'), 1)");
     },
     "key longer"},
    {"a symbolic link",
     [](const TempDir& d) {
         std::filesystem::create_directory(d / "elsewhere");
         // The link's target does not exist, so an open that followed the link could create a file
         // elsewhere.
         std::filesystem::create_symlink(d / "elsewhere/prefs.db", d / "prefs.db");
     },
     "symbolic link"},
    {"a log that is a symbolic link",
     [](const TempDir& d) {
         MakeValid(d, 3);
         storetest::WriteBytes(d / "other", "x");
         std::filesystem::create_symlink(d / "other", d / "prefs.db-wal");
     },
     "not a file"},
    {"not readable",
     [](const TempDir& d) {
         MakeValid(d, 3);
         ::chmod((d / "prefs.db").c_str(), 0);
     },
     "cannot be opened"},
};

TEST(SqlitePrefs, RefusesABadFileAndLeavesItAsItWas) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        if (std::string(bad.name) == "not readable" && ::geteuid() == 0)
            continue;  // root reads all
        bad.make(dir);
        // Taken after the bad file is made and before the open, so any difference later comes from
        // the open itself.
        const auto before = Snapshot(dir.str());
        const auto opened = SqlitePrefs::Open(dir.str());
        EXPECT_FALSE(opened.prefs);
        EXPECT_NE(opened.error.find(dir / "prefs.db"), std::string::npos) << opened.error;
        EXPECT_NE(opened.error.find(bad.says), std::string::npos) << opened.error;
        EXPECT_EQ(opened.error.find('\n'), std::string::npos) << opened.error;
        EXPECT_EQ(Snapshot(dir.str()), before);
        ::chmod((dir / "prefs.db").c_str(), 0600);
    }
}

// A save with no log beside it is checked in memory: no temporary folder is needed or written.
// With a log its check still works on copies, which need one.
TEST(SqlitePrefs, OnlyASaveWithALogNeedsATemporaryFolderToBeChecked) {
    TempDir dir;
    {
        auto prefs = OpenOrFail(dir.str());
        prefs->SetInt("coins", 7);
        prefs->Save();
    }
    const char* old = std::getenv("TMPDIR");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable; afterwards the pointer serves only to tell set from unset.
    const std::string kept = old ? old : "";
    ::setenv("TMPDIR", (dir / "no-such-folder").c_str(), 1);
    {
        const auto opened = SqlitePrefs::Open(dir.str());
        ASSERT_TRUE(opened.prefs) << opened.error;
        EXPECT_EQ(opened.prefs->GetInt("coins", 0), 7);
    }
    // Even an empty log file counts as a log, so the same save that just opened is now refused for
    // want of a temporary folder.
    storetest::WriteBytes(dir / "prefs.db-wal", "");
    const auto refused = SqlitePrefs::Open(dir.str());
    if (old)
        ::setenv("TMPDIR", kept.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_FALSE(refused.prefs);
    EXPECT_NE(refused.error.find("cannot be checked"), std::string::npos) << refused.error;
}

// A full disk (here: a file size limit) must not pass for a saved value.
TEST(SqlitePrefs, FailedWriteIsReportedKeptAndRetriedAtSave) {
    TempDir dir;
    // Declared outside the scope because the sink holds a reference to it and the store may still
    // use the sink while closing.
    std::vector<std::string> reported;
    {
        auto p = OpenOrFail(dir.str());
        p->SetErrorSink([&](std::string_view line) { reported.emplace_back(line); });
        p->SetInt("before", 1);
        p->Save();

        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // By default this signal ends the process when a write passes the limit; ignored, the
        // write fails with an error the store can handle.
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered, so the old one can be restored without privileges. The
        // 256 KiB value is four times the 64 KiB allowed and cannot fit.
        small.rlim_cur = 64 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const std::string big(256 * 1024, 'z');
        p->SetString("big", big);
        p->SetInt("after", 2);
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);

        ASSERT_EQ(reported.size(), 1u);  // once per run of failures, not once per write
        EXPECT_NE(reported[0].find(dir / "prefs.db"), std::string::npos) << reported[0];
        EXPECT_EQ(p->GetString("big"), big);  // the game goes on with what it set
        EXPECT_GT(p->unsavedCount(), 0u);
        // The limit is lifted by now, so this save writes what had failed: the unsaved count falls
        // to zero and no second report appears.
        p->Save();
        EXPECT_EQ(p->unsavedCount(), 0u);
        EXPECT_EQ(reported.size(), 1u);
    }
    auto p = OpenOrFail(dir.str());
    EXPECT_EQ(p->GetString("big").size(), 256u * 1024);
    EXPECT_EQ(p->GetInt("after"), 2);
    EXPECT_EQ(p->GetInt("before"), 1);
}

}  // namespace
