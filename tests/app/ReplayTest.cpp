// Recorded input: the file format, and whole replays of the built game as the checks run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL_image.h>

#include "app/Replay.h"
#include "engine/Engine.h"
#include "engine/sdl/Painter.h"
#include "engine/sqlite/SqlitePrefs.h"
#include "tests/support/RunGame.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The nine lines give six events: the comment, the blank line and "from startup" make none. The
// text also tries a carriage return at a line's end, leading spaces, two events at the same time
// and an upper-case .PNG, all of which must be accepted.
TEST(ReplayFormat, ReadsEveryKindOfLine) {
    ReplayScript s;
    std::string error;
    ASSERT_TRUE(
        ParseReplay("# a comment\n"
                    "\n"
                    "from startup\n"
                    "0.5 tap 100 200\r\n"
                    "  1 tap btn2\n"
                    "1 key keypad enter\n"
                    "2.25 wheel -3\n"
                    "3 text 你好 world\n"
                    "4 shot out/bag.PNG\n",
                    s, error))
        << error;
    EXPECT_TRUE(s.fromStartup);
    ASSERT_EQ(s.events.size(), 6u);
    using K = ReplayEvent::Kind;
    EXPECT_EQ(s.events[0].kind, K::TapAt);
    EXPECT_EQ(s.events[0].p.x, 100);
    EXPECT_EQ(s.events[0].p.y, 200);
    EXPECT_EQ(s.events[0].line, 4);
    EXPECT_EQ(s.events[1].kind, K::TapName);
    EXPECT_EQ(s.events[1].arg, "btn2");
    EXPECT_EQ(s.events[2].arg, "Keypad Enter");  // SDL's spelling, whatever the file's case
    EXPECT_EQ(s.events[3].notches, -3);
    EXPECT_EQ(s.events[3].time, 2.25);
    EXPECT_EQ(s.events[4].arg, "你好 world");
    EXPECT_EQ(s.events[5].arg, "out/bag.PNG");
}

