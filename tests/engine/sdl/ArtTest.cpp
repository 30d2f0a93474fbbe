/*
 * Checks how pictures are found in the art folders and loaded with their borders, and compares the
 * banded stretch with SDL's own. ArtDirs yields a list of folders, which PictureNames and
 * LoadPicture then take; the surfaces LoadPicture hands back are freed by the tests. Solid PNGs
 * written into temporary folders stand for the artist's and the player's files, so their size and
 * colour tell which folder won. The screenshot test goes further and runs the whole game twice on
 * such a folder, measuring how much of the picture turns magenta.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/Resources.h"
#include "engine/sdl/Art.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::ArtDirs;
using engine::sdl::LoadPicture;
using engine::sdl::PictureNames;

// A fresh folder of this test's own (runs in other checkouts may share the temp directory).
struct ArtDir {
    ::TempDir dir;
    // Must stay below dir: members are initialised in the order they are declared, and the
    // constructor reads dir.str() to fill this one.
    fs::path path;
    explicit ArtDir(const std::string& tag) : dir(tag), path(dir.str()) {}
};

// Creates the parent folders first, so callers can name nested files directly. The ASSERT returns
// from this helper only: a failed save marks the test as failed but the calling test runs on.
void WriteSolidPng(const fs::path& file, int w, int h, Uint32 argb) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // SDL_FillRect takes a value already in the surface's own format. As the surface is ARGB8888,
    // the argument goes in unchanged: 0xFFFF0000 is opaque red.
    SDL_FillRect(s, nullptr, argb);
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Visits a node before its children and passes on a sprite as often as it occurs, so the caller
// must cope with duplicates. Image nodes that name no sprite are skipped.
void ForEachSprite(const engine::LayoutNode& n, const std::function<void(const std::string&)>& f) {
    if (n.hasImage && !n.sprite.empty()) f(n.sprite);
    for (const auto& c : n.children) ForEachSprite(c, f);
}

// The build drew a picture for every sprite a layout or the code names, each one readable,
// mostly visible and with a border that fits.
TEST(Art, TheBuildGeneratesEveryPictureTheGameNames) {
    const auto dirs = ArtDirs("");
    std::vector<std::string> needed = {"Textures/color1",      "Textures/color5",
                                       "Textures/icon/1001",   "Textures/icon/1006",
                                       "Textures/icon/2000",   "Textures/icon/3000",
                                       "Textures/icon/4000",   "Textures/icon/6000",
                                       "Textures/title/1006",  "Textures/title/2003",
                                       "Textures/title/3003",  "Textures/dice/dice_1",
                                       "Textures/dice/dice_6", "Textures/dice/dice_action_3"};
    // Takes whatever lies directly in the layouts folder as a layout, without looking into
    // subfolders or at file extensions.
    for (const auto& f : fs::directory_iterator(fs::path(IDLERPG_SOURCE_DIR) / "assets/layouts")) {
        std::ifstream in(f.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        ForEachSprite(engine::Resources::ParseLayout(text),
                      [&](const std::string& s) { needed.push_back(s); });
    }
    const auto names = PictureNames(dirs);
    // The binary search needs PictureNames to return a sorted list; in an unsorted one, names that
    // are there could be reported as missing.
    for (const auto& n : needed)
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), n)) << n;
    // Goes through the names found, not just the needed ones, so a picture that no layout uses
    // must load as well.
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        const auto pic = LoadPicture(dirs, name, error);
        ASSERT_TRUE(pic.surface) << error;
        EXPECT_EQ(pic.surface->format->format, SDL_PIXELFORMAT_ARGB8888);
        // The borders of two opposite sides may meet but not overlap. With a shorter side of 40, a
        // border of 20 passes (40 < 41) and one of 21 fails (42 < 41).
        EXPECT_LT(2 * pic.border, std::min(pic.surface->w, pic.surface->h) + 1);
        // Counts pixels whose alpha, the top byte in ARGB8888, is above 200. Rows are reached
        // through pitch, which is in bytes, hence the cast to Uint8 before the offset is added.
        int opaque = 0;
        for (int y = 0; y < pic.surface->h; ++y)
            for (int x = 0; x < pic.surface->w; ++x)
                opaque += (reinterpret_cast<Uint32*>(static_cast<Uint8*>(pic.surface->pixels) +
                                                     y * pic.surface->pitch)[x] >>
                           24) > 200;
        // More than a twentieth of the area must be nearly opaque: a 40×40 picture has 1600 pixels
        // and needs at least 81.
        EXPECT_GT(opaque, pic.surface->w * pic.surface->h / 20);
        SDL_FreeSurface(pic.surface);
    }
}

// Sets up the same names in several folders with different colours and sizes, then checks which
// file wins. Picture and border are looked up separately, so one name may take them from different
// folders.
TEST(Art, AnArtistsFileComesFirstAndOnlyPicturesInTheFoldersAreRead) {
    ArtDir art("art-override");
    // The player's own art folder comes before the game's.
    ArtDir data("art-player");
    // Copied into a string because setenv may invalidate the pointer getenv returned. Afterwards
    // oldData serves only to tell an unset variable from a set one.
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string kept = oldData ? oldData : "";
    setenv("XDG_DATA_HOME", data.path.c_str(), 1);
    // The player's folder has no Textures level: extra/mine.png here is asked for as
    // Textures/extra/mine, while the artist's folder keeps that level on disk.
    WriteSolidPng(data.path / "idlerpg/art/extra/mine.png", 6, 6, 0xFF123456);
    WriteSolidPng(data.path / "idlerpg/art/bg3.png", 40, 40, 0xFF00FF00);
    WriteSolidPng(art.path / "Textures/bg3.png", 40, 40, 0xFFFF0000);
    WriteSolidPng(art.path / "Textures/panel.png", 40, 40, 0xFFFF00FF);
    std::ofstream(art.path / "Textures/bg3.border") << "7\n";
    WriteSolidPng(art.path / "Textures/extra/new.png", 8, 8, 0xFF0000FF);
    // Has to run while XDG_DATA_HOME points at the test's folder. The variable is put back before
    // the first ASSERT in this body, so a failure there can't leave it changed for later tests.
    const auto dirs = ArtDirs(art.path.string());
    if (oldData)
        setenv("XDG_DATA_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(dirs.size(), 3u);

    struct Case {
        const char* path;
        int w;  // 0: no picture
        int border;
        Uint32 pixel;  // top-left, ARGB; 0: a generated one, not checked
    } cases[] = {
        {"Textures/panel", 40, 36, 0xFFFF00FF},     // the artist's picture, the generated border
        {"Textures/bg3", 40, 7, 0xFF00FF00},        // the player's picture, the artist's border
        {"Textures/extra/mine", 6, 0, 0xFF123456},  // a picture only the player has
        {"Textures/extra/new", 8, 0, 0xFF0000FF},   // a picture only the artist has
        {"Textures/btn_red", 64, 20, 0},            // generated
        {"Textures/nothing", 0, 0, 0},
        {"Model/player", 0, 0, 0},
        {"Textures/", 0, 0, 0},
        {"Textures/../Textures/panel", 0, 0, 0},
        {"Textures/extra//new", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const auto pic = LoadPicture(dirs, c.path, error);
        // Textures/../Textures/panel and Textures/extra//new would both reach existing files if
        // the path were simply opened, so these names must be refused for their form. The error
        // has to quote the name as it was asked for.
        if (c.w == 0) {
            EXPECT_FALSE(pic.surface);
            EXPECT_NE(error.find(c.path), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(pic.surface) << error;
        EXPECT_EQ(pic.surface->w, c.w);
        EXPECT_EQ(pic.border, c.border);
        // The test's own pictures are filled with one colour, so the first pixel is enough to tell
        // which file was loaded.
        if (c.pixel) {
            EXPECT_EQ(*static_cast<Uint32*>(pic.surface->pixels), c.pixel);
        }
        SDL_FreeSurface(pic.surface);
    }
    // Textures/panel is in the artist's folder and among the generated pictures, yet must be
    // listed once. The .border file beside bg3.png must not show up as a picture.
    const auto names = PictureNames(dirs);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Textures/panel"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Textures/extra/new"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Textures/bg3.border"), 0);

    // A file that is not a PNG is reported, not drawn.
    std::ofstream(art.path / "Textures/head.png") << "not a picture";
    std::string error;
    // The folder list was made before head.png was written, so the load has to look at the disk
    // when called. Here the error must name the file, extension included.
    EXPECT_FALSE(LoadPicture(dirs, "Textures/head", error).surface);
    EXPECT_NE(error.find("head.png"), std::string::npos) << error;
}

// Share of a screenshot's pixels close to the colour.
double ShareOf(const fs::path& png, Uint8 r, Uint8 g, Uint8 b) {
    // Gives -1 for a file that can't be loaded, a value outside the 0 to 1 of a real share.
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) return -1;
    // Brings the PNG to one known layout, so that the shifts below pick out red, green and blue
    // whatever the file's own pixel format.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    long close = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
            // Adds up the three channel differences and counts the pixel if the sum is below 40.
            // Against magenta (255, 0, 255), a pixel of (245, 10, 250) gives 10 + 10 + 5 = 25 and
            // counts; (235, 20, 255) gives exactly 40 and doesn't.
            close += std::abs(int(p >> 16 & 255) - r) + std::abs(int(p >> 8 & 255) - g) +
                         std::abs(int(p & 255) - b) <
                     40;
        }
    const double share = static_cast<double>(close) / (s->w * s->h);
    SDL_FreeSurface(s);
    return share;
}

TEST(Art, AReplacedPictureChangesTheScreenshotWithoutARebuild) {
    ArtDir dir("art-shot");
    const fs::path assets = dir.path / "assets";
    fs::create_directories(assets);
    // Only layouts and models are linked to the source tree. Textures becomes a real folder when
    // the PNG is written below, so the replacement never lands in the source assets.
    for (const char* sub : {"layouts", "models"})
        fs::create_directory_symlink(fs::path(IDLERPG_SOURCE_DIR) / "assets" / sub, assets / sub);
    // The temporary stream closes at the end of this statement, so the config is complete on disk
    // before the game reads it. The path goes in unescaped and must hold no quotes or backslashes.
    std::ofstream(dir.path / "config.json") << R"({"assetsDir": ")" << assets.string() << R"("})";
    // Uses EXPECT rather than ASSERT because the lambda returns a value, and ASSERT needs a
    // function returning void. Both runs share the data folder and the config, leaving the added
    // picture as the intended difference.
    auto shoot = [&](const std::string& name) {
        const fs::path png = dir.path / name;
        const GameRun r = RunGame(
            "--headless --simulate 0.1 --data-dir " + (dir.path / "data").string() + " --config " +
            (dir.path / "config.json").string() + " --screenshot " + png.string());
        EXPECT_EQ(r.code, 0) << r.out;
        return png;
    };
    // The baseline has to be taken before the magenta picture is written, to show that the start
    // screen has almost none of that colour by itself.
    const double before = ShareOf(shoot("before.png"), 255, 0, 255);
    // The start screen's background, replaced by a magenta one.
    WriteSolidPng(assets / "Textures/create_bg.png", 180, 320, 0xFFFF00FF);
    const double after = ShareOf(shoot("after.png"), 255, 0, 255);
    EXPECT_LT(before, 0.01);
    EXPECT_GT(after, 0.3);
}

}  // namespace

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The deleter frees the surface on any way out of a test, including an ASSERT that returns early.
Surface MakeSurface(int w, int h) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
                   &SDL_FreeSurface);
}

// The banded stretch is SDL's own to the bit, cuts included, where it takes the picture; the
// sizes it does not take are left untouched for the single call.
TEST(Art, BandedStretchIsSdlsStretchToTheBit) {
    struct Case {
        int sw, sh, dw, dh;
        bool banded;
    } const cases[] = {
        {180, 320, 720, 1280, true},   // the start screen's background, four times
        {90, 160, 720, 1280, true},    // eight times, wider too
        {37, 256, 720, 512, true},     // twice in height, any width
        {180, 320, 720, 1000, false},  // not a power of two
        {180, 120, 720, 360, false},   // three times
        {64, 64, 128, 256, false},     // too few rows to be worth threads
    };
    std::uint32_t seed = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
                     std::to_string(c.dw) + "x" + std::to_string(c.dh));
        const Surface src = MakeSurface(c.sw, c.sh);
        auto* px = static_cast<Uint32*>(src->pixels);
        // Fills the source with noise that is the same on each run; the seed carries over, so the
        // cases differ. Unsigned overflow wraps, as the generator needs. Treating the pixels as
        // one block relies on 32-bit rows having no padding.
        for (int i = 0; i < c.sw * c.sh; ++i) px[i] = seed = seed * 1664525u + 1013904223u;
        const Surface want = MakeSurface(c.dw, c.dh), got = MakeSurface(c.dw, c.dh),
                      untouched = MakeSurface(c.dw, c.dh);
        ASSERT_EQ(SDL_SoftStretchLinear(src.get(), nullptr, want.get(), nullptr), 0);
        // The marker value shows up rows that were not written: in a banded case they differ from
        // SDL's result, and in a refused case the whole target must still hold it.
        SDL_FillRect(got.get(), nullptr, 0x12345678);
        SDL_FillRect(untouched.get(), nullptr, 0x12345678);
        EXPECT_EQ(engine::sdl::StretchLinear(src.get(), got.get()), c.banded);
        const Surface& expected = c.banded ? want : untouched;
        int wrongRows = 0;
        // Compares row by row over the visible c.dw * 4 bytes, so the pitch of either surface
        // doesn't matter and a failure tells how many rows are wrong.
        for (int y = 0; y < c.dh; ++y)
            wrongRows +=
                std::memcmp(static_cast<Uint8*>(expected->pixels) + y * expected->pitch,
                            static_cast<Uint8*>(got->pixels) + y * got->pitch, c.dw * 4) != 0;
        EXPECT_EQ(wrongRows, 0);
    }
}

}  // namespace
