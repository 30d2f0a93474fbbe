#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <SDL_image.h>

#include "core/AlertView.h"
#include "core/GameManager.h"
#include "engine/Shape.h"
#include "engine/Widgets.h"
#include "engine/sdl/Window.h"
#include "tests/support/OwnScene.h"
#include "tests/support/Screens.h"
#include "tests/support/ShapeScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using engine::sdl::WindowBackend;
using screens::MakePainter;
using screens::PixelAt;

std::string Dashed(std::string s) {
    std::replace(s.begin(), s.end(), ' ', '-');
    return s;
}

std::unique_ptr<WindowBackend> Offscreen(const std::string& renderer, std::string& error,
                                         int width = 0, int height = 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::sdl::Settings settings;
    settings.renderer = renderer;
    if (width > 0) settings.geometry = {true, 0, 0, width, height, false};
    return WindowBackend::Open(settings, error);
}

// How far two 720×1280 frames are apart over a box: pixels whose largest channel difference
// passes 8, the sum of those differences, and pixels that differ at all.
struct Apart {
    long far = 0, total = 0, differ = 0;
};
Apart Compare(SDL_Surface* a, SDL_Surface* b, SDL_Rect box = {0, 0, 720, 1280}) {
    Apart d;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) {
            const Uint32 p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            int most = 0;
            for (int s = 0; s < 24; s += 8)
                most = std::max(most, std::abs(int(p >> s & 255) - int(q >> s & 255)));
            d.total += most;
            d.far += most > 8;
            d.differ += most > 0;
        }
    return d;
}

// The same picture within what rounding of edges and text accounts for.
void ExpectSamePicture(SDL_Surface* a, SDL_Surface* b) {
    const Apart d = Compare(a, b);
    EXPECT_LT(d.far, 720 * 1280 / 100) << "pixels far apart";
    EXPECT_LT(d.total / (720 * 1280.0), 3.0) << "mean difference";
}

// Without a GPU the choice is the software painter, and says why; asked for, it is that.
TEST(Accelerated, ChosenOnlyWhereAGpuDrawsIt) {
    for (const char* asked : {"", "software"}) {
        SCOPED_TRACE(asked);
        std::string error;
        auto w = Offscreen(asked, error);
        ASSERT_TRUE(w) << error;
        EXPECT_FALSE(w->painter().accelerated());
        EXPECT_NE(w->rendererNote().find("software"), std::string::npos) << w->rendererNote();
    }
}

// Forced onto this machine's software GL, the accelerated path draws the battle, the HUD and
// panels as the same picture as the software painter: edges and text may round differently.
// Mesa keeps allocations of its own until exit and SDL unloads it first; pinned, the leak
// report can name its libraries, which tests/lsan.supp suppresses.
void PinGlDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

TEST(Accelerated, SamePictureAsTheSoftwarePainter) {
    std::string error;
    auto w = Offscreen("accelerated", error);
    if (!w) GTEST_SKIP() << "no GL here: " << error;
    if (!w->painter().accelerated()) GTEST_SKIP() << w->rendererNote();
    PinGlDrivers();
    TestGame t;
    t.EnterPlay();
    t.StepSeconds(3);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"battle and HUD", [] {}},
        {"a dialog",
         [&] {
             auto* alert = t.game().manager().OpenView<AlertView>("AlertView");
             ASSERT_TRUE(alert);
             alert->ShowTxt("恭喜您挑战成功", Callback(), false);
         }},
        {"stacked panels", [&] { ASSERT_TRUE(t.game().manager().OpenView("SettingView")); }},
        {"a dialog that is its own dimming",
         [&] {
             auto& dialog = t.engine().CreateNode("SelfDimmingDialog", &t.engine().uiRoot());
             dialog.size = {720, 1280};
             dialog.AddComponent<engine::Canvas>().sortingOrder = 100000;
             auto& mask = dialog.AddComponent<engine::Image>();
             mask.color = {0, 0, 0, 176};
             mask.raycastTarget = true;
             auto& box = *dialog.CreateChild("frame");
             box.localPosition = {110, 500, 0};
             box.size = {500, 300};
             box.AddComponent<engine::Image>().sprite = "Textures/panel";
         }},
    };
    for (const auto& [name, open] : cases) {
        SCOPED_TRACE(name);
        open();
        t.Step();
        w->painter().Draw(t.engine());
        ASSERT_TRUE(w->painter().ReadBack()) << SDL_GetError();
        auto soft = MakePainter();
        soft->Draw(t.engine());
        const std::string shot = ShotDir() + "/" + Dashed(name);
        EXPECT_TRUE(w->painter().SavePng(shot + "-accelerated.png", error)) << error;
        EXPECT_TRUE(soft->SavePng(shot + "-software.png", error)) << error;
        ExpectSamePicture(w->painter().surface(), soft->surface());
    }
}