// Each text holds one bad line, and its message must contain the given piece: the line number and,
// in some cases, the reason. A good first line, as in the first case, shows that the number
// follows the bad line and is not just 1.
TEST(ReplayFormat, AMalformedLineIsNamedByItsNumber) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"1 tap btn2\nsoon tap btn2\n", "line 2:"},
        {"-1 key Escape\n", "line 1:"},
        {"nan key Escape\n", "line 1:"},
        {"1 tap 720 10\n", "line 1: a tap must lie within"},
        {"1 tap a b c\n", "line 1: a tap takes"},
        {"1 key Esc\n", "line 1: no key is named \"Esc\""},
        {"1 wheel 0\n", "line 1: a wheel"},
        {"1 wheel up\n", "line 1: a wheel"},
        {"1 text\n", "line 1: text"},
        {"1 text \xff\xfe\n", "line 1: text must be UTF-8"},
        {"1 shot bag.jpg\n", "line 1: a shot names a .png"},
        {"1 jump\n", "line 1: unknown event \"jump\""},
        {"1\n", "line 1: an event is missing"},
        {"2 key Escape\n1 key Escape\n", "line 2: the time goes back"},
        {"1 key Escape\nfrom startup\n", "line 2: \"from startup\" must come first"},
    };
    for (const auto& c : cases) {
        ReplayScript s;
        std::string error;
        EXPECT_FALSE(ParseReplay(c.text, s, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " gave: " << error;
    }
    // A lone number after tap is a name, and fails only when played if no panel has it.
    ReplayScript s;
    std::string error;
    ASSERT_TRUE(ParseReplay("1 tap 10\n", s, error)) << error;
    // One argument is a name, two are a point, and three are refused in the table above.
    EXPECT_EQ(s.events[0].kind, ReplayEvent::Kind::TapName);
}

// What the window's recorder writes reads back as the same input.
TEST(ReplayFormat, ARecordReadsBackAsItsInput) {
    const TempDir tmp("record");
    const std::string path = tmp / "input.txt";
    std::string error;
    auto rec = InputRecorder::Open(path, error);
    ASSERT_TRUE(rec) << error;
    using K = engine::InputEvent::Kind;
    // SetTime stamps the events seen after it, so this tap is written at 1.5. It keeps the x where
    // the finger went down, 100 and not 105.
    rec->SetTime(1.5);
    rec->See({K::PointerDown, {100, 200}, 0, {}});
    rec->See({K::PointerMove, {104, 203}, 0, {}});
    rec->See({K::PointerUp, {105, 203}, 0, {}});  // a tap, however the finger shook
    rec->SetTime(2);
    // Down to up covers 400 units here, against 5 and 3 in the tap. The note is a # line, which
    // ParseReplay skips, so the drag adds no event.
    rec->See({K::PointerDown, {100, 900}, 0, {}});
    rec->See({K::PointerMove, {100, 600}, 0, {}});
    rec->See({K::PointerUp, {100, 500}, 0, {}});  // a drag: not replayable, kept as a note
    rec->See({K::PointerDown, {-5, 10}, 0, {}});
    rec->See({K::PointerUp, {-5, 10}, 0, {}});  // on the bars beside the picture: nothing
    rec->SetTime(2.25);
    rec->See({K::Key, {}, 0, "Keypad Enter"});
    rec->See({K::Wheel, {300, 400}, -1.5f, {}});
    rec->See({K::Text, {}, 0, "兑换 code"});
    ASSERT_TRUE(rec->Close(error)) << error;

    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    ReplayScript s;
    ASSERT_TRUE(ParseReplay(text.str(), s, error)) << error << "\n" << text.str();
    EXPECT_TRUE(s.fromStartup);
    ASSERT_EQ(s.events.size(), 4u) << text.str();
    EXPECT_EQ(s.events[0].kind, ReplayEvent::Kind::TapAt);
    EXPECT_EQ(s.events[0].time, 1.5);
    EXPECT_EQ(s.events[0].p.x, 100);
    EXPECT_EQ(s.events[1].arg, "Keypad Enter");
    EXPECT_EQ(s.events[2].notches, -1.5f);
    EXPECT_EQ(s.events[3].arg, "兑换 code");
    EXPECT_NE(text.str().find("# 2.000 drag 100 900 to 100 500"), std::string::npos);
}

constexpr long long kPinnedMs = 1700000000000;

// A later start with forty kinds of goods: eight rows in a bag that shows five.
void WriteSave(const std::string& dataDir) {
    // An ASSERT in a helper ends only the helper: after a failure here the test is marked as
    // failed, but the caller runs on.
    auto opened = engine::SqlitePrefs::Open(dataDir);
    ASSERT_TRUE(opened.prefs) << opened.error;
    auto& p = *opened.prefs;
    p.SetInt("story", 1);
    p.SetInt("hasCheckedCompliance", 1);
    std::string goods;
    // Ids 2003 to 2042, one of each. The list becomes "2003_2004_..._2042", and each id in it also
    // gets its own count under a key such as "2003_num".
    for (int id = 2003; id < 2043; ++id) {
        goods += (goods.empty() ? "" : "_") + std::to_string(id);
        p.SetInt(std::to_string(id) + "_num", 1);
    }
    p.SetString("goods", goods);
    p.Save();
}

// The temporary stream is closed at the end of its statement, so the file is whole before its path
// is returned. The promo code is the one that the long replay types in.
std::string Config(const TempDir& dir) {
    const std::string path = dir / "config.json";
    std::ofstream(path)
        << "{\"assetsDir\": \"" << IDLERPG_SOURCE_DIR << "/assets\", "
        << "\"timeSignKey\": \"" << kTestSignKey << "\", "
        << "\"gift\": {\"debugCode\": \"testunlockcode\", \"promoCode\": \"spring001\", "
        << "\"prefix\": \"tgc\", \"modulus\": 1000003, \"multiplier\": 7919, "
        << "\"addend\": 1000000007}}";
    return path;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which callers have to rule out.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Share of the pixels of a region that differ between two screenshots.
double Changed(const std::string& a, const std::string& b, SDL_Rect r) {
    SDL_Surface* sa = IMG_Load(a.c_str());
    SDL_Surface* sb = IMG_Load(b.c_str());
    // Stays -1 if either picture cannot be loaded, so a check for more than some share fails
    // instead of passing.
    double share = -1;
    if (sa && sb) {
        // Both pictures are brought to one 32-bit format, so that a pixel can be compared as a
        // single number whatever format was loaded.
        SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_ARGB8888, 0);
        long changed = 0, all = 0;
        // The region must lie inside both pictures, since nothing clips it here. pitch is a row's
        // length in bytes, padding included, which is why the row is found through a byte pointer
        // before the cast.
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x, ++all) {
                auto px = [x, y](SDL_Surface* s) {
                    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) +
                                                     y * s->pitch)[x];
                };
                changed += px(ca) != px(cb);
            }
        share = static_cast<double>(changed) / static_cast<double>(all);
        SDL_FreeSurface(ca);
        SDL_FreeSurface(cb);
    }
    if (sa) SDL_FreeSurface(sa);
    if (sb) SDL_FreeSurface(sb);
    return share;
}

struct Replayed {
    GameRun run;
    std::string shots;  // folder
};

