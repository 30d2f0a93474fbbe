/*
 * Drives the game's command line with no display and judges it by exit code, printed text and the
 * PNG it leaves. RunCli starts each process and PngSize reads the picture's size straight from the
 * file header. Config files are written into a temporary folder just before the run that reads
 * them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Without a display, whatever the environment running the tests has.
int RunCli(const std::string& args, std::string& out) {
    const GameRun r = RunGame(args, "env -u DISPLAY -u WAYLAND_DISPLAY");
    // Output is appended, so a caller that reuses the string must clear it between runs or it
    // would match text from an earlier one.
    out += r.out;
    return r.code;
}

// Width and height from a PNG's header; 0×0 if it is not one.
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), 24);
    // A file shorter than 24 bytes makes the read fail, so it ends here too.
    if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    // PNG stores numbers with the high byte first. Width starts at byte 16 and height at byte 20:
    // the bytes 0, 0, 2, 208 give 2 × 256 + 208 = 720.
    auto be = [&](int i) { return h[i] << 24 | h[i + 1] << 16 | h[i + 2] << 8 | h[i + 3]; };
    return {be(16), be(20)};
}

TEST(ScreenshotCli, HeadlessRunWritesTheLastFrameWithoutADisplay) {
    const TempDir tmp("shot");
    const fs::path dir = tmp.str();
    const std::string png = (dir / "hud.png").string();
    std::string out;
    const int code = RunCli(
        "--headless --simulate 2 --data-dir " + (dir / "data").string() + " --screenshot " + png,
        out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(PngSize(png), std::make_pair(720, 1280)) << out;

    // A font that cannot be read: the screenshot fails with the file named.
    std::ofstream(dir / "config.json") << R"({"assetsDir": ")" << IDLERPG_SOURCE_DIR
                                       << R"(/assets", "fontPath": "/nonexistent/font.ttc"})";
    out.clear();
    EXPECT_NE(
        RunCli("--headless --simulate 0.1 --data-dir " + (dir / "data").string() + " --config " +
                   (dir / "config.json").string() + " --screenshot " + (dir / "x.png").string(),
               out),
        0);
    EXPECT_NE(out.find("/nonexistent/font.ttc"), std::string::npos) << out;
    // A window that cannot be opened is one clear line and exit 2.
    out.clear();
    // Without --headless the game needs a window, and RunCli has removed both display variables.
    EXPECT_EQ(RunCli("--simulate 0.1 --data-dir " + (dir / "data").string() + " --config " +
                         (dir / "config.json").string(),
                     out),
              2);
    EXPECT_NE(out.find("idlerpg: "), std::string::npos) << out;
}

TEST(ScreenshotCli, ConfigRefusesBadWindowSettings) {
    const TempDir tmp("shot-cfg");
    const fs::path dir = tmp.str();
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {{R"({"frameCap": -1})", "frameCap"},
                 {R"({"frameCap": "60"})", "frameCap"},
                 {R"({"fontPath": 3})", "fontPath"},
                 {R"({"fontFace": 1.5})", "fontFace"}};
    for (const auto& c : cases) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the game starts. Each case overwrites the last.
        std::ofstream(dir / "c.json") << c.json;
        std::string out;
        EXPECT_EQ(RunCli("--headless --simulate 0.1 --data-dir " + (dir / "data").string() +
                             " --config " + (dir / "c.json").string(),
                         out),
                  2)
            << c.json;
        EXPECT_NE(out.find(c.field), std::string::npos) << out;
    }
}

}  // namespace
