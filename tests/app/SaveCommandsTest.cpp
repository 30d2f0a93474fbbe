#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/SaveExport.h"
#include "engine/Digest.h"
#include "engine/sqlite/SqliteBackups.h"
#include "tests/engine/sqlite/StoreFiles.h"
#include "tests/support/RunGame.h"

namespace {

namespace fs = std::filesystem;
using storetest::OpenOrFail;
using storetest::Snapshot;
using storetest::TempDir;

// A run that writes a save. With nothing answering it never gets into play, which it says with
// exit code 3; the save it made is what these tests need, so that counts as done.
GameRun Play(const std::string& data, double seconds) {
    GameRun r = RunGame("--headless --seed 5 --data-dir '" + data + "' --simulate " +
                        std::to_string(seconds));
    if (r.code == 3 && r.out.find("idlerpg: never got into play") != std::string::npos) r.code = 0;
    return r;
}

// The first int value changed, the checksum left as it was.
std::string Forged(std::string text) {
    const auto at = text.find("\"value\": ");
    if (at != std::string::npos) text.insert(at + 9, "1");
    return text;
}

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
    storetest::WriteBytes(list.front(), storetest::RandomBytes(4096, 9));  // newest damaged
    const std::string played = storetest::ReadBytes(data + "/prefs.db");
    storetest::WriteBytes(data + "/prefs.db", storetest::RandomBytes(8192, 4));

    const GameRun refused = Play(data, 1);
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(Lines(refused.out), 1) << refused.out;
    EXPECT_NE(refused.out.find("newest good backup is " + list[1]), std::string::npos)
        << refused.out;
    const std::string command = "idlerpg --data-dir " + data + " --restore-backup";
    ASSERT_NE(refused.out.find(command), std::string::npos) << refused.out;

    const GameRun restored = RunGame("--data-dir " + data + " --restore-backup");
    EXPECT_EQ(restored.code, 0) << restored.out;
    EXPECT_NE(restored.out.find(list[1]), std::string::npos) << restored.out;
    EXPECT_EQ(storetest::ReadBytes(data + "/prefs.db"), storetest::ReadBytes(list[1]));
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
    const GameRun bad = RunGame("--data-dir " + data + " --restore-backup " +
                                fs::path(list.front()).filename().string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(Lines(bad.out), 1) << bad.out;
    EXPECT_EQ(Snapshot(data), before);
}

TEST(SaveCommands, ExportThenImportIntoAnEmptyDirectoryGivesTheSameStore) {
    TempDir dir;
    const std::string data = dir / "data", other = dir / "other", file = dir / "save.json";
    ASSERT_EQ(Play(data, 600).code, 0);
    {
        auto p = OpenOrFail(data);
        p->SetString("note", "金币 \"quoted\"\n");
        p->SetString("raw", std::string("\xff\xfe\0x", 4));  // not UTF-8: kept as bytes
    }
    const GameRun exported = RunGame("--data-dir " + data + " --export " + file);
    ASSERT_EQ(exported.code, 0) << exported.out;
    ASSERT_EQ(Play(other, 1).code, 0);  // another player's game, to be replaced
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
    EXPECT_EQ(OpenOrFail(other)->Entries(), OpenOrFail(data)->Entries());
    const auto backups = engine::SqliteBackups::List(other);
    ASSERT_FALSE(backups.empty());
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
    auto resigned = [](nlohmann::json j) {
        j.erase("sha256");
        const nlohmann::json body = {
            {"format", j["format"]}, {"version", j["version"]}, {"keys", j["keys"]}};
        j["sha256"] = engine::Sha256Hex(body.dump());
        return j.dump();
    };
    const nlohmann::json doc = nlohmann::json::parse(text);
    auto edited = [&](auto change) {
        nlohmann::json j = doc;
        change(j);
        return resigned(j);
    };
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
             j["keys"]["lev"] = {{"type", "int"}, {"value", 1ll << 40}};
         }),
         "range"},
        {"chapter past its range", edited([](auto& j) {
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
    const GameRun r =
        RunGame("--headless --simulate 0.1 --data-dir " + dir / "data" + " --screenshot " + png,
                "trap '' XFSZ; ulimit -f 64;");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("screenshot"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(png));
    for (const auto& e : fs::directory_iterator(dir.str()))
        EXPECT_FALSE(e.path().filename().string().ends_with(".png")) << e.path();
}

}  // namespace
