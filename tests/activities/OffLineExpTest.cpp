#include <gtest/gtest.h>

#include <optional>

#include "activities/OffLineExp.h"
#include "model/GameModel.h"
#include "tests/support/AdHarness.h"

namespace {

constexpr int kLast = 1700000000;  // the stored last-login time

std::string Alert(const char* away, const char* exp, const char* coins) {
    return std::string("离线时长：<color=#00FF00>") + away +
           "</color>\n累计获得经验：<color=#FFFF00>" + exp +
           "</color>\n累计获得金币：<color=#FFFF00>" + coins + "</color>";
}

// A returning player: the save's last login, chapter and buff end; the trusted clock `away`
// seconds later (or none); then the game is entered as on any later start.
TEST(OfflineEarnings, PayForTheTimeAwayOnEnteringTheGame) {
    struct Case {
        const char* name;
        int away;
        int layer;
        std::optional<int> buffEnd;  // seconds after the last login
        bool trusted;
        int lastLogin;
        int exp, coins;  // paid
        std::optional<std::string> alert;
    } cases[] = {
        {"599 s pay nothing", 599, 1, {}, true, kLast, 0, 0, {}},
        {"600 s at chapter 1", 600, 1, {}, true, kLast, 695, 70, Alert("10分0秒", "695", "70")},
        {"an hour at chapter 5",
         3600,
         5,
         {},
         true,
         kLast,
         20834,
         2084,
         Alert("60分0秒", "20834", "2084")},
        {"an hour under buff", 3600, 5, 7200, true, kLast, 41667, 4167,
         Alert("60分0秒", "41667", "4167")},
        {"200000 s at chapter 3: one day",
         200000,
         3,
         {},
         true,
         kLast,
         300000,
         30000,
         Alert("55小时33分20秒", "30万", "30000")},
        {"buff ended 30 min into two hours", 7200, 1, 1800, true, kLast, 10417, 1042,
         Alert("2小时0分0秒", "10417", "1042")},
        {"buff ended before the absence", 3600, 5, -60, true, kLast, 20834, 2084,
         Alert("60分0秒", "20834", "2084")},
        {"no trusted time",
         3600,
         1,
         {},
         false,
         kLast,
         0,
         0,
         std::string("请求失败，无法获取离线经验，尝试重新登录")},
        {"first run", 3600, 1, {}, true, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdGame g;
        auto& prefs = g.t.prefs();
        prefs.SetInt("LastLoginTime", c.lastLogin);
        prefs.SetInt("layer", c.layer);
        prefs.SetInt("lev", 400);  // far from the next level: the experience stays as paid
        if (c.buffEnd) prefs.SetInt("buffEndTime", kLast + *c.buffEnd);
        auto& model = GameModel::Instance();
        if (c.trusted) model.SetServerTime(kLast + c.away);
        g.t.EnterPlay();
        g.t.Step();
        EXPECT_EQ(model.exp, c.exp);
        EXPECT_EQ(model.coin, c.coins);
        EXPECT_EQ(model.lev, 400);
        if (c.alert)
            EXPECT_EQ(g.notices->alerts, std::vector<std::string>{*c.alert});
        else
            EXPECT_TRUE(g.notices->alerts.empty());
    }
}

// (ratio × chapter) × 100000 in single precision, left to right: double precision, or the
// product chapter × 100000 taken first, differ by one for some of these.
TEST(OfflineEarnings, ExperienceFollowsTheFormulasOrderInSinglePrecision) {
    struct Case {
        std::int64_t away;
        int layer;
        std::int64_t buffEnd;  // after the last login
        std::int32_t exp;
    } cases[] = {
        {4320, 3, 0, 15001},
        {1080, 3, 0, 3751},
        {5940, 3, 0, 20626},
        {86400, 20000, 0, 2000000000},      // the highest chapter pays a day without overflow
        {86400, 20000, 86400, 2147483647},  // doubled, held at the largest count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.away) + " s at chapter " + std::to_string(c.layer));
        EXPECT_EQ(offline::Compute(c.away, kLast, kLast + c.buffEnd, c.layer, 0).exp, c.exp);
    }
}

TEST(OfflineEarnings, ASecondCallSoonAfterPaysOnlyTheNewAbsence) {
    AdGame g;
    g.t.prefs().SetInt("LastLoginTime", kLast);
    GameModel::Instance().SetServerTime(kLast + 3600);
    g.t.EnterPlay();
    g.t.StepSeconds(2);  // the running game keeps the last login current
    const int coins = GameModel::Instance().coin;
    g.gm().OpenOffLineExpView();
    EXPECT_EQ(GameModel::Instance().coin, coins);
    EXPECT_EQ(g.notices->alerts.size(), 1u);
}

}  // namespace
