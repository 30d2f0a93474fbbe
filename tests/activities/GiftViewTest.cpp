/*
 * Enters gift codes in the panel of a running game and checks what each one pays or why it is
 * refused. Redeem sets the clock, types the entry, confirms it and sorts the outcome by the
 * notices recorded. A table of cases runs through it, each in a fresh game, covering spaces, the
 * edges of the days a code is valid, repeated codes and numbers at the ends of 64 bits. The
 * remaining tests look at what is stored, the debug unlock, a data reset and a game with no scheme
 * configured.
 */
#include <gtest/gtest.h>

#include <functional>

#include "activities/GiftCode.h"
#include "activities/GiftView.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "model/GameModel.h"
#include "tests/services/SettingsHarness.h"

namespace {

using settingstest::InPlay;

// Days since 1970-01-01 UTC, the unit in which daily codes are numbered.
constexpr std::int64_t kDay = 20000;  // 2024-10-04
// The last second of day 20000: 20001 * 86400 - 1 = 1728086399. The next constant is one second
// later and already day 20001. The product is computed in 64 bits, and both results fit an int.
constexpr int kBeforeMidnight = static_cast<int>((kDay + 1) * 86400 - 1);
constexpr int kMidnight = static_cast<int>((kDay + 1) * 86400);

constexpr const char* kTaken = "该礼包已领取，不可以重复领取";
constexpr const char* kExpired = "无效礼包码或者已过期";
constexpr const char* kWrong = "请输入正确的礼包兑换码";

// Reads the configuration of the current game, so a game must be running when this or the code
// builders below are called.
const giftcode::Scheme& Scheme() {
    return Game::Current().config().gift;
}
std::string Daily(std::int64_t day) {
    return giftcode::CodeFor(Scheme(), day);
}
// Built from the player's number, so it stays the same for as long as userId does.
std::string PerUser() {
    return giftcode::PerUserCode(Scheme(), GameModel::Instance().userId);
}
// The full text of the payment alert. The experience in it is what tells the two kinds of paying
// code apart, as both give 5000 diamonds.
std::string Paid(int exp) {
    return "礼包领取成功\n获得经验：<color=#FFFF00>" + std::to_string(exp) +
           "</color>\n获得钻石：<color=#FFFF00>5000</color>";
}

enum class Kind { Promo, Numeric, Taken, Expired, Wrong, Debug };

// What one confirmation led to, with whether the panel was still there right after the click.
struct Outcome {
    Kind kind;
    bool panelOpen;
};

// Types the entry into the gift panel at that trusted time and confirms, as a player would.
Outcome Redeem(InPlay& g, const std::string& entry, int now = kBeforeMidnight) {
    auto& t = g.t;
    // The panel closes itself after paying, so a second code in the same game needs it opened
    // again.
    if (!t.game().manager().FindView("GiftView")) t.game().manager().OpenView("GiftView");
    GameModel::Instance().SetServerTime(now);
    // Notices from an earlier code would otherwise be taken for the answer to this one.
    g.notes.Clear();
    const int money = GameModel::Instance().money;
    EXPECT_TRUE(t.Type("GiftView", "input", entry));
    EXPECT_TRUE(t.Click("GiftView", "okBtn"));
    const bool open = t.game().manager().FindView("GiftView") != nullptr;
    const auto& n = g.notes;
    const int gained = GameModel::Instance().money - money;
    // The debug code is recognised by silence: it raises neither a tip nor an alert. This test has
    // to come first, since the rest compare the notices with known texts.
    if (n.tips.empty() && n.alerts.empty()) return {Kind::Debug, open};
    if (n.tips == std::vector<std::string>{kTaken}) return {Kind::Taken, open};
    if (n.tips == std::vector<std::string>{kExpired}) return {Kind::Expired, open};
    if (n.alerts == std::vector<std::string>{kWrong}) return {Kind::Wrong, open};
    // Every refusal has returned by now, so what is left must be a payment. An unknown notice
    // fails here and at the alert check below, though Numeric is still returned.
    EXPECT_EQ(gained, 5000);
    if (n.alerts == std::vector<std::string>{Paid(20000)}) return {Kind::Promo, open};
    EXPECT_EQ(n.alerts, std::vector<std::string>{Paid(50000)});
    return {Kind::Numeric, open};
}

// One row of the table. The codes are held as functions because the table is built before the
// row's game starts, and daily and per-user codes need that game's scheme and player.
struct Case {
    const char* name;
    std::function<std::vector<std::string>()> before;  // redeemed first, each must pay
    std::function<std::string()> entry;
    int now;
    Kind expect;
};

// A daily code pays on its own day and the two days after it. At 23:59:59 of day 20000 the codes
// of days 19998 to 20000 work; one second later 19998 has expired and 20001 has begun. Per-user
// codes are tried at times far apart because they do not depend on the date.
std::vector<Case> Cases() {
    auto none = [] { return std::vector<std::string>{}; };
    auto text = [](std::string s) { return [s] { return s; }; };
    auto daily = [](std::int64_t d) { return [d] { return Daily(d); }; };
    return {
        {"promotional code", none, text("spring024"), kBeforeMidnight, Kind::Promo},
        {"promotional code with spaces", none, text("  spring024\t"), kBeforeMidnight, Kind::Promo},
        {"promotional code between full-width spaces", none, text("\u3000spring024\u3000\u3000"),
         kBeforeMidnight, Kind::Promo},
        {"per-user code after a no-break space", none,
         [] { return "\u00a0" + PerUser() + "\u2003"; }, 86400 * 3, Kind::Numeric},
        {"full-width spaces only", none, text("\u3000\u3000"), kBeforeMidnight, Kind::Wrong},
        {"promotional code twice", [] { return std::vector<std::string>{"spring024"}; },
         text("spring024"), kBeforeMidnight, Kind::Taken},
        {"today", none, daily(kDay), kBeforeMidnight, Kind::Numeric},
        {"yesterday", none, daily(kDay - 1), kBeforeMidnight, Kind::Numeric},
        {"the day before yesterday", none, daily(kDay - 2), kBeforeMidnight, Kind::Numeric},
        {"three days ago", none, daily(kDay - 3), kBeforeMidnight, Kind::Expired},
        {"tomorrow", none, daily(kDay + 1), kBeforeMidnight, Kind::Expired},
        {"tomorrow's from 00:00 UTC", none, daily(kDay + 1), kMidnight, Kind::Numeric},
        {"two days ago's until 23:59:59", none, daily(kDay - 2), kBeforeMidnight, Kind::Numeric},
        {"two days ago's at 00:00 UTC", none, daily(kDay - 2), kMidnight, Kind::Expired},
        {"per-user code on a far date", none, PerUser, 2000000000, Kind::Numeric},
        {"per-user code with spaces", none, [] { return "  " + PerUser() + " "; }, 86400 * 3,
         Kind::Numeric},
        // The per-user check compares what was typed, not what is left without the prefix.
        {"per-user number with the prefix twice", none, [] { return Scheme().prefix + PerUser(); },
         kBeforeMidnight, Kind::Expired},
        {"per-user number without the prefix", none,
         [] { return PerUser().substr(Scheme().prefix.size()); }, kBeforeMidnight, Kind::Expired},
        {"today's number without the prefix", none,
         [] { return Daily(kDay).substr(Scheme().prefix.size()); }, kBeforeMidnight, Kind::Numeric},
        {"today's with the prefix inside", none,
         [] {
             // Drops the three-letter prefix and puts it back after the second digit, so digits
             // 12345 would be typed as 12gft345. The code still pays, so the prefix is not only
             // taken off the front.
             const std::string d = Daily(kDay).substr(3);
             return d.substr(0, 2) + "gft" + d.substr(2);
         },
         kBeforeMidnight, Kind::Numeric},
        {"per-user after a daily one", [] { return std::vector<std::string>{Daily(kDay)}; },
         PerUser, kBeforeMidnight, Kind::Taken},
        {"daily after the per-user one", [] { return std::vector<std::string>{PerUser()}; },
         daily(kDay - 1), kBeforeMidnight, Kind::Taken},
        {"promotional code after a numeric one",
         [] { return std::vector<std::string>{Daily(kDay)}; }, text("spring024"), kBeforeMidnight,
         Kind::Promo},
        {"empty", none, text(""), kBeforeMidnight, Kind::Wrong},
        {"spaces only", none, text("   "), kBeforeMidnight, Kind::Wrong},
        {"the prefix alone", none, text("gft"), kBeforeMidnight, Kind::Wrong},
        {"other text", none, text("hello"), kBeforeMidnight, Kind::Wrong},
        {"promotional code in capitals", none, text("SPRING024"), kBeforeMidnight, Kind::Wrong},
        {"a number with a space", none, text("gft 123"), kBeforeMidnight, Kind::Wrong},
        {"largest 64-bit number", none, text("gft9223372036854775807"), kBeforeMidnight,
         Kind::Expired},
        {"one past the largest", none, text("gft9223372036854775808"), kBeforeMidnight,
         Kind::Wrong},
        {"smallest 64-bit number", none, text("gft-9223372036854775808"), kBeforeMidnight,
         Kind::Expired},
        {"smallest without the prefix", none, text("-9223372036854775808"), kBeforeMidnight,
         Kind::Expired},
        {"just below the addend", none, text("gft77776"), kBeforeMidnight, Kind::Expired},
        {"debug-unlock code", none, text(" opensesamecode "), kBeforeMidnight, Kind::Debug},
    };
}

TEST(GiftView, CodesPayOnceRefuseTheRestAndNeverOverflow) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new game for each row, so nothing redeemed in one row counts as taken in the next.
        InPlay g;
        for (const std::string& first : c.before()) {
            // A code that was taken or expired would pass this line, but it leaves the panel open
            // and is caught by the next one.
            ASSERT_NE(Redeem(g, first).kind, Kind::Wrong) << first;
            ASSERT_FALSE(g.t.game().manager().FindView("GiftView"));
        }
        // Counted after the preparatory codes, so that only a key added by the entry under test
        // shows up.
        const std::size_t keys = g.t.prefs().size();
        const Outcome out = Redeem(g, c.entry(), c.now);
        EXPECT_EQ(out.kind, c.expect);
        const bool paid = c.expect == Kind::Promo || c.expect == Kind::Numeric;
        EXPECT_EQ(out.panelOpen, !paid) << "closes after paying, stays open on a refusal";
        if (!paid && c.expect != Kind::Debug) {
            // A refused code must leave no record behind, or it could count as taken later.
            EXPECT_EQ(g.t.prefs().size(), keys);
        }
        EXPECT_EQ(GameManager::IsDebug(), c.expect == Kind::Debug);
    }
}

