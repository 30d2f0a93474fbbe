// The player's settings file and where a remembered window comes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/Settings.h"
#include "engine/sdl/Sdl.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Returns the whole file as text. A file that cannot be opened gives an empty string, the same as
// an empty file.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SettingsFile, RoundTripKeepsWhatItDoesNotKnow) {
    const TempDir tmp("settings");
    const std::string path = tmp / "cfg/idlerpg/settings.json";
    fs::create_directories(tmp / "cfg/idlerpg");
    std::ofstream(path) << R"({"notifications": {"on": true}, "keys": {"bag": "F2"}})";
    SettingsFile file(path);
    std::string warning;
    PlayerSettings s = file.Load(warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(s.keys.at("bag"), "F2");
    EXPECT_FALSE(s.window.known);
    // The order is known, x, y, width, height, maximized. The negative x is deliberate input: a
    // window may stand left of the main display, so it must survive the trip.
    s.window = {true, -40, 30, 800, 1200, true};
    s.textScale = 125;
    s.frameRate = 30;
    std::string error;
    ASSERT_TRUE(file.Save(s, error)) << error;
    EXPECT_NE(Slurp(path).find("\"notifications\""), std::string::npos) << "another's member stays";
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::none);

    // A second object on the same path, so the values below must come from the disk and not from
    // anything the first one remembers.
    SettingsFile again(path);
    const PlayerSettings r = again.Load(warning);
    EXPECT_EQ(warning, "");
    EXPECT_TRUE(r.window.known);
    EXPECT_EQ(r.window.x, -40);
    EXPECT_EQ(r.window.height, 1200);
    EXPECT_TRUE(r.window.maximized);
    EXPECT_EQ(r.textScale, 125);
    EXPECT_EQ(r.frameRate, 30);
    EXPECT_EQ(r.keys.at("bag"), "F2");
}

// Each row pairs a faulty file with words its warning must contain. The checks run in order: Load
// warns and gives defaults without touching the file, then Save may write over it, provided the
// old contents are not lost.
TEST(SettingsFile, ABadFileGivesDefaultsAWarningAndIsNeverLost) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"{\"window\": ", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"accessibility": {"textScale": 300}})", "accessibility.textScale"},
        {R"({"accessibility": {"frameRate": 45}})", "accessibility.frameRate"},
        {R"({"window": {"x": 1, "width": "wide", "height": 9}})", "\"window\""},
        {R"({"keys": {"bag": "NoSuchKey"}})", "keys.bag"},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row, so a ".broken" file left by one cannot satisfy the check of
        // the next.
        const TempDir tmp("settings");
        const std::string path = tmp / "settings.json";
        std::ofstream(path) << c.text;
        SettingsFile file(path);
        std::string warning;
        const PlayerSettings s = file.Load(warning);
        EXPECT_NE(warning.find(c.says), std::string::npos) << c.text << " gave: " << warning;
        EXPECT_NE(warning.find(path), std::string::npos) << "the file is named";
        EXPECT_EQ(s.textScale, 100) << c.text;
        EXPECT_EQ(s.frameRate, 60) << c.text;
        EXPECT_FALSE(s.window.known) << c.text;
        EXPECT_EQ(Slurp(path), c.text) << "reading changes nothing";
        std::string error;
        ASSERT_TRUE(file.Save(s, error)) << error;
        // Saved over: what was there is kept beside it, or its members in it.
        const bool aside = fs::exists(path + ".broken");
        EXPECT_TRUE(aside || Slurp(path).find("accessibility") != std::string::npos) << c.text;
        if (aside) {
            // The copy set aside must match the original text exactly, including the part that
            // could not be parsed.
            EXPECT_EQ(Slurp(path + ".broken"), c.text);
        }
    }
    // Not a regular file: refused without reading, defaults.
    const TempDir tmp("settings");
    // A directory stands where the file should be, so the path exists but cannot be read as
    // settings.
    fs::create_directories(tmp / "settings.json");
    std::string warning;
    SettingsFile dir(tmp / "settings.json");
    EXPECT_EQ(dir.Load(warning).textScale, 100);
    EXPECT_NE(warning.find("regular file"), std::string::npos) << warning;
}

