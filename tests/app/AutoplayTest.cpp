#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "activities/DicePanel.h"
#include "app/Autoplay.h"
#include "app/AutoplayPolicy.h"
#include "core/GameManager.h"
#include "core/PanelOpeners.h"
#include "engine/sqlite/SqlitePrefs.h"
#include "growth/PetView.h"
#include "model/GameModel.h"
#include "tests/support/RunGame.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using autoplay::Piece;

TEST(AutoplayPolicy, RaisesTheCheapestPieceWhoseMaterialIsHeld) {
    struct Case {
        std::vector<Piece> pieces;
        int slot;
    };
    const Case cases[] = {
        {{{3, true}, {1, true}, {2, true}}, 1},   // lowest level first
        {{{3, true}, {1, false}, {2, true}}, 2},  // but only with its material
        {{{2, true}, {2, true}, {5, false}}, 0},  // ties to the first slot
        {{{0, false}, {0, false}}, -1},           // nothing held
        {{}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(autoplay::PieceToRaise(c.pieces), c.slot);

    // Strengthen before advance before quality, whatever the levels.
    const std::vector<Piece> none{{0, false}, {0, false}};
    const std::vector<Piece> second{{9, false}, {4, true}};
    const std::vector<Piece> first{{0, true}, {0, false}};
    const std::vector<Piece> tabs1[3] = {none, second, first};
    EXPECT_EQ(autoplay::NextRaise(tabs1).tab, 1);
    EXPECT_EQ(autoplay::NextRaise(tabs1).slot, 1);
    const std::vector<Piece> tabs2[3] = {none, none, none};
    EXPECT_EQ(autoplay::NextRaise(tabs2).tab, -1);
}

TEST(AutoplayPolicy, WashesAndDrawsAboveTheReservesChallengesAtTheRecommendation) {
    const int wash = GameModel::washCoin;
    EXPECT_FALSE(autoplay::ShouldWash(autoplay::kCoinReserve + wash - 1, wash));
    EXPECT_TRUE(autoplay::ShouldWash(autoplay::kCoinReserve + wash, wash));
    EXPECT_TRUE(autoplay::ShouldWash(2147483647, wash));  // no overflow at the cap
    EXPECT_EQ(autoplay::PieceToWash({30, 0, 12, 0}), 1);
    EXPECT_EQ(autoplay::PieceToWash({}), -1);
    EXPECT_TRUE(autoplay::ShouldChallenge(1000, 1000));
    EXPECT_FALSE(autoplay::ShouldChallenge(999.5f, 1000));
    EXPECT_TRUE(autoplay::ShouldDraw(600, 100, 500));
    EXPECT_FALSE(autoplay::ShouldDraw(599, 100, 500));
    EXPECT_TRUE(autoplay::ShouldBuyBuff(autoplay::kBuffBelowSeconds - 1));
    EXPECT_FALSE(autoplay::ShouldBuyBuff(autoplay::kBuffBelowSeconds));
}

// A game in play with an autoplayer that has not yet made a pass.
struct Fixture {
    TestGame t;
    Autoplay player;
    Fixture() {
        t.EnterPlay();
        t.game().manager().CloseView("CreateView");  // as its enter button does
        t.Step();
    }
    GameModel& model() { return GameModel::Instance(); }

    // Steps until one whole pass has been made; false if none ended within a pass's wait and a
    // minute more.
    bool OnePass() {
        const auto passes = player.counts().passes;
        for (int f = 0; f < 60 * (autoplay::kPassSeconds + 60); ++f) {
            t.Step();
            player.Step(t.game());
            if (player.counts().passes > passes && !player.inPass()) return true;
        }
        return false;
    }
    void SetStrengths(std::vector<int> levels) {
        for (std::size_t i = 0; i < levels.size(); ++i)
            model().equipList[i]->Set_strength(levels[i]);
    }
    std::vector<int> Strengths() {
        std::vector<int> out;
        for (const auto& e : model().equipList) out.push_back(e->strength);
        return out;
    }
};

// Through the real equipment panel: the weakest piece first, then the first of the tied.
TEST(Autoplay, RaisesPiecesCheapestFirstThroughTheEquipmentPanel) {
    Fixture f;
    f.SetStrengths({1, 0, 3, 3, 3, 3});
    f.model().Add_goods(2001, 1);  // raises a piece at 0
    f.model().Add_goods(2002, 1);  // then one at 1: both slots 1 and 2 are, the first goes
    ASSERT_TRUE(f.OnePass());
    EXPECT_EQ(f.Strengths(), (std::vector<int>{2, 1, 3, 3, 3, 3}));
    EXPECT_EQ(f.player.counts().raises, 2);
    EXPECT_EQ(f.model().Get_goodsNum(2001) + f.model().Get_goodsNum(2002), 0);
    EXPECT_GT(f.player.counts().presses.at("EquipView"), 2);
    EXPECT_EQ(f.player.counts().panelsLeftOpen, 0);
    EXPECT_EQ(f.t.game().manager().FindView("EquipView"), nullptr);
}

// Composes when the red point says so (no piece still needs that level), never on a chance.
TEST(Autoplay, ComposesOnlyWhenTheRedPointSaysSo) {
    struct Case {
        int held;        // of material 2001
        int strength;    // of every piece
        int left, made;  // 2001 and 2002 after the pass
    };
    const Case cases[] = {
        {5, 1, 1, 2},  // two whole sets, all composed
        {1, 1, 1, 0},  // below a set: a chance composition is not taken
        {0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.SetStrengths(std::vector<int>(6, c.strength));
        f.model().Add_goods(2001, c.held);
        ASSERT_TRUE(f.OnePass());
        EXPECT_EQ(f.model().Get_goodsNum(2001), c.left) << c.held;
        EXPECT_EQ(f.model().Get_goodsNum(2002), c.made) << c.held;
        EXPECT_EQ(f.player.counts().panelsLeftOpen, 0);
    }
}

// Draws what the reserve allows and rolls the day's two free dice, waiting for each roll.
TEST(Autoplay, DrawsAboveTheReserveAndRollsTheFreeDice) {
    Fixture f;
    f.model().Add_Lev(PetView::open_lev);  // the dice are offered
    f.model().Add_Money(autoplay::kDiamondReserve + 2 * GameModel::lotteryMoney + 99);
    ASSERT_TRUE(f.OnePass());
    // Prizes and hits may pay diamonds again; the reserve is never drawn on.
    EXPECT_GE(f.player.counts().draws, 2);
    EXPECT_LE(f.player.counts().draws, autoplay::kDrawsPerVisit);
    EXPECT_GE(f.model().money, autoplay::kDiamondReserve);
    EXPECT_EQ(f.player.counts().rolls, 2);
    EXPECT_FALSE(DicePanel::GetRedPoint());
    EXPECT_EQ(f.player.counts().panelsLeftOpen, 0);
}

// A video that never pays (none plays in a test game) is asked for once a visit, not again and
// again: the buff's button once in the first pass, once more in the next.
TEST(Autoplay, AsksForAnUnpaidVideoOnceAVisit) {
    Fixture f;
    ASSERT_TRUE(f.OnePass());
    EXPECT_EQ(f.player.counts().presses.at("BuffView"), 3);  // open, the video, close
    ASSERT_TRUE(f.OnePass());
    EXPECT_EQ(f.player.counts().presses.at("BuffView"), 6);
}

// Between passes the battle runs alone: nothing is pressed until the next pass is due.
TEST(Autoplay, PausesBetweenPassesLikeAPlayer) {
    Fixture f;
    // The day's activities used up, bought attempts too: no video of theirs (none plays in
    // this game) holds the passes.
    for (int act = 0; act < 7; ++act) {
        if (act > 0) f.model().AddActivityMaxTimes(act, 5);
        f.model().AddActivityUseTimes(act, 10);
    }
    ASSERT_TRUE(f.OnePass());
    const auto after = f.player.counts();
    f.model().Add_goods(2001, 1);  // something to do, but not yet
    for (int i = 0; i < 60 * 120; ++i) {
        f.t.Step();
        f.player.Step(f.t.game());
    }
    EXPECT_EQ(f.player.counts().passes, after.passes);
    EXPECT_EQ(f.player.counts().presses, after.presses);
    ASSERT_TRUE(f.OnePass());
    EXPECT_EQ(f.player.counts().raises, after.raises + 1);
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The development config's gift codes (the promotional one is redeemed), with the test key.
nlohmann::json DevGift() {
    return ReadJson(std::string(IDLERPG_SOURCE_DIR) + "/config/dev.json")["gift"];
}

std::string Config(const std::string& dir) {
    const std::string path = dir + "/config.json";
    const nlohmann::json config{{"assetsDir", std::string(IDLERPG_SOURCE_DIR) + "/assets"},
                                {"timeSignKey", kTestSignKey},
                                {"gift", DevGift()}};
    std::ofstream(path) << config.dump();
    return path;
}

GameRun Autoplayed(const std::string& dir, const std::string& services, double seconds,
                   const std::string& name) {
    return RunGame("--headless --seed 77 --config " + Config(dir) + " --data-dir " + dir + "/" +
                   name + " --services " + services + " --simulate " + std::to_string(seconds) +
                   " --autoplay --report " + dir + "/" + name + ".json");
}

// A day from a fresh save: every panel used, none left open, and the report's end is the save.
TEST(AutoplayRun, ADayFromAFreshSaveUsesEveryPanelAndItsReportAgreesWithTheSave) {
    const TempDir tmp("autoplay");
    const std::string dir = tmp.str();
    ServicesProcess s({"--time-ms", "1766448000000"});
    ASSERT_TRUE(s.running());
    const GameRun r = Autoplayed(dir, s.url(), 86400, "day");
    ASSERT_EQ(r.code, 0) << r.out;
    const nlohmann::json report = ReadJson(dir + "/day.json");
    ASSERT_TRUE(report.is_object()) << ReadText(dir + "/day.json");
    EXPECT_EQ(report["seed"], 77);
    EXPECT_EQ(report["serviceTime"], 1766448000);
    EXPECT_EQ(report["samples"].size(), 25u);  // the start and each hour
    const auto& totals = report["totals"];
    TestGame registry;  // which of the panels this build has
    int used = 0;
    for (const std::string& panel : Autoplay::PanelNames()) {
        if (!registry.game().Get<PanelOpeners>().Has(panel)) continue;
        EXPECT_GT(totals["presses"].value(panel, 0), 0) << panel;
        ++used;
    }
    EXPECT_GE(used, 6);
    EXPECT_EQ(totals["panelsLeftOpen"], 0);
    EXPECT_EQ(totals["missedTaps"], 0);
    EXPECT_GT(totals["videos"], 0);
    EXPECT_EQ(totals["giftCodes"], 1);

    auto opened = engine::SqlitePrefs::Open(dir + "/day");
    ASSERT_TRUE(opened.prefs) << opened.error;
    EXPECT_EQ(totals["level"], opened.prefs->GetInt("lev"));
    EXPECT_EQ(totals["chapter"], opened.prefs->GetInt("layer", 1));
    EXPECT_EQ(totals["coins"], opened.prefs->GetInt("coin"));
    EXPECT_EQ(totals["diamonds"], opened.prefs->GetInt("money"));
    EXPECT_EQ(opened.prefs->GetInt("gift_" + DevGift()["promoCode"].get<std::string>()), 1);
    EXPECT_EQ(r.out.find(DevGift()["promoCode"].get<std::string>()), std::string::npos);
    EXPECT_GT(totals["level"], report["samples"][1]["level"]);

    // The statistics page's counters, kept in the save, agree with what the report counted.
    const auto counter = [&](const std::string& key) {
        return std::stoll(opened.prefs->GetString("stat_" + key, "0"));
    };
    EXPECT_EQ(counter("kills"), totals["kills"].get<long long>());
    long long runs = 0;
    for (int id = 1; id <= 6; ++id) runs += counter("dungeon_" + std::to_string(id));
    EXPECT_EQ(runs, totals["dungeonRuns"].get<long long>());
    EXPECT_EQ(counter("draws"), totals["draws"].get<long long>());
    EXPECT_EQ(counter("dice_rolls"), totals["rolls"].get<long long>());
    // The report counts a video when it is asked for, the page when it has paid: one may still
    // be playing when the day ends.
    const int paid = opened.prefs->GetInt("adsNumber") - opened.prefs->GetInt("stat_videos_base");
    EXPECT_GE(paid, totals["videos"].get<int>() - 1);
    EXPECT_LE(paid, totals["videos"].get<int>());
    EXPECT_GT(counter("play_seconds"), 80000);  // the day less the start and the videos watched
}

TEST(AutoplayRun, TheSameSeedGivesTheSameReportByteForByte) {
    const TempDir tmp("autoplay");
    const std::string dir = tmp.str();
    ServicesProcess s({"--time-ms", "1766448000000"});
    ASSERT_TRUE(s.running());
    ASSERT_EQ(Autoplayed(dir, s.url(), 4 * 3600, "a").code, 0);
    ASSERT_EQ(Autoplayed(dir, s.url(), 4 * 3600, "b").code, 0);
    const std::string a = ReadText(dir + "/a.json");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, ReadText(dir + "/b.json"));
}

}  // namespace
