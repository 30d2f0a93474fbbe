// The start-up as the built programs do it: the companion services and the game as processes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "engine/sqlite/SqlitePrefs.h"
#include "tests/support/RunGame.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"

namespace {

// Opens the store a finished run left behind. ASSERT macros cannot be used in a function that
// returns a value, so a failed open is recorded here and a null pointer returned; callers should
// check it before use.
std::unique_ptr<engine::SqlitePrefs> Save(const std::string& dataDir) {
    auto opened = engine::SqlitePrefs::Open(dataDir);
    EXPECT_TRUE(opened.prefs) << opened.error;
    return std::move(opened.prefs);
}

// A config like the development one, with the test key and these extra members.
std::string Config(const std::string& dir, const std::string& extra) {
    // The extra text is pasted in unchanged after the last member, so it must be empty or begin
    // with a comma, and must close its own braces but not the outer one. Each call for the same
    // folder overwrites the previous config.
    const std::string path = dir + "/config.json";
    std::ofstream(path) << "{\"assetsDir\": \"" << IDLERPG_SOURCE_DIR << "/assets\", "
                        << "\"timeSignKey\": \"" << kTestSignKey << "\"" << extra << "}";
    return path;
}

TEST(StartupRun, WithServicesTheHeadlessRunGoesTheWholeWayIntoPlay) {
    const TempDir tmp("run");
    const std::string dir = tmp.str();
    ServicesProcess s({"--time-ms", "1700000000000"});
    ASSERT_TRUE(s.running());
    const GameRun r = RunGame("--headless --config " + Config(dir, "") + " --data-dir " + dir +
                              "/data --services " + s.url() + " --simulate 60");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("in play"), std::string::npos) << r.out;
    auto save = Save(dir + "/data");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->GetInt("story"), 1);
    EXPECT_EQ(save->GetInt("hasCheckedCompliance"), 1);
    const int userId = save->GetInt("userId");
    EXPECT_TRUE(userId >= 10000000 && userId <= 99999999) << userId;
    // The service starts at 1700000000000 ms, which is 1700000000 s, and the run simulates 60 s.
    // The stored time must fall in the last five of those seconds, so a value saved once at login
    // and never refreshed would fail.
    const int last = save->GetInt("LastLoginTime");
    EXPECT_LE(last, 1700000060);
    EXPECT_GE(last, 1700000055) << "the trusted clock ran on with game time";
    // The signing key must not show up in anything the run prints.
    EXPECT_EQ(r.out.find(kTestSignKey), std::string::npos);
}

TEST(StartupRun, WithoutServicesItStaysOnTheStartScreen) {
    const TempDir tmp("run");
    const std::string dir = tmp.str();
    // A loopback address keeps the failing requests on this machine, so the result does not depend
    // on a network.
    const std::string url = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
    const GameRun r = RunGame("--headless --config " + Config(dir, "") + " --data-dir " + dir +
                              "/data --services " + url + " --simulate 60");
    // A run that never got into play says so, with its own exit code.
    ASSERT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("idlerpg: never got into play in 60 s simulated, still on the start "
                         "screen; the last error: HttpRequestTimestamp1"),
              std::string::npos)
        << r.out;
    auto save = Save(dir + "/data");
    ASSERT_TRUE(save);
    // The key is missing altogether, not zero: the tests here take its presence as the sign that
    // the game got a trusted time.
    EXPECT_FALSE(save->HasKey("LastLoginTime"));
}