// A demon right behind the hero shows through him as its silhouette, as the software painter
// draws it: where the silhouette changes the software frame, the accelerated one changes alike.
TEST(Accelerated, CoveredMonsterShowsItsSilhouette) {
    std::string error;
    auto w = Offscreen("accelerated", error);
    if (!w) GTEST_SKIP() << "no GL here: " << error;
    if (!w->painter().accelerated()) GTEST_SKIP() << w->rendererNote();
    PinGlDrivers();
    TestGame t;
    OwnSceneOnly(t);
    shapescene::Hero(t.engine(), {0, 0, 0});
    engine::Node& demon = shapescene::Demon(t.engine(), {0, 0, 1.1f});
    shapescene::MainCamera(t.engine(), {0, 0, 0});
    auto plain = MakePainter();
    plain->Draw(t.engine());
    demon.AddComponent<engine::Silhouette>();
    auto soft = MakePainter();
    soft->Draw(t.engine());
    w->painter().Draw(t.engine());
    ASSERT_TRUE(w->painter().ReadBack()) << SDL_GetError();
    EXPECT_TRUE(w->painter().SavePng(ShotDir() + "/silhouette-accelerated.png", error)) << error;
    // The box the silhouette changes in the software frame.
    SDL_Rect box{720, 1280, 0, 0};
    int x1 = 0, y1 = 0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x)
            if (PixelAt(plain->surface(), x, y) != PixelAt(soft->surface(), x, y)) {
                box.x = std::min(box.x, x), box.y = std::min(box.y, y);
                x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    box.w = x1 - box.x;
    box.h = y1 - box.y;
    ASSERT_GT(box.w * box.h, 400);
    const Apart shown = Compare(plain->surface(), soft->surface(), box);
    const Apart gpu = Compare(soft->surface(), w->painter().surface(), box);
    const Apart lost = Compare(plain->surface(), w->painter().surface(), box);
    EXPECT_LT(gpu.far, shown.far / 10) << "the silhouette differs from the software one";
    EXPECT_GT(lost.far, shown.far * 9 / 10) << "the silhouette is missing";
    ExpectSamePicture(soft->surface(), w->painter().surface());
}

// Edge energy of a grey-level crop: the sum of squared steps to the right and downwards. A
// picture stretched to twice its size spreads each step over two pixels and has about half.
double EdgeEnergy(const std::vector<Uint32>& px, int stride, SDL_Rect r) {
    auto grey = [&](int x, int y) {
        const Uint32 p = px[static_cast<std::size_t>(y) * stride + x];
        return ((p >> 16 & 255) * 3 + (p >> 8 & 255) * 6 + (p & 255)) / 10.0;
    };
    double e = 0;
    for (int y = r.y; y + 1 < r.y + r.h; ++y)
        for (int x = r.x; x + 1 < r.x + r.w; ++x) {
            const double g = grey(x, y);
            e += (grey(x + 1, y) - g) * (grey(x + 1, y) - g) +
                 (grey(x, y + 1) - g) * (grey(x, y + 1) - g);
        }
    return e;
}

