#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/AlertView.h"
#include "core/GameManager.h"
#include "engine/sdl/Window.h"
#include "tests/support/Screens.h"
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

std::unique_ptr<WindowBackend> Offscreen(const std::string& renderer, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::sdl::Settings settings;
    settings.renderer = renderer;
    return WindowBackend::Open(settings, error);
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
        long far = 0, total = 0;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) {
                const Uint32 p = PixelAt(w->painter().surface(), x, y);
                const Uint32 q = PixelAt(soft->surface(), x, y);
                int most = 0;
                for (int s = 0; s < 24; s += 8)
                    most = std::max(most, std::abs(int(p >> s & 255) - int(q >> s & 255)));
                total += most;
                far += most > 8;
            }
        EXPECT_LT(far, 720 * 1280 / 100) << "pixels far apart";
        EXPECT_LT(total / (720 * 1280.0), 3.0) << "mean difference";
    }
}

}  // namespace