// A numeric code is stored under the player's own code, whichever day it was for. That shared key
// is why a daily code and the per-user code shut each other out, while the promotional code has a
// key of its own and can still be redeemed.
TEST(GiftView, NumericCodesAreRecordedUnderThePlayersOwnCode) {
    InPlay g;
    ASSERT_EQ(Redeem(g, Daily(kDay - 1)).kind, Kind::Numeric);
    EXPECT_EQ(g.t.prefs().GetInt("gift_" + PerUser()), 1);
    EXPECT_FALSE(g.t.prefs().HasKey("gift_" + Daily(kDay - 1)));
    ASSERT_EQ(Redeem(g, "spring024").kind, Kind::Promo);
    EXPECT_EQ(g.t.prefs().GetInt("gift_spring024"), 1);
}

TEST(GiftView, DebugCodeShowsTheHudButtonNextFrameAndIsNotStored) {
    InPlay g;
    g.t.Step();
    ASSERT_FALSE(g.t.IsShown("MainUI", "cheatBtn"));
    const std::size_t keys = g.t.prefs().size();
    ASSERT_EQ(Redeem(g, "opensesamecode").kind, Kind::Debug);
    EXPECT_EQ(g.t.prefs().size(), keys);
    // The button follows the debug flag on the next frame, so it is looked for only after a step.
    g.t.Step();
    EXPECT_TRUE(g.t.IsShown("MainUI", "cheatBtn"));
    EXPECT_TRUE(g.t.Click("MainUI", "cheatBtn"));
    EXPECT_TRUE(g.t.game().manager().FindView("CheatView"));
    // The flag is read without any game object, so starting a second game has to clear it even
    // while the first one still exists.
    InPlay restarted;
    EXPECT_FALSE(GameManager::IsDebug());
}