// A window twice 720×1280 in pixels (a dense display) draws its frame at that size: text is
// sharper than the 720×1280 frame stretched to it, and screenshots stay 720×1280 and show the
// same picture as the frame drawn at 720×1280.
TEST(Accelerated, DenseDisplayDrawsAtItsPixelSize) {
    std::string error;
    auto w = Offscreen("accelerated", error, 1440, 2560);
    if (!w) GTEST_SKIP() << "no GL here: " << error;
    if (!w->painter().accelerated()) GTEST_SKIP() << w->rendererNote();
    PinGlDrivers();
    TestGame t;
    t.EnterPlay();
    t.StepSeconds(3);
    auto* alert = t.game().manager().OpenView<AlertView>("AlertView");
    ASSERT_TRUE(alert);
    alert->ShowTxt("恭喜您挑战成功，获得灵石与经验", Callback(), false);
    t.Step();
    auto& painter = w->painter();
    // The window's frame follows the output's pixel size.
    w->Draw(t.engine());
    ASSERT_EQ(painter.shownSize().x, 1440);
    ASSERT_EQ(painter.shownSize().y, 2560);
    EXPECT_FLOAT_EQ(painter.density(), 2.f);
    std::vector<Uint32> dense;
    ASSERT_TRUE(painter.ReadBackShown(dense)) << SDL_GetError();
    const std::string shot = ShotDir() + "/dense-screenshot.png";
    ASSERT_TRUE(w->SaveScreenshot(t.engine(), shot, error)) << error;
    SDL_Surface* saved = IMG_Load(shot.c_str());
    ASSERT_TRUE(saved) << IMG_GetError();
    EXPECT_EQ(saved->w, 720);
    EXPECT_EQ(saved->h, 1280);
    SDL_FreeSurface(saved);
    auto screenshot = MakePainter();  // a copy of it
    SDL_BlitSurface(painter.surface(), nullptr, screenshot->surface(), nullptr);
    // Read back, the dense frame is filtered down to 720×1280.
    ASSERT_TRUE(painter.ReadBack()) << SDL_GetError();
    auto filtered = MakePainter();
    SDL_BlitSurface(painter.surface(), nullptr, filtered->surface(), nullptr);

    painter.SetShownSize(720, 1280);
    painter.Draw(t.engine());
    ASSERT_TRUE(painter.ReadBack()) << SDL_GetError();
    EXPECT_EQ(Compare(screenshot->surface(), painter.surface()).far, 0);
    // Filtered down, edges and text are smoothed, the rest is the same.
    EXPECT_LT(Compare(filtered->surface(), painter.surface()).total / (720 * 1280.0), 3.0);
    // The 720×1280 frame stretched to 1440×2560 as the window would show it.
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 1440, 2560, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(big);
    ASSERT_EQ(SDL_SoftStretchLinear(painter.surface(), nullptr, big, nullptr), 0) << SDL_GetError();
    std::vector<Uint32> stretched(1440 * 2560);
    for (int y = 0; y < 2560; ++y)
        std::memcpy(&stretched[static_cast<std::size_t>(y) * 1440],
                    static_cast<Uint8*>(big->pixels) + y * big->pitch, 1440 * 4);
    SDL_FreeSurface(big);
    engine::Node* text = t.Widget("AlertView", "tipsTxt");
    ASSERT_TRUE(text);
    const engine::Rect r = text->ScreenRect();
    const SDL_Rect crop{int(r.x) * 2, int(r.y) * 2, int(r.w) * 2, int(r.h) * 2};
    const double sharp = EdgeEnergy(dense, 1440, crop), soft = EdgeEnergy(stretched, 1440, crop);
    EXPECT_GT(soft, 0) << "no text in the crop";
    EXPECT_GT(sharp, 1.5 * soft) << "text at the output's size is no sharper";
}

}  // namespace