TEST(StartupRun, SigningKeyFromTheEnvironmentWins) {
    const TempDir tmp("run");
    const std::string dir = tmp.str();
    // The public service fails, so only the signed request can start the game.
    ServicesProcess s({"--time-ms", "1700000000000", "--ts1", "fail"});
    ASSERT_TRUE(s.running());
    std::ofstream(dir + "/wrongkey.json") << "{\"assetsDir\": \"" << IDLERPG_SOURCE_DIR
                                          << "/assets\", \"timeSignKey\": \"wrongKey0000\"}";
    // Ends with the flag still waiting for its value, so each run below adds its own folder.
    // Separate folders keep the first run's save from affecting what the second one shows.
    const std::string args = "--headless --config " + dir + "/wrongkey.json --services " + s.url() +
                             " --simulate 40 --data-dir ";
    // The exit code is ignored here, since the store alone shows whether the signed request was
    // accepted.
    RunGame(args + dir + "/a");
    EXPECT_FALSE(Save(dir + "/a")->HasKey("LastLoginTime")) << "wrong key: refused";
    // The config still holds the wrong key, so only the environment variable can make this run
    // succeed.
    const GameRun r =
        RunGame(args + dir + "/b", std::string("IDLERPG_TIME_SIGN_KEY=") + kTestSignKey);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(Save(dir + "/b")->HasKey("LastLoginTime")) << r.out;
}

TEST(StartupRun, BadConfigOrServicesNamesTheFieldAndNeverTheSecret) {
    const TempDir tmp("run");
    const std::string dir = tmp.str();
    // One bad setting per row: extra goes into the config, flags onto the command line and env
    // into the environment. The output must contain names and must not contain secret, which is
    // null where the value is not confidential.
    struct Case {
        const char* extra;
        const char* flags;
        const char* env;
        const char* names;
        const char* secret;
    } cases[] = {
        {", \"timeSignKey\": \"short\"", "", "", "timeSignKey", "short"},
        {"", "", "IDLERPG_TIME_SIGN_KEY=tooShortKey", "IDLERPG_TIME_SIGN_KEY", "tooShortKey"},
        {", \"platform\": {\"clientToken\": \"0123456789abcdefghij0123456789abcdefghi!\"}", "", "",
         "platform.clientToken", "0123456789abcdefghij"},
        {"", "", "IDLERPG_PLATFORM_CLIENT_TOKEN=abc", "IDLERPG_PLATFORM_CLIENT_TOKEN", "=abc"},
        {", \"platform\": {\"clientId\": \"UPPERCASE000000000\"}", "", "", "platform.clientId",
         nullptr},
        {", \"services\": {\"timestamp1\": \"http://time.example.com\"}", "", "",
         "services.timestamp1", nullptr},
        {", \"services\": {\"timeoutSeconds\": 0}", "", "", "services.timeoutSeconds", nullptr},
        {", \"platform\": {\"standIn\": {\"login\": \"maybe\"}}", "", "", "platform.standIn.login",
         nullptr},
        {", \"services\": {\"adConfig\": 7}", "", "", "services.adConfig", nullptr},
        {", \"platform\": {\"standIn\": {\"complianceCode\": 1e300}}", "", "",
         "platform.standIn.complianceCode", nullptr},
        {", \"ads\": {\"appId\": \"500_1234\"}", "", "", "ads.appId", nullptr},
        {", \"ads\": {\"standIn\": {\"viewer\": \"sometimes\"}}", "", "", "ads.standIn.viewer",
         nullptr},
        {", \"ads\": {\"standIn\": {\"videoSeconds\": 0}}", "", "", "ads.standIn.videoSeconds",
         nullptr},
        {", \"ads\": {\"standIn\": {\"watchAgain\": 1}}", "", "", "ads.standIn.watchAgain",
         nullptr},
        {"", "--services http://10.1.2.3:80", "", "--services", nullptr},
        {"", "--services ftp://127.0.0.1:21", "", "--services", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        // Rewritten for every row, so no bad setting carries over into the next.
        const std::string config = Config(dir, c.extra);
        const GameRun r = RunGame(
            "--headless --simulate 1 --data-dir " + dir + "/d --config " + config + " " + c.flags,
            c.env);
        // Bad settings end with 2, apart from the 3 of a run that started but never got into play.
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find(c.names), std::string::npos) << r.out;
        // For the long token the row holds only its beginning, so a message that echoes a
        // shortened token is caught as well. The three-letter one is searched for with its equals
        // sign, because such a short text could turn up by chance.
        if (c.secret) {
            EXPECT_EQ(r.out.find(c.secret), std::string::npos) << r.out;
        }
        // Exactly one newline means the message stands alone, with no second report after it.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line";
    }
}

}  // namespace