// Gives each name its own folder under tmp, with a new save, input file and settings folder, so
// two replays of one script share only the configuration and the services. The fixed seed is part
// of what lets their pictures be compared.
Replayed Replay(const TempDir& tmp, const std::string& name, const std::string& script,
                const std::string& services) {
    const std::string dir = tmp / name;
    fs::create_directories(dir + "/shots");
    WriteSave(dir + "/data");
    // SHOTS/ is six characters long. The search respects case, so the lower-case /shots/ put in
    // its place is not found again and the loop can end.
    std::string text = script;
    for (std::size_t at; (at = text.find("SHOTS/")) != std::string::npos;)
        text.replace(at, 6, dir + "/shots/");
    std::ofstream(dir + "/input.txt") << text;
    return {RunGame("--headless --seed 7 --config " + Config(tmp) + " --data-dir " + dir +
                        "/data --services " + services + " --replay " + dir + "/input.txt",
                    "XDG_CONFIG_HOME=" + dir + "/config"),
            dir + "/shots/"};
}

// The bag's list, and the level labels of its first row (what a scroll changes: the cells
// themselves look alike).
constexpr SDL_Rect kBagList{40, 330, 640, 560};
constexpr SDL_Rect kFirstRowLabels{60, 232, 600, 28};

TEST(ReplayRun, KeysWheelAndTapsPlayTheGameAndTwoRunsShowTheSame) {
    const TempDir tmp("replay");
    ServicesProcess s({"--time-ms", std::to_string(kPinnedMs)});
    ASSERT_TRUE(s.running());
    // Each shot after an action comes half a second later, which leaves the panel time to change.
    // The shot at 0.5, before the first tap, is the picture to compare with.
    const std::string script =
        "# the bag by its button, scrolled, closed by Escape; a gift code redeemed by Return\n"
        "0.5 shot SHOTS/hud.png\n"
        "1 tap btn2\n"
        "1.5 shot SHOTS/bag.png\n"
        "2 wheel -2\n"
        "2.5 shot SHOTS/scrolled.png\n"
        "3 key Escape\n"
        "3.5 shot SHOTS/closed.png\n"
        "4 tap settingBtn\n"
        "5 tap giftBtn\n"
        "6 tap input\n"
        "6.5 text spring001\n"
        "7 key Return\n"
        "7.5 shot SHOTS/redeemed.png\n";
    const Replayed a = Replay(tmp, "a", script, s.url());
    ASSERT_EQ(a.run.code, 0) << a.run.out;
    EXPECT_GT(Changed(a.shots + "hud.png", a.shots + "bag.png", kBagList), 0.5) << "bag opened";
    EXPECT_GT(Changed(a.shots + "bag.png", a.shots + "scrolled.png", kFirstRowLabels), 0.05)
        << "bag scrolled";
    EXPECT_GT(Changed(a.shots + "bag.png", a.shots + "closed.png", kBagList), 0.5) << "closed";
    {
        auto opened = engine::SqlitePrefs::Open(tmp / "a/data");
        ASSERT_TRUE(opened.prefs) << opened.error;
        // The key is gift_ and the code as typed. The default of 0 makes a missing entry fail.
        EXPECT_EQ(opened.prefs->GetInt("gift_spring001", 0), 1) << "the code was redeemed";
    }
    // The same file, seed and service time: the same pictures, byte for byte.
    const Replayed b = Replay(tmp, "b", script, s.url());
    ASSERT_EQ(b.run.code, 0) << b.run.out;
    for (const char* shot : {"hud.png", "bag.png", "scrolled.png", "closed.png", "redeemed.png"}) {
        const std::string first = Slurp(a.shots + shot);
        // Without this, two missing pictures would both read as empty and count as equal.
        EXPECT_FALSE(first.empty()) << shot;
        EXPECT_TRUE(first == Slurp(b.shots + shot)) << shot << " differs between two replays";
    }
}

TEST(ReplayRun, ALineThatCannotBePlayedExitsTwoNamingIt) {
    const TempDir tmp("replaybad");
    ServicesProcess s({"--time-ms", std::to_string(kPinnedMs)});
    ASSERT_TRUE(s.running());
    const Replayed r = Replay(tmp, "a", "1 tap btn2\n2 tap noSuchButton\n", s.url());
    EXPECT_EQ(r.run.code, 2) << r.run.out;
    EXPECT_NE(r.run.out.find("line 2: no open panel shows a widget named \"noSuchButton\""),
              std::string::npos)
        << r.run.out;
    const Replayed m = Replay(tmp, "m", "1 tap btn2\n2 press Escape\n", s.url());
    EXPECT_EQ(m.run.code, 2) << m.run.out;
    EXPECT_NE(m.run.out.find("input.txt line 2: unknown event \"press\""), std::string::npos)
        << m.run.out;
}

}  // namespace
