/*
 * Checks that settings for gift codes, pages and the group number are refused at load time when
 * they cannot work, with a message that names the field and keeps the value out. Each bad case
 * starts from one good configuration, changes a single entry, writes it to a temporary file and
 * loads it. The bounds of the day and player number arithmetic are tested directly on the scheme,
 * without a file. The last tests bring in environment variables, which override the file, and the
 * game itself, which must exit with code 2.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "activities/GiftCode.h"
#include "app/Config.h"
#include "tests/engine/sqlite/StoreFiles.h"
#include "tests/support/RunGame.h"

namespace {

using nlohmann::json;

// Must load without error, since the table of bad cases changes one entry of it at a time and
// blames the refusal on that entry.
json GoodConfig() {
    json j;
    j["assetsDir"] = std::string(IDLERPG_SOURCE_DIR) + "/assets";
    j["gift"] = {{"debugCode", "opensesamecode"},
                 {"promoCode", "spring024"},
                 {"prefix", "gft"},
                 {"modulus", 9973},
                 {"multiplier", 131},
                 {"addend", 77777}};
    j["pages"] = {{"guide", "https://guide.example.org/s?channel=t"},
                  {"store", "https://store.example.org/app"},
                  {"site", "http://site.example.org"}};
    j["qqGroup"] = "87654321";
    return j;
}

// Each call overwrites the same config.json in the directory. The stream is a temporary that
// closes at the end of its statement, so the text is on disk before the path is returned.
std::string Write(const storetest::TempDir& dir, const json& j) {
    const std::string path = dir / "config.json";
    std::ofstream(path) << j.dump();
    return path;
}

// One entry to spoil, with what the error text must and must not contain.
struct Bad {
    const char* name;
    const char* path;  // where in the config, "section/key"
    json value;
    const char* named;   // what the message must name
    std::string secret;  // what it must not show (empty: nothing to look for)
};

// Largest signed 64-bit value, the limit that multiplier times day plus addend has to stay under.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The overflow case uses the smallest multiplier whose product with the last day passes the limit.
// With a limit of 100 and a last day of 7 it would be 100 / 7 + 1 = 15, and 15 * 7 = 105. The
// promo code made of the prefix and digits is refused because it would read as a numeric code.
// Some forbidden texts are only part of the value, such as the digits alone, so that a partly
// quoted value is caught too.
std::vector<Bad> BadCases() {
    return {
        {"short debug code", "gift/debugCode", "zqxwvut", "gift.debugCode", "zqxwvut"},
        {"debug code in capitals", "gift/debugCode", "OPENSESAMECODE", "gift.debugCode",
         "OPENSESAMECODE"},
        {"promo code too short", "gift/promoCode", "zq8x7w6v", "gift.promoCode", "zq8x7w6v"},
        {"promo code with a sign", "gift/promoCode", "zq8x7w6!v", "gift.promoCode", "zq8x7w6!v"},
        {"promo code read as a number", "gift/promoCode", "gft424242", "gift.promoCode", "424242"},
        {"promo code of digits", "gift/promoCode", "424242429", "gift.promoCode", "424242429"},
        {"two-letter prefix", "gift/prefix", "qz", "gift.prefix", "\"qz"},
        {"prefix with a digit", "gift/prefix", "q7z", "gift.prefix", "q7z"},
        {"zero modulus", "gift/modulus", 0, "gift.modulus", ""},
        {"negative modulus", "gift/modulus", -97, "gift.modulus", "97"},
        {"fractional multiplier", "gift/multiplier", 13.5, "gift.multiplier", "13.5"},
        {"multiplier as text", "gift/multiplier", "131", "gift.multiplier", ""},
        {"zero addend", "gift/addend", 0, "gift.addend", ""},
        {"modulus beyond 64 bits", "gift/modulus", 18446744073709551615ull, "gift.modulus",
         "18446744073709551615"},
        {"days up to 2100 overflow", "gift/multiplier", kMax / giftcode::kLastDay + 1,
         "gift.multiplier", std::to_string(kMax / giftcode::kLastDay + 1)},
        {"guide page by ftp", "pages/guide", "ftp://guide.example.org", "pages.guide", ""},
        {"store page of a script", "pages/store", "javascript:alert(1)", "pages.store", ""},
        {"site without a host", "pages/site", "http://", "pages.site", ""},
        {"site with a space", "pages/site", "http://a b", "pages.site", ""},
        {"group with letters", "qqGroup", "8765ab21", "qqGroup", ""},
    };
}

// "gift/modulus" is cut at the slash and sets the key modulus inside gift; "qqGroup" has no slash
// and is set at the top level.
void Put(json& j, const std::string& path, const json& value) {
    const auto cut = path.find('/');
    if (cut == std::string::npos)
        j[path] = value;
    else
        j[path.substr(0, cut)][path.substr(cut + 1)] = value;
}

TEST(GiftScheme, ConfigThatCannotWorkIsRefusedNamingTheFieldNotTheValue) {
    storetest::TempDir dir;
    GameConfig ok;
    std::string error;
    // The unspoiled configuration has to load first, otherwise the refusals below would prove
    // nothing about the entry that was changed.
    ASSERT_TRUE(LoadConfig(Write(dir, GoodConfig()), ok, error)) << error;
    EXPECT_EQ(ok.gift.multiplier, 131);
    EXPECT_EQ(ok.pages.site, "http://site.example.org");
    ASSERT_TRUE(LoadConfig(std::string(IDLERPG_SOURCE_DIR) + "/config/dev.json", ok, error))
        << error;
    EXPECT_EQ(giftcode::Problem(ok.gift), "");
    for (const Bad& c : BadCases()) {
        SCOPED_TRACE(c.name);
        json j = GoodConfig();
        Put(j, c.path, c.value);
        GameConfig out;
        // Text left from the previous case could satisfy the search for the field's name.
        error.clear();
        EXPECT_FALSE(LoadConfig(Write(dir, j), out, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        if (!c.secret.empty()) {
            EXPECT_EQ(error.find(c.secret), std::string::npos) << error;
        }
        // The other secrets stay out of it too.
        EXPECT_EQ(error.find("opensesamecode"), std::string::npos) << error;
        EXPECT_EQ(error.find("spring024"), std::string::npos) << error;
    }
}

// The map must fit 64 bits for the player numbers' remainders as well as for the days.
TEST(GiftScheme, AffineMapBoundsFollowTheModulusAndTheYear2100) {
    // The multiplier is 2^32 + 3. With a modulus of 100 the remainders end at 99, and 99 times the
    // multiplier is about 4.3e11, far inside 64 bits. Raising only the modulus lets much larger
    // remainders through, and the same multiplier is then refused.
    giftcode::Scheme s{"opensesamecode", "spring024", "gft", 100, 4294967299, 1};
    EXPECT_EQ(giftcode::Problem(s), "");
    s.modulus = 1000000000000;  // remainders up to the largest player number
    EXPECT_NE(giftcode::Problem(s).find("gift.multiplier"), std::string::npos);
    // The largest multiplier that still leaves room for the addend of 5: taking 5 off the limit
    // before dividing keeps multiplier * last day + 5 within it.
    s = {"opensesamecode", "spring024", "gft", 47847, (kMax - 5) / giftcode::kLastDay, 5};
    EXPECT_EQ(giftcode::Problem(s), "");
    EXPECT_TRUE(giftcode::Map(s, giftcode::kLastDay));
    // With the addend at the limit itself, adding any positive product overflows.
    s.addend = kMax;
    EXPECT_NE(giftcode::Problem(s), "");
    EXPECT_EQ(giftcode::Problem(giftcode::Scheme{}), "") << "no section: no gift codes";
    // A scheme is either wholly absent or complete: one filled field makes the others required,
    // and the promo code is named as missing.
    giftcode::Scheme partial;
    partial.debugCode = "opensesamecode";
    EXPECT_NE(giftcode::Problem(partial).find("gift.promoCode"), std::string::npos);
}

// Environment variables belong to the whole process, so both are unset before the end and later
// tests load the file's values again. The checks use EXPECT because an ASSERT would return early
// and leave them set.
TEST(GiftScheme, EnvironmentOverridesAndIsNamedWhenWrong) {
    storetest::TempDir dir;
    const std::string path = Write(dir, GoodConfig());
    GameConfig out;
    std::string error;
    ::setenv("IDLERPG_GIFT_PROMO_CODE", "autumn777", 1);
    ::setenv("IDLERPG_GIFT_MULTIPLIER", "997", 1);
    EXPECT_TRUE(LoadConfig(path, out, error)) << error;
    EXPECT_EQ(out.gift.promoCode, "autumn777");
    EXPECT_EQ(out.gift.multiplier, 997);
    ::setenv("IDLERPG_GIFT_MULTIPLIER", "-997", 1);
    EXPECT_FALSE(LoadConfig(path, out, error));
    // The message has to name the variable rather than the config key, since the file's own
    // multiplier is fine.
    EXPECT_NE(error.find("IDLERPG_GIFT_MULTIPLIER"), std::string::npos) << error;
    EXPECT_EQ(error.find("997"), std::string::npos) << error;
    ::unsetenv("IDLERPG_GIFT_MULTIPLIER");
    ::setenv("IDLERPG_GIFT_PROMO_CODE", "autumn", 1);
    // The multiplier was unset just before, so the short promo code is the only thing left to
    // refuse.
    EXPECT_FALSE(LoadConfig(path, out, error));
    EXPECT_NE(error.find("IDLERPG_GIFT_PROMO_CODE"), std::string::npos) << error;
    EXPECT_EQ(error.find("autumn"), std::string::npos) << error;
    ::unsetenv("IDLERPG_GIFT_PROMO_CODE");
}

TEST(GiftScheme, GameExitsTwoOnASchemeThatCannotWork) {
    storetest::TempDir dir;
    json j = GoodConfig();
    j["gift"]["prefix"] = "q7z";
    // The division binds tighter than the plus signs, so the data path is built first and then
    // joined to the command line.
    const GameRun run = RunGame("--headless --simulate 1 --data-dir '" + dir / "data" +
                                "' --config '" + Write(dir, j) + "'");
    EXPECT_EQ(run.code, 2) << run.out;
    EXPECT_NE(run.out.find("gift.prefix"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("q7z"), std::string::npos) << run.out;
    // No --config here: the bad value, a modulus that is not a number, comes from the environment
    // alone.
    const GameRun env = RunGame("--headless --simulate 1 --data-dir '" + dir / "data" + "'",
                                "IDLERPG_GIFT_MODULUS=zq9");
    EXPECT_EQ(env.code, 2) << env.out;
    EXPECT_NE(env.out.find("IDLERPG_GIFT_MODULUS"), std::string::npos) << env.out;
    EXPECT_EQ(env.out.find("zq9"), std::string::npos) << env.out;
}

}  // namespace
