/*
 * Runs the built game on save folders in temporary directories and checks how it restores, exports
 * and imports a save and where it agrees to write output files. Play makes a real save by
 * simulating a seeded game; a test then damages or edits it, runs a command through RunGame and
 * reads the store or its raw bytes back. A refusal is usually held to exit code 2, one line of
 * output and a Snapshot equal to the one taken before. That first Snapshot has to come after the
 * test's own last write, or the test would see its own change.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "app/SaveCommands.h"
#include "app/SaveExport.h"
#include "engine/Digest.h"
#include "engine/sqlite/SqliteBackups.h"
#include "tests/engine/sqlite/StoreFiles.h"
#include "tests/support/RunGame.h"
#include "tests/support/Services.h"

namespace {

namespace fs = std::filesystem;
using storetest::OpenOrFail;
using storetest::Snapshot;
using storetest::TempDir;

// Play gets past the start screen (and so to the first backup) only with the time services.
std::string PlayFlags() {
    // Both are static: the first call starts the services and makes the folder, and later calls
    // share them until the test program ends. The configuration is written again on each call with
    // the same content.
    static const ServicesProcess services({"--time-ms", "1700000000000"});
    static const TempDir dir("play");
    const std::string config = dir / "config.json";
    storetest::WriteBytes(config, "{\"assetsDir\": \"" + std::string(IDLERPG_SOURCE_DIR) +
                                      "/assets\", \"timeSignKey\": \"" + kTestSignKey + "\"}");
    return "--config " + config + " --services " + services.url();
}

// The single quotes keep a folder name with spaces in one piece for the shell that runs the game.
// The seconds are simulated, so a long session need not take that long.
GameRun Play(const std::string& data, double seconds) {
    return RunGame("--headless --seed 5 " + PlayFlags() + " --data-dir '" + data + "' --simulate " +
                   std::to_string(seconds));
}

// The first int value changed, the checksum left as it was.
std::string Forged(std::string text) {
    const auto at = text.find("\"value\": ");
    // The text searched for is nine characters long, so the 1 lands right in front of the number:
    // 400 becomes 1400.
    if (at != std::string::npos) text.insert(at + 9, "1");
    return text;
}

// Counts line ends, so a last line without one is not counted.
int Lines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// A played save made unreadable: the game names the newest good backup and the command that
// brings it back; the damaged newest backup is passed over; the refused file is kept.
TEST(SaveCommands, RefusedSaveNamesTheNewestGoodBackupAndItsRestoreCommand) {
    TempDir dir;
    const std::string data = dir / "data";
    ASSERT_EQ(Play(data, 3700).code, 0);  // play start and half an hour later: two backups
    auto list = engine::SqliteBackups::List(data);
    ASSERT_GE(list.size(), 2u);
    // The list runs from newest to oldest. With its front entry damaged, list[1] is the newest one
    // that can still pass the check.
    storetest::WriteBytes(list.front(), storetest::RandomBytes(4096, 9));  // newest damaged
    const std::string played = storetest::ReadBytes(data + "/prefs.db");
    // RandomBytes is called again below with the same two arguments, to recognise this content in
    // the file that was put aside.
    storetest::WriteBytes(data + "/prefs.db", storetest::RandomBytes(8192, 4));

    const GameRun refused = Play(data, 1);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(Lines(refused.out), 1) << refused.out;
    EXPECT_NE(refused.out.find("newest good backup is " + list[1]), std::string::npos)
        << refused.out;
    const std::string command = "idlerpg --data-dir " + data + " --restore-backup";
    ASSERT_NE(refused.out.find(command), std::string::npos) << refused.out;

    // Runs the same arguments as the command just found in the message, so the advice given to the
    // player is itself tested.
    const GameRun restored = RunGame("--data-dir " + data + " --restore-backup");
    EXPECT_EQ(restored.code, 0) << restored.out;
    EXPECT_NE(restored.out.find(list[1]), std::string::npos) << restored.out;
    EXPECT_EQ(storetest::ReadBytes(data + "/prefs.db"), storetest::ReadBytes(list[1]));
    // Exactly one file must have been put aside, with its bytes unchanged.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().starts_with("prefs.db.refused-")) {
            ++aside;
            EXPECT_EQ(storetest::ReadBytes(e.path()), storetest::RandomBytes(8192, 4));
        }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(Play(data, 1).code, 0);
    EXPECT_GT(OpenOrFail(data)->GetInt("userId"), 0);

    // A named backup that does not pass its check is refused, nothing changed.
    const auto before = Snapshot(data);
    // The front entry still holds the random bytes from above. It is passed as a bare file name,
    // not as a path.
    const GameRun bad = RunGame("--data-dir " + data + " --restore-backup " +
                                fs::path(list.front()).filename().string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(Lines(bad.out), 1) << bad.out;
    EXPECT_EQ(Snapshot(data), before);
}

// Sends a store through the export file into a folder that already holds another player's game.
// The import is run twice: without --yes it only shows what it would do, with --yes it replaces
// the game and leaves a backup of the old one.
TEST(SaveCommands, ExportThenImportIntoAnEmptyDirectoryGivesTheSameStore) {
    TempDir dir;
    const std::string data = dir / "data", other = dir / "other", file = dir / "save.json";
    ASSERT_EQ(Play(data, 600).code, 0);
    {
        // The block destroys p before the export starts, so this process no longer has the store
        // open when the game reads it.
        auto p = OpenOrFail(data);
        // Non-ASCII letters, quotes and a line end all have to survive being written as JSON.
        p->SetString("note", "金币 \"quoted\"\n");
        // The length is given because the third byte is zero: without it the string would stop
        // after two bytes and lose the x.
        p->SetString("raw", std::string("\xff\xfe\0x", 4));  // not UTF-8: kept as bytes
    }
    const GameRun exported = RunGame("--data-dir " + data + " --export " + file);
    ASSERT_EQ(exported.code, 0) << exported.out;
    ASSERT_EQ(Play(other, 1).code, 0);  // another player's game, to be replaced
    // Read now, because the import overwrites it; the backup is checked against it at the end.
    const int otherId = OpenOrFail(other)->GetInt("userId");
    const auto before = Snapshot(other);
    const GameRun preview = RunGame("--data-dir " + other + " --import " + file);
    EXPECT_EQ(preview.code, 0) << preview.out;
    const int userId = OpenOrFail(data)->GetInt("userId");
    EXPECT_NE(preview.out.find("player " + std::to_string(userId) + ", level "), std::string::npos)
        << preview.out;
    EXPECT_EQ(Snapshot(other), before) << "a preview changes nothing";

    const GameRun imported = RunGame("--data-dir " + other + " --import " + file + " --yes");
    ASSERT_EQ(imported.code, 0) << imported.out;
    // Compares the whole stores, so the two awkward strings set above are covered too.
    EXPECT_EQ(OpenOrFail(other)->Entries(), OpenOrFail(data)->Entries());
    const auto backups = engine::SqliteBackups::List(other);
    ASSERT_FALSE(backups.empty());
    // OpenOrFail takes a folder and not a file, so the backup is copied into one of its own under
    // the name prefs.db.
    const std::string kept = dir / "kept";
    fs::create_directory(kept);
    fs::copy_file(backups.front(), kept + "/prefs.db");
    EXPECT_EQ(OpenOrFail(kept)->GetInt("userId"), otherId) << "the replaced game is backed up";
    EXPECT_EQ(Play(other, 1).code, 0);
}

// Each damaged, forged or oversized file: exit 2, one line, the save untouched.
TEST(SaveCommands, ImportRefusesBadFilesAndChangesNothing) {
    TempDir dir;
    const std::string data = dir / "data";
    ASSERT_EQ(Play(data, 1).code, 0);
    const std::string good = dir / "good.json";
    ASSERT_EQ(RunGame("--data-dir " + data + " --export " + good).code, 0);
    const std::string text = storetest::ReadBytes(good);
    // Works out the checksum again over format, version and keys, so that an edited file gets past
    // the checksum and is refused for the edit itself. A json object keeps its members sorted, so
    // the order in which body lists them does not alter the digest.
    auto resigned = [](nlohmann::json j) {
        j.erase("sha256");
        const nlohmann::json body = {
            {"format", j["format"]}, {"version", j["version"]}, {"keys", j["keys"]}};
        j["sha256"] = engine::Sha256Hex(body.dump());
        return j.dump();
    };
    const nlohmann::json doc = nlohmann::json::parse(text);
    // Each change is made on a fresh copy of the good export, so no case builds on another.
    auto edited = [&](auto change) {
        nlohmann::json j = doc;
        change(j);
        return resigned(j);
    };
    // Each case should fail for one reason only. The 10 MB one is the good text behind 10485760
    // spaces, which JSON allows, so its size alone is wrong. The deep one nests 5000 arrays, which
    // must end in a refusal and not in a crash.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"wrong version", edited([](auto& j) { j["version"] = 2; }), "version"},
        {"checksum", Forged(text), "checksum"},
        {"wrong type", edited([](auto& j) { j["keys"]["userId"]["value"] = "12345678"; }),
         "not an int"},
        {"int out of range", edited([](auto& j) {
             // 1 shifted by 40 is 1099511627776, far past what a 32-bit int holds.
             j["keys"]["lev"] = {{"type", "int"}, {"value", 1ll << 40}};
         }),
         "range"},
        {"chapter past its range", edited([](auto& j) {
             // The largest 32-bit int: it passes as an int, so the refusal has to come from the
             // limit set for this key.
             j["keys"]["layer"] = {{"type", "int"}, {"value", 2147483647}};
         }),
         "key \"layer\" is outside its range"},
        {"strength past its range", edited([](auto& j) {
             j["keys"]["1001_strength"] = {{"type", "int"}, {"value", 2147483647}};
         }),
         "key \"1001_strength\" is outside its range"},
        {"missing key", edited([](auto& j) { j["keys"].erase("userId"); }), "userId"},
        {"unknown member", edited([](auto& j) { j["extra"] = 1; }), "unknown"},
        {"unknown type", edited([](auto& j) {
             j["keys"]["x"] = {{"type", "real"}, {"value", 1}};
         }),
         "unknown type"},
        {"10 MB", std::string(10 << 20, ' ') + text, "larger"},
        {"truncated", text.substr(0, text.size() / 2), "cut short"},
        {"not an export", "[1, 2]", "not an export"},
        {"deep", std::string(5000, '[') + std::string(5000, ']'), "not an export"},
    };
    const auto before = Snapshot(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / "bad.json";
        storetest::WriteBytes(file, c.bytes);
        // With --yes given, an unchanged save is due to the refusal and not to a mere preview.
        const GameRun r = RunGame("--data-dir " + data + " --import " + file + " --yes");
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_EQ(Lines(r.out), 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(Snapshot(data), before);
    }
}

// A disk that fills while the picture is written: exit 2, and no cut file under its name.
TEST(SaveCommands, ScreenshotThatCannotBeWrittenWholeFails) {
    TempDir dir;
    const std::string png = dir / "shot.png";
    // The shell's file size limit plays the full disk. Going over it normally kills the process
    // with XFSZ; with that signal ignored, which the game inherits, the write fails and the game
    // has to report it.
    const GameRun r =
        RunGame("--headless --simulate 0.1 --data-dir " + dir / "data" + " --screenshot " + png,
                "trap '' XFSZ; ulimit -f 64;");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("screenshot"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(png));
    // Also catches a partly written picture left under another name ending in .png.
    for (const auto& e : fs::directory_iterator(dir.str()))
        EXPECT_FALSE(e.path().filename().string().ends_with(".png")) << e.path();
}

// A new player's first minute, the save then damaged: the backup taken once play began holds
// him, and the restore brings the same player back. A healthy save or one a running game holds
// is refused, nothing changed; --force replaces a healthy one.
TEST(SaveCommands, RestoreBringsBackTheNewPlayerAndRefusesWhatItMustNotReplace) {
    TempDir dir;
    const std::string data = dir / "data";
    ASSERT_EQ(Play(data, 60).code, 0);
    const int player = OpenOrFail(data)->GetInt("userId");
    ASSERT_GT(player, 0);
    const std::string restore = "--data-dir " + data + " --restore-backup";

    const auto healthy = Snapshot(data);
    const GameRun refused = RunGame(restore);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(Lines(refused.out), 1) << refused.out;
    EXPECT_NE(refused.out.find("--force"), std::string::npos) << refused.out;
    EXPECT_EQ(Snapshot(data), healthy);

    // A running game holds the save: even --force does not pull it from under the game.
    int ready[2], hold[2];
    // The child reports over ready that it has the store open, and waits on hold until the parent
    // lets it go.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    // The child opens the store itself, after the fork, so that the lock belongs to another
    // process, as with a running game.
    const pid_t game = ::fork();
    if (game == 0) {
        ::close(hold[1]);
        auto opened = engine::SqlitePrefs::Open(data);
        char c = opened.prefs ? 1 : 0;
        // The read blocks until the parent closes its end of hold, then returns 0. That works
        // because the child has closed its own copy of the writing end. _exit skips the static
        // destructors, so the child does not tear down the services that the parent still uses.
        if (::write(ready[1], &c, 1) != 1 || ::read(hold[0], &c, 1) < 0) ::_exit(1);
        ::_exit(0);
    }
    ::close(hold[0]);
    char c = 0;
    // Waiting for this byte makes sure that the store is held before the restore is tried; the
    // value 1 says that the open succeeded.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 1);
    const GameRun held = RunGame(restore + " --force");
    ::close(hold[1]);
    ::waitpid(game, nullptr, 0);
    EXPECT_EQ(held.code, 2);
    EXPECT_EQ(Lines(held.out), 1) << held.out;
    EXPECT_NE(held.out.find("in use by a running game"), std::string::npos) << held.out;
    for (int fd : {ready[0], ready[1]}) ::close(fd);

    // Comes after waitpid, when the child has gone and no longer holds the store.
    storetest::WriteBytes(data + "/prefs.db", storetest::RandomBytes(8192, 4));
    const GameRun restored = RunGame(restore);
    ASSERT_EQ(restored.code, 0) << restored.out;
    EXPECT_EQ(OpenOrFail(data)->GetInt("userId"), player);
    ASSERT_EQ(Play(data, 60).code, 0);
    EXPECT_EQ(OpenOrFail(data)->GetInt("userId"), player) << "the next start goes on with him";

    const GameRun forced = RunGame(restore + " --force");
    EXPECT_EQ(forced.code, 0) << forced.out;
}

// Killed at random moments during a restore, the folder always holds a save: the refused file
// or the backup, never the backup beside the refused file's log; and the refused file is kept.
TEST(SaveCommands, KilledRestoreNeverLeavesTheFolderWithoutASave) {
    TempDir dir;
    const std::string data = dir / "data";
    ASSERT_EQ(Play(data, 60).code, 0);
    const std::string backup = engine::SqliteBackups::NewestGood(data);
    ASSERT_NE(backup, "");
    const std::string good = storetest::ReadBytes(backup);
    // Different seeds and lengths, so the save and its log can be told apart by content wherever
    // they end up.
    const std::string bad = storetest::RandomBytes(8192, 4),
                      badLog = storetest::RandomBytes(4000, 5);
    const std::string save = data + "/prefs.db";
    const TempDir scratch;
    // The command is called in a forked child and not through RunGame, so that the kill hits the
    // process doing the work and not a shell around it.
    Options o;
    o.dataDir = data;
    o.restoreBackup = "";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 gen(seed);
    int restoredRuns = 0;
    long long wholeUs = 0;
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Clears the files of the last run but leaves subfolders alone, so the backup is still
        // there to restore from.
        for (const auto& e : fs::directory_iterator(data))
            if (e.is_regular_file()) fs::remove(e.path());
        storetest::WriteBytes(save, bad);
        storetest::WriteBytes(save + "-wal", badLog);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("TMPDIR", scratch.str().c_str(), 1);
            // The command's output is thrown away. If it returns no exit code at all, the child
            // ends with 9, which the check on status below rejects.
            std::FILE* null = std::fopen("/dev/null", "w");
            ::_exit(RunSaveCommand(o, null, null).value_or(9));
        }
        // Run 0 goes through, timed; the others are killed within a little more than that.
        const auto began = std::chrono::steady_clock::now();
        if (run > 0) {
            // The delay reaches a fifth past the time measured in run 0: if that took 10000 us, it
            // lies between 0 and 12000. Kills can thus land at any stage, and some may come after
            // the end. The child is not yet waited for, so its pid cannot have passed to another
            // process.
            std::this_thread::sleep_for(std::chrono::microseconds(gen() % (wholeUs * 6 / 5 + 1)));
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Either the kill landed or the restore had already finished with 0. Any other ending is a
        // failure of the restore itself.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << status;
        if (run == 0)
            wholeUs = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now() - began)
                          .count();
        struct stat st {};
        ASSERT_EQ(::lstat(save.c_str(), &st), 0) << "no save in the folder";
        const std::string now = storetest::ReadBytes(save);
        // Must be one or the other in full; a partly copied backup would match neither.
        ASSERT_TRUE(now == bad || now == good);
        if (now == good) {
            ++restoredRuns;
            EXPECT_FALSE(fs::exists(save + "-wal")) << "the refused file's log beside the backup";
        }
        // Until it is moved, the refused file counts as kept in its old place, and so does its
        // log. A kill between the two moves may leave one of them there and the other under a
        // refused- name.
        bool kept = now == bad, logKept = fs::exists(save + "-wal");
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string name = e.path().filename().string();
            if (!name.starts_with("prefs.db.refused-")) continue;
            const std::string bytes = storetest::ReadBytes(e.path());
            // The log's new name starts the same way as the save's, so the two are told apart by
            // their bytes.
            kept = kept || bytes == bad;
            logKept = logKept || bytes == badLog;
        }
        EXPECT_TRUE(kept) << "the refused file is lost";
        EXPECT_TRUE(logKept) << "the refused file's log is lost";
    }
    std::printf("restore kills: a restore takes %lld us, %d of 40 runs ended restored\n", wholeUs,
                restoredRuns);
    // Run 0 is never killed and ends restored. If the other 39 did too, every kill came too late
    // and the test has shown nothing.
    EXPECT_LT(restoredRuns, 40) << "no kill landed before the restore was through";
}

// Output files land only on regular files (or new ones), never on the save or its backups,
// never on devices, fifos or directories: exit 2, one line, nothing replaced. An export with no
// save is refused too.
TEST(SaveCommands, OutputFilesRefuseWhatIsNoPlainFileOfTheirOwn) {
    TempDir dir;
    const std::string data = dir / "data";
    ASSERT_EQ(Play(data, 60).code, 0);
    const std::string fifo = dir / "fifo", folder = dir / "folder";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    const auto backups = engine::SqliteBackups::List(data);
    ASSERT_FALSE(backups.empty());
    const std::string backup = backups.front();
    const std::string sim = "--headless --simulate 1 --data-dir " + data;
    // The path with /./ is another spelling of a file beside the save, so comparing names as text
    // would not be enough; the save's log counts as the save. The last case names a data folder
    // that does not exist.
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"--data-dir " + data + " --export " + data + "/prefs.db", "is the save file"},
        {"--data-dir " + data + " --export " + data + "/./prefs.db-wal", "is the save file"},
        {"--data-dir " + data + " --export " + backup, "backups folder"},
        {"--data-dir " + data + " --export " + fifo, "is a fifo"},
        {"--data-dir " + data + " --export /dev/null", "is a device"},
        {"--data-dir " + data + " --export " + folder, "is a directory"},
        {sim + " --screenshot " + fifo, "is a fifo"},
        {sim + " --screenshot " + data + "/prefs.db", "is the save file"},
        {sim + " --autoplay --report " + folder, "is a directory"},
        {sim + " --autoplay --report-png /dev/null", "is a device"},
        {"--data-dir " + dir / "empty" + " --export " + dir / "x.json", "no save file"},
    };
    const auto before = Snapshot(data);
    // Covers the parent folder as well, where a refused export such as x.json would turn up.
    const auto outside = Snapshot(dir.str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun r = RunGame(c.args);
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_EQ(Lines(r.out), 1) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // For the cases that simulate, this also shows that the refusal comes before the game
        // changes the save.
        EXPECT_EQ(Snapshot(data), before);
        EXPECT_EQ(Snapshot(dir.str()), outside);
    }
    struct stat st {};
    // lstat looks at the entry without opening it, as opening a fifo to read could block. It must
    // still be a fifo and not a file moved into its place.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(fs::exists(dir / "empty")) << "a refused export makes no data folder";
}

// Path and file-system errors from any corner (a name too long for the file system, a
// temporary folder that is not there, a data folder whose name holds a newline): exit 2 and
// one line, never an abort.
TEST(SaveCommands, PathErrorsAreOneLineAndExitTwo) {
    TempDir dir;
    const std::string data = dir / "data";
    ASSERT_EQ(Play(data, 1).code, 0);
    // Only a save with a log beside it is checked on copies in the temporary folder.
    const std::string logged = dir / "logged";
    ASSERT_EQ(Play(logged, 1).code, 0);
    // An empty log is enough, since what matters is that the file is there.
    storetest::WriteBytes(logged + "/prefs.db-wal", "");
    // A name of 300 characters is over the 255 bytes that common file systems allow.
    const std::string config = dir / "long.json";
    storetest::WriteBytes(config, "{\"assetsDir\": \"" + std::string(300, 'a') + "\"}");
    const std::string newline = dir.str() + "/two\nlines";
    fs::create_directories(newline);
    // The save is unreadable, so the game has to report on a path that contains a line end, and
    // still print one line.
    storetest::WriteBytes(newline + "/prefs.db", storetest::RandomBytes(8192, 2));
    struct Case {
        std::string args, env;
    } cases[] = {
        {"--headless --simulate 1 --data-dir " + data + " --config " + config, ""},
        {"--headless --simulate 1 --data-dir " + logged, "TMPDIR=/nonexistent"},
        {"--data-dir " + data + " --restore-backup " + std::string(300, 'b'), ""},
        {"--headless --simulate 1 --data-dir '" + newline + "'", ""},
        {"--data-dir '" + newline + "' --restore-backup", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env + " " + c.args.substr(0, 120));
        const GameRun r = RunGame(c.args, c.env);
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_EQ(Lines(r.out), 1) << r.out;
        // The message has to begin with the program's own prefix, which output from the shell or
        // an abort would not have.
        EXPECT_EQ(r.out.rfind("idlerpg: ", 0), 0u) << r.out;
    }
}

}  // namespace
