// Offline earnings and the ad configuration as the built programs run them.
#include <gtest/gtest.h>

#include <fstream>
#include <cctype>

#include "engine/sqlite/SqlitePrefs.h"
#include "tests/support/RunGame.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"

namespace {

constexpr long long kPinnedMs = 1700000000000;

std::string Config(const TempDir& dir, const std::string& extra = "") {
    const std::string path = dir / "config.json";
    std::ofstream(path) << "{\"assetsDir\": \"" << IDLERPG_SOURCE_DIR << "/assets\", "
                        << "\"timeSignKey\": \"" << kTestSignKey << "\"" << extra << "}";
    return path;
}

// A later start: the story seen and the age check passed. A returning player also has an
// hour away at chapter 5, far from the next level.
void WriteSave(const std::string& dataDir, bool returning) {
    auto opened = engine::SqlitePrefs::Open(dataDir);
    ASSERT_TRUE(opened.prefs) << opened.error;
    auto& p = *opened.prefs;
    p.SetInt("story", 1);
    p.SetInt("hasCheckedCompliance", 1);
    if (returning) {
        p.SetInt("layer", 5);
        p.SetInt("lev", 400);
        p.SetInt("LastLoginTime", static_cast<int>(kPinnedMs / 1000) - 3600);
    }
    p.Save();
}

// The number in front of " kills" in the summary line.
long long Kills(const std::string& out) {
    const std::size_t at = out.find(" kills");
    if (at == std::string::npos) return -1;
    std::size_t start = at;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(out[start - 1]))) --start;
    return start == at ? -1 : std::stoll(out.substr(start, at - start));
}

TEST(OfflineRun, AReturningPlayerIsPaidTheHourAway) {
    const TempDir tmp("offline");
    ServicesProcess s({"--time-ms", std::to_string(kPinnedMs)});
    ASSERT_TRUE(s.running());
    WriteSave(tmp / "data", true);
    const GameRun r = RunGame("--headless --config " + Config(tmp) + " --data-dir " +
                              (tmp / "data") + " --services " + s.url() + " --simulate 20");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("in play"), std::string::npos) << r.out;
    const long long kills = Kills(r.out);
    ASSERT_GE(kills, 0) << r.out;
    auto opened = engine::SqlitePrefs::Open(tmp / "data");
    ASSERT_TRUE(opened.prefs);
    // 20834 experience and 2084 coins for the hour, and a kill's 50 and 5 at chapter 5.
    EXPECT_EQ(opened.prefs->GetInt("lev"), 400);
    EXPECT_EQ(opened.prefs->GetInt("exp"), 20834 + 50 * kills) << r.out;
    EXPECT_EQ(opened.prefs->GetInt("coin"), 2084 + 5 * kills) << r.out;
}

// However the ad configuration answers, the run gets into play and plays on.
TEST(OfflineRun, AnyAdConfigurationAnswerPlaysOn) {
    for (const char* mode : {"ok", "garbage", "fail", "silent"}) {
        SCOPED_TRACE(mode);
        const TempDir tmp("adrun");
        ServicesProcess s({"--time-ms", std::to_string(kPinnedMs), "--ad", mode});
        ASSERT_TRUE(s.running());
        WriteSave(tmp / "data", false);
        const GameRun r = RunGame("--headless --config " + Config(tmp) + " --data-dir " +
                                  (tmp / "data") + " --services " + s.url() + " --simulate 30");
        ASSERT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("in play"), std::string::npos) << r.out;
        EXPECT_GT(Kills(r.out), 0) << r.out;
        auto opened = engine::SqlitePrefs::Open(tmp / "data");
        ASSERT_TRUE(opened.prefs);
        EXPECT_GE(opened.prefs->GetInt("LastLoginTime"), kPinnedMs / 1000 + 20)
            << "the game ran on in play";
    }
}

// The stand-in's no-network mode: the SDK, configured by the services, loads nothing.
TEST(OfflineRun, NoNetworkModeReachesTheAdSdk) {
    const TempDir tmp("nonet");
    ServicesProcess s({"--time-ms", std::to_string(kPinnedMs)});
    ASSERT_TRUE(s.running());
    WriteSave(tmp / "data", false);
    const GameRun r = RunGame(
        "--headless --config " + Config(tmp, ", \"ads\": {\"standIn\": {\"noNetwork\": true}}") +
        " --data-dir " + (tmp / "data") + " --services " + s.url() + " --simulate 20");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("in play"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[GameAd] OnRewardError:network unavailable"), std::string::npos) << r.out;
}

}  // namespace