TEST(GiftView, EveryCodeWorksAgainAfterADataReset) {
    InPlay g;
    const std::string mine = PerUser();
    ASSERT_EQ(Redeem(g, mine).kind, Kind::Numeric);
    ASSERT_EQ(Redeem(g, "spring024").kind, Kind::Promo);
    // Shows that the record was there before the reset, so the payments afterwards come from its
    // removal.
    ASSERT_EQ(Redeem(g, mine).kind, Kind::Taken);
    g.t.prefs().DeleteAllExcept("userId");  // what the reset leaves, read by the next start
    // Loads the model again from the remaining preferences. The player number survives, which is
    // why the per-user code must come out the same below.
    GameModel::Instance().InitData();
    ASSERT_EQ(PerUser(), mine);
    EXPECT_EQ(Redeem(g, mine).kind, Kind::Numeric);
    EXPECT_EQ(Redeem(g, "spring024").kind, Kind::Promo);
}

// Uses a plain test game with a recorder attached, as the usual harness brings a scheme with it. A
// bare number has to end in the wrong-code alert like any other text.
TEST(GiftView, NoSchemeNoCode) {
    TestGame t;  // a config without a gift section
    auto& notes = settingstest::Record(t);
    t.EnterPlay();
    t.game().manager().OpenView("GiftView");
    for (const char* entry : {"", "12345", "anything"}) {
        notes.Clear();
        t.Type("GiftView", "input", entry);
        t.Click("GiftView", "okBtn");
        EXPECT_EQ(notes.alerts, std::vector<std::string>{kWrong}) << entry;
    }
    EXPECT_FALSE(GameManager::IsDebug());
}

}  // namespace
