/*
 * Checks the player record that GameModel keeps in memory and mirrors to the preference store:
 * levels, currencies, bag goods, settings and chapter rewards. A typical test changes a value
 * through a setter, then compares the field, the stored key, the HUD flag and the number of fight
 * recomputes. Others write raw keys first and call InitData, which loads the record again, to see
 * how damaged or extreme values are read. Limits come from the ranges header, so the tests follow
 * them if they change.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "battle/FightModel.h"
#include "core/GameStatics.h"
#include "model/GameModel.h"
#include "model/Ranges.h"
#include "tests/support/TestGame.h"

namespace {

constexpr int kMax = std::numeric_limits<int>::max();

class GameModelTest : public ::testing::Test {
  protected:
    // The hooks are replaced after TestGame has been built, so calls made during its construction
    // are not counted. Tests can then expect exact numbers from zero.
    GameModelTest() {
        t.game().seams().calculateFight = [this] { ++fights; };
        t.game().seams().soundSetEnable = [this](bool on) { sounds.push_back(on); };
    }
    GameModel& m() { return GameModel::Instance(); }
    bool& hud() { return t.game().Get<GameStatics>().gameUpdate; }
    std::vector<int> GoodsIds() {
        std::vector<int> ids;
        for (const auto& g : m().goodsList) ids.push_back(g->id);
        return ids;
    }
    // Experience gathered since level 1: every finished level's requirement plus exp.
    long long TotalExp() {
        // upLevExp works from the model's current level, so the level is moved through 1 to lev -
        // 1 and then put back. Level 3 with 5 exp gives 5 + 12000 + 24000 = 36005. The sum is
        // 64-bit because callers compare it with twice the int maximum.
        GameModel& model = m();
        const int lev = model.lev;
        long long sum = model.exp;
        for (int l = 1; l < lev; ++l) {
            model.lev = l;
            sum += model.upLevExp();
        }
        model.lev = lev;
        return sum;
    }

    TestGame t;
    int fights = 0;
    std::vector<bool> sounds;
};

TEST_F(GameModelTest, FirstStartMakesOneUserIdAndDefaults) {
    const int id = m().userId;
    EXPECT_GE(id, 10000000);
    EXPECT_LE(id, 99999999);
    EXPECT_EQ(t.prefs().GetInt("userId"), id);
    // A second load must find the stored id and not draw another.
    m().InitData();
    EXPECT_EQ(m().userId, id) << "the number is made once per install";

    EXPECT_EQ(m().lev, 1);
    EXPECT_EQ(m().layer, 1);
    EXPECT_EQ(m().exp, 0);
    EXPECT_EQ(m().money, 0);
    EXPECT_EQ(m().coin, 0);
    EXPECT_EQ(m().pet_lev, 0);
    EXPECT_TRUE(m().sound);
    EXPECT_TRUE(m().shadow);
    EXPECT_EQ(t.prefs().GetInt("shadow", -1), 1) << "shadow is written back at every load";
    EXPECT_EQ(t.platform().shadowQuality(), 2);
    ASSERT_EQ(m().equipList.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const GoodsInfo& e = *m().equipList[i];
        EXPECT_EQ(e.id, 1001 + i);
        EXPECT_EQ(e.strength + e.step + e.color, 0);
        // Equipment holds a wash list even when nothing has been washed; goods in the bag hold
        // none at all. Code has to tell an empty list from an absent one.
        ASSERT_TRUE(e.washProList);
        EXPECT_TRUE(e.washProList->empty());
    }
    EXPECT_TRUE(m().goodsList.empty());
}

TEST_F(GameModelTest, StoredSettingsLoadAndApply) {
    t.prefs().SetInt("shadow", 0);
    t.prefs().SetInt("sound", 0);
    t.prefs().SetInt("lev", 7);
    t.prefs().SetInt("moneyCd", 5);
    m().InitData();
    EXPECT_FALSE(m().shadow);
    EXPECT_EQ(t.platform().shadowQuality(), 0);
    EXPECT_FALSE(m().sound);
    EXPECT_TRUE(sounds.empty()) << "loading the setting does not switch the sound";
    EXPECT_EQ(m().lev, 7);

    m().Set_sound(true);
    EXPECT_EQ(t.prefs().GetInt("sound"), 1);
    EXPECT_EQ(sounds, std::vector<bool>{true});
    m().Set_shadow(true);
    EXPECT_EQ(t.platform().shadowQuality(), 2);
    // Neither loading level 7 nor switching a setting recomputes the fight value.
    EXPECT_EQ(fights, 0);
}

// Values no play makes (a hand-edited or damaged save) read as the nearest playable ones, so
// the hero can still level and the chapter still advance.
TEST_F(GameModelTest, ImpossibleStoredValuesReadAsPlayableOnes) {
    // The member pointer lets one loop check different fields: each row stores a raw value,
    // reloads, and reads the field that key feeds.
    struct Case {
        const char* key;
        int stored;
        int GameModel::*field;
        int read;
    } cases[] = {
        {"lev", 0, &GameModel::lev, 1},
        {"lev", -5, &GameModel::lev, 1},
        {"layer", -2147483647 - 1, &GameModel::layer, 1},
        {"coin", -1, &GameModel::coin, 0},
        {"money", -40, &GameModel::money, 0},
        {"exp", -9, &GameModel::exp, 0},
        {"pet_lev", -3, &GameModel::pet_lev, 0},
        {"pet_exp", -3, &GameModel::pet_exp, 0},
        {"lev", 12, &GameModel::lev, 12},
        // Past the ranges play keeps: a kill's or a day's pay would overflow.
        {"layer", kMax, &GameModel::layer, ranges::kLayer.max},
        {"lev", kMax, &GameModel::lev, ranges::kLev.max},
        {"pet_lev", kMax, &GameModel::pet_lev, ranges::kPetLev.max},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        t.prefs().SetInt(c.key, c.stored);
        m().InitData();
        EXPECT_EQ(m().*c.field, c.read);
        // Removed so that a damaged value does not stay in the store for the rows that load
        // another key.
        t.prefs().DeleteKey(c.key);
    }
    t.prefs().SetString("goods", "2001");
    // If the count were kept as -7, the gain of 2 below would end at -5 or be cut to 0 and the
    // player would lose it.
    t.prefs().SetInt("2001_num", -7);
    m().InitData();
    EXPECT_EQ(m().Get_goodsNum(2001), 0);
    m().Add_goods(2001, 2);
    EXPECT_EQ(m().Get_goodsNum(2001), 2) << "a gain counts from none, not from the damaged value";
}

TEST_F(GameModelTest, UpLevExpInSinglePrecision) {
    // The rows fit 12000 × level + 300 × (level - 1) × (level - 2): level 5 gives 60000 + 3600 =
    // 63600. Level 100 would give 4110600, but 4110599 is expected, the trace of single precision.
    // Exact integer arithmetic would break that row.
    const std::pair<int, int> table[] = {{1, 12000},   {2, 24000},    {3, 36600},
                                         {4, 49800},   {5, 63600},    {10, 141600},
                                         {20, 342600}, {50, 1305600}, {100, 4110599}};
    for (auto [lev, need] : table) {
        m().lev = lev;
        EXPECT_EQ(m().upLevExp(), need) << "level " << lev;
    }
}

TEST_F(GameModelTest, AddExpCarriesOverSeveralLevels) {
    struct Case {
        int gain, lev, exp, fights;
        bool hud;
    };
    // 36000 is exactly 12000 + 24000, so it passes two levels and leaves 0. The first row stops
    // one short of level 2, which must cause neither a recompute nor a HUD refresh.
    const Case cases[] = {
        {11999, 1, 11999, 0, false},
        {12000, 2, 0, 1, true},
        {36000, 3, 0, 2, true},
        {12000 + 24000 + 36600 + 5, 4, 5, 3, true},
    };
    for (const Case& c : cases) {
        // Each row gets its own game, so no experience carries over from the row before. The model
        // is fetched after this, and the counter is attached to the new game's hook, not the
        // fixture's.
        TestGame fresh;
        int count = 0;
        fresh.game().seams().calculateFight = [&] { ++count; };
        GameModel& model = GameModel::Instance();
        fresh.game().Get<GameStatics>().gameUpdate = false;
        model.Add_Exp(c.gain);
        EXPECT_EQ(model.lev, c.lev) << c.gain;
        EXPECT_EQ(model.exp, c.exp) << c.gain;
        // The fallback -1 tells a stored 0 from a key that was never written. The level's fallback
        // is 1, so a row that gains no level passes whether or not the key exists.
        EXPECT_EQ(fresh.prefs().GetInt("exp", -1), c.exp) << c.gain;
        EXPECT_EQ(fresh.prefs().GetInt("lev", 1), c.lev) << c.gain;
        EXPECT_EQ(count, c.fights) << "one fight recompute per level passed, gain " << c.gain;
        EXPECT_EQ(fresh.game().Get<GameStatics>().gameUpdate, c.hud) << c.gain;
    }
}

TEST_F(GameModelTest, PetLevels) {
    // The need doubles with each level from 1, as 20 × 2^(level - 1): level 5 gives 20 × 16 = 320,
    // and level 0 costs the same as level 1. Level 27 needs 1342177280, the last doubling that
    // fits in 32 bits.
    const std::pair<int, int> table[] = {{0, 20}, {1, 20},  {2, 40},
                                         {3, 80}, {5, 320}, {27, 20 << 26}};
    for (auto [lev, need] : table) {
        m().pet_lev = lev;
        EXPECT_EQ(m().petUpLevExp(), need) << "pet level " << lev;
    }
    m().pet_lev = 0;
    hud() = false;
    m().Add_PetLev(1);  // hatching
    EXPECT_EQ(fights, 1);
    EXPECT_FALSE(hud());
    // From level 1 the 67 points pay 20, then 40, and leave 7. That is two levels, which with the
    // hatching makes three recomputes.
    m().Add_PetExp(60 + 7);
    EXPECT_EQ(m().pet_lev, 3);
    EXPECT_EQ(m().pet_exp, 7);
    EXPECT_EQ(t.prefs().GetInt("pet_lev"), 3);
    EXPECT_EQ(t.prefs().GetInt("pet_exp"), 7);
    EXPECT_EQ(fights, 3);
    EXPECT_FALSE(hud()) << "pet levels do not touch the HUD";
}

TEST_F(GameModelTest, CurrenciesStopAtZeroAndAtTheMaximum) {
    m().Add_Coin(300);
    hud() = false;
    m().Add_Coin(-500);
    EXPECT_EQ(m().coin, 0);
    EXPECT_EQ(t.prefs().GetInt("coin", -1), 0);
    EXPECT_TRUE(hud());

    // A gain past the 32-bit range must not wrap a large balance to nothing.
    m().Add_Coin(kMax - 10);
    m().Add_Coin(1000);
    EXPECT_EQ(m().coin, kMax);
    EXPECT_EQ(t.prefs().GetInt("coin"), kMax);
    // Spending from the capped balance takes off the full amount, since the gain above the cap was
    // dropped and not remembered.
    m().Add_Coin(-1000);
    EXPECT_EQ(m().coin, kMax - 1000);

    m().Add_Money(kMax);
    m().Add_Money(kMax);
    EXPECT_EQ(m().money, kMax);
    EXPECT_EQ(t.prefs().GetInt("money"), kMax);
    // The maximum plus the smallest int is -1, so the balance stops at 0. Negating this amount to
    // treat it as a price would not fit in an int.
    m().Add_Money(std::numeric_limits<int>::min());
    EXPECT_EQ(m().money, 0);
}

TEST_F(GameModelTest, HugeExperienceAndGoodsGainsDoNotWrap) {
    m().Add_Exp(kMax);
    const int levAfterOne = m().lev;
    EXPECT_GT(levAfterOne, 100);
    EXPECT_EQ(TotalExp(), kMax) << "the remainder carries over exactly";
    m().Add_Exp(kMax);  // exp + gain is past the 32-bit range
    EXPECT_GT(m().lev, levAfterOne);
    EXPECT_EQ(TotalExp(), 2LL * kMax);
    // After any number of levels the remainder must lie from 0 up to, but not including, the next
    // requirement; otherwise a level was left unpaid or paid twice.
    EXPECT_GE(m().exp, 0);
    EXPECT_LT(m().exp, m().upLevExp());

    m().Add_goods(2001, kMax);
    m().Add_goods(2001, 5);
    EXPECT_EQ(m().Get_goodsNum(2001), kMax) << "a wrapped count would drop the stack";
    EXPECT_EQ(t.prefs().GetInt("2001_num"), kMax);
    EXPECT_EQ(GoodsIds(), std::vector<int>{2001});
}

TEST_F(GameModelTest, GoodsKeyRoundTripSkipsDamagedPieces) {
    // The pieces between underscores are read one by one: the gap and the x yield no id, while
    // 2001 and 3001 on either side still load.
    t.prefs().SetString("goods", "2001__x_3001");
    t.prefs().SetInt("2001_num", 4);
    m().InitData();
    EXPECT_EQ(GoodsIds(), (std::vector<int>{2001, 3001}));
    EXPECT_EQ(m().Get_goodsNum(2001), 4);
    EXPECT_EQ(m().Get_goodsNum(3001), 0) << "a listed id with count 0 is still loaded";
    EXPECT_FALSE(m().goodsList[0]->washProList);
    EXPECT_EQ(m().Get_goodsNum(1001), 0) << "equipment is not in the bag";

    m().Add_goods(6000, 2);
    // The text is rebuilt from the loaded list, so the damaged pieces vanish at the first rewrite,
    // while 3001 stays although its count is 0.
    EXPECT_EQ(t.prefs().GetString("goods"), "2001_3001_6000");
    m().InitData();
    EXPECT_EQ(GoodsIds(), (std::vector<int>{2001, 3001, 6000}));
    EXPECT_EQ(m().Get_goodsNum(6000), 2);

    t.prefs().SetString("goods", "");
    m().InitData();
    EXPECT_TRUE(m().goodsList.empty());
    // A sign or a leading space is accepted, so +7 reads as 7 and the last piece as 12. The first
    // piece does not fit in an int and is dropped, not cut down.
    t.prefs().SetString("goods", "99999999999_-5_+7_ 12");
    m().InitData();
    EXPECT_EQ(GoodsIds(), (std::vector<int>{-5, 7, 12})) << "out of range ids are skipped";
}

TEST_F(GameModelTest, AddGoodsRewritesListAndHudOnlyWhenAnIdEntersOrLeaves) {
    hud() = false;
    m().Add_goods(2001, 3);
    EXPECT_EQ(t.prefs().GetInt("2001_num"), 3);
    EXPECT_EQ(t.prefs().GetString("goods"), "2001");
    EXPECT_TRUE(hud());

    hud() = false;
    // A marker that no rewrite would produce: if it survives the next call, only the count key was
    // written.
    t.prefs().SetString("goods", "untouched");
    m().Add_goods(2001, 2);
    EXPECT_EQ(t.prefs().GetInt("2001_num"), 5);
    EXPECT_EQ(m().Get_goodsNum(2001), 5);
    EXPECT_EQ(t.prefs().GetString("goods"), "untouched");
    EXPECT_FALSE(hud());

    // Taking 9 from 5 stops at 0, and reaching 0 removes the entry from the list.
    m().Add_goods(2001, -9);
    EXPECT_EQ(t.prefs().GetInt("2001_num", -1), 0);
    EXPECT_TRUE(m().goodsList.empty());
    EXPECT_EQ(t.prefs().GetString("goods", "x"), "");
    EXPECT_TRUE(hud());
}

TEST_F(GameModelTest, AddGoodsReadsFirstEntryAndRemovesLast) {
    // The same id is listed twice on purpose. Only one entry may leave per call, and the count of
    // 9 given to the first shows which one remained.
    t.prefs().SetString("goods", "2001_3001_2001");
    t.prefs().SetInt("2001_num", 4);
    m().InitData();
    m().goodsList[0]->num = 9;  // tell the two 2001 entries apart
    m().Add_goods(2001, -9);
    EXPECT_EQ(GoodsIds(), (std::vector<int>{2001, 3001}));
    EXPECT_EQ(m().goodsList[0]->num, 9) << "the entry nearest the end goes";
    EXPECT_EQ(t.prefs().GetString("goods"), "2001_3001");
}

TEST_F(GameModelTest, RewardRatesScaleWithChapter) {
    hud() = false;
    // The chapter multiplies a fixed rate: activityCoin is 3 × 7500 = 22500 and offlineExp 3 ×
    // 100000 = 300000. The test for the largest chapter uses the same factors.
    m().Set_Layer(3);
    EXPECT_TRUE(hud());
    EXPECT_EQ(t.prefs().GetInt("layer"), 3);
    EXPECT_EQ(m().oneExp(), 30);
    EXPECT_EQ(m().oneCoin(), 3);
    EXPECT_EQ(m().activityExpOneExp(), 15000);
    EXPECT_EQ(m().activityOneExp(), 6000);
    EXPECT_EQ(m().activityCoin(), 22500);
    EXPECT_EQ(m().activityGoodNum(), 3);
    EXPECT_EQ(m().offlineExp(), 300000);
    EXPECT_EQ(m().offlineCoin(), 30000);
}

// The debug panel can ask for any chapter or level; the record keeps them within their ranges,
// where every payment is exact and positive.
TEST_F(GameModelTest, TheLargestChapterAndLevelPayExactly) {
    m().Set_Layer(kMax);
    EXPECT_EQ(m().layer, ranges::kLayer.max);
    EXPECT_EQ(t.prefs().GetInt("layer"), ranges::kLayer.max);
    EXPECT_EQ(m().activityCoin(), ranges::kLayer.max * 7500);
    EXPECT_EQ(m().offlineCoin(), ranges::kLayer.max * 10000);
    // This is the largest of the three factors and sets the bound: any chapter above 21474 would
    // push the product past the 32-bit range.
    EXPECT_EQ(m().offlineExp(), ranges::kLayer.max * 100000);
    EXPECT_EQ(FightModel::Instance().GetLayerFight(1), (ranges::kLayer.max + 1) * 50000.0f);
    const int exp = m().exp;
    m().Add_Exp(m().oneExp());  // a kill
    // A kill may complete a level and leave less exp than before, so either a higher exp or a
    // level above 1 counts as progress.
    EXPECT_TRUE(m().exp > exp || m().lev > 1);
    m().Add_Lev(kMax);
    m().Add_PetLev(kMax);
    EXPECT_EQ(t.prefs().GetInt("lev"), ranges::kLev.max);
    EXPECT_EQ(t.prefs().GetInt("pet_lev"), ranges::kPetLev.max);
    EXPECT_GT(m().upLevExp(), 0);
}

// A list longer than play can make is read up to that length at once, its first pieces kept.
TEST_F(GameModelTest, AnOverlongGoodsTextIsReadUpToWhatPlayCanHold) {
    std::string text;
    // The ids run from 2001 to 2999 and then repeat, which is why the last id kept is found with
    // the same remainder of 999.
    for (int i = 0; i < 200000; ++i) text += std::to_string(2001 + i % 999) + "_";
    t.prefs().SetString("goods", text);
    m().InitData();
    ASSERT_EQ(m().goodsList.size(), ranges::kMaxGoodsKinds);
    EXPECT_EQ(m().goodsList.front()->id, 2001);
    EXPECT_EQ(m().goodsList.back()->id, 2001 + (ranges::kMaxGoodsKinds - 1) % 999);
    // A text cut in the middle of an id does not make up a new one.
    t.prefs().SetString("goods", std::string(ranges::kMaxGoodsTextBytes - 2, '_') + "2001");
    m().InitData();
    EXPECT_TRUE(GoodsIds().empty());
}

TEST_F(GameModelTest, TitlesAndPetFollow) {
    EXPECT_FALSE(m().Get_TitleIdIsOpen(1001));
    // Opening a title and wearing it are separate: this stores a flag per title, while Set_TitleId
    // stores the one chosen and refreshes the HUD.
    m().Set_TitleIdIsOpen(1001);
    EXPECT_EQ(t.prefs().GetInt("open_title_1001"), 1);
    EXPECT_TRUE(m().Get_TitleIdIsOpen(1001));
    hud() = false;
    m().Set_TitleId(1001);
    EXPECT_TRUE(hud());
    EXPECT_EQ(t.prefs().GetInt("titleId"), 1001);
    m().Set_PetFollowId(1);
    EXPECT_EQ(t.prefs().GetInt("pet_followId"), 1);
    m().InitData();
    EXPECT_EQ(m().titleId, 1001);
    EXPECT_EQ(m().pet_followId, 1);
}

}  // namespace