TEST(SettingsFile, PathFollowsXdgConfigHome) {
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied before the first setenv, which may invalidate the text getenv pointed to. After that,
    // the pointer serves only to tell whether the variable was set.
    const std::string keep = before ? before : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg-test", 1);
    EXPECT_EQ(SettingsFile::DefaultPath(), "/tmp/cfg-test/idlerpg/settings.json");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    ::setenv("HOME", ::getenv("HOME") ? ::getenv("HOME") : "/root", 1);
    // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to HOME. HOME was given a
    // value just above because building a string from a null pointer is undefined.
    EXPECT_EQ(SettingsFile::DefaultPath(),
              std::string(::getenv("HOME")) + "/.config/idlerpg/settings.json");
    // Restores the difference between unset and empty, so later tests in this process see the
    // environment they started with.
    if (before)
        ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(WindowPlace, AWindowOffEveryDisplayComesBackOnTheNearest) {
    using G = engine::sdl::WindowGeometry;
    // Two displays side by side: x runs from 0 to 1920 on the first and from 1920 to 3200 on the
    // second, which is only 1024 high. A 600 wide window left at x 4000 therefore comes back at
    // 3200 - 600 = 2600. The 700 × 1400 one is cut to 1024 high, which forces y to 0, and lands at
    // x 3200 - 700 = 2500.
    const std::vector<engine::Rect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const struct {
        G was;
        G now;
    } cases[] = {
        {{true, 100, 50, 600, 1000, false}, {true, 100, 50, 600, 1000, false}},     // on the first
        {{true, 1800, 10, 600, 900, true}, {true, 1800, 10, 600, 900, true}},       // across both
        {{true, 4000, 100, 600, 900, false}, {true, 2600, 100, 600, 900, false}},   // right of all
        {{true, -900, -2000, 600, 900, false}, {true, 0, 0, 600, 900, false}},      // above left
        {{true, 2600, 3000, 700, 1400, false}, {true, 2500, 0, 700, 1024, false}},  // too tall
    };
    for (const auto& c : cases) {
        const G g = engine::sdl::PlaceOnDisplays(c.was, displays);
        // Compares every field but the known flag. Maximized is included because moving a window
        // must not change it.
        EXPECT_EQ(std::tie(g.x, g.y, g.width, g.height, g.maximized),
                  std::tie(c.now.x, c.now.y, c.now.width, c.now.height, c.now.maximized))
            << c.was.x << "," << c.was.y;
    }
}

// Under a real X server: the window opens where it was left, an off-screen place comes back on
// the display, and closing writes where it stands.
TEST(WindowPlace, SurvivesARestartUnderAnXServer) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const TempDir tmp("xwindow");
    fs::create_directories(tmp / "cfg/idlerpg");
    const std::string settings = tmp / "cfg/idlerpg/settings.json";
    // Writes the given settings, runs the game once under a virtual 1600 × 1000 screen and returns
    // the status from std::system, which is 0 when the command exits with 0. The cd matters
    // because the replay script is named by a relative path, and XDG_CONFIG_HOME points the game
    // at the settings just written.
    auto run = [&](const std::string& place) {
        std::ofstream(settings) << place;
        const std::string cmd = "cd " + tmp.str() + " && XDG_CONFIG_HOME=" + (tmp / "cfg") +
                                " SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
                                "xvfb-run -a -s '-screen 0 1600x1000x24' " IDLERPG_BINARY
                                " --data-dir " +
                                (tmp / "data") + " --replay input.txt >/dev/null 2>&1";
        std::ofstream(tmp / "input.txt") << "from startup\n0.5 key F12\n";
        return std::system(cmd.c_str());
    };
    // This place fits the screen (40 + 450 = 490 across, 30 + 800 = 830 down), so the game must
    // write back the same numbers.
    ASSERT_EQ(run(R"({"window": {"x": 40, "y": 30, "width": 450, "height": 800}})"), 0);
    std::string warning;
    PlayerSettings s = SettingsFile(settings).Load(warning);
    EXPECT_EQ(std::tie(s.window.x, s.window.y, s.window.width, s.window.height),
              std::make_tuple(40, 30, 450, 800));
    ASSERT_EQ(run(R"({"window": {"x": 9000, "y": -4000, "width": 450, "height": 800}})"), 0);
    s = SettingsFile(settings).Load(warning);
    // The window is pushed back to the edges it had passed: x 9000 becomes 1600 - 450 = 1150 and y
    // -4000 becomes 0.
    EXPECT_EQ(std::tie(s.window.x, s.window.y), std::make_tuple(1600 - 450, 0));
}

}  // namespace
