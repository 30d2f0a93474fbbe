#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "engine/sdl/FirstFrame.h"
#include "engine/sdl/Painter.h"
#include "engine/sdl/Window.h"
#include "tests/support/ShapeScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using engine::sdl::WindowBackend;

// A window on SDL's offscreen video driver: no display needed.
std::unique_ptr<WindowBackend> OffscreenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    auto w = WindowBackend::Open({}, error);
    EXPECT_TRUE(w) << error;
    return w;
}

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event Key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    e.key.repeat = repeat;
    return e;
}

TEST(SdlWindow, PointerClicksTheTopPanelAndMinimisingPauses) {
    TestGame t;
    auto window = OffscreenWindow();
    ASSERT_TRUE(window);
    t.EnterPlay();
    t.game().manager().OpenView("DescView");
    t.Step();
    engine::Node* closeBtn = t.Widget("DescView", "closeBtn");
    ASSERT_TRUE(closeBtn);
    const engine::Rect r = closeBtn->ScreenRect();
    const int x = static_cast<int>(r.x + r.w / 2), y = static_cast<int>(r.y + r.h / 2);
    auto& e = t.engine();
    // Pressing shows the pressed state; a press on the backdrop does nothing.
    window->Handle(e, Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    window->Handle(e, Mouse(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_TRUE(t.game().manager().FindView("DescView"));
    window->Handle(e, Mouse(SDL_MOUSEBUTTONDOWN, x, y));
    EXPECT_TRUE(closeBtn->GetComponent<engine::Button>()->pressed);
    window->Draw(e);
    window->Handle(e, Mouse(SDL_MOUSEBUTTONUP, x, y));
    t.Step();
    EXPECT_FALSE(t.game().manager().FindView("DescView"));

    window->Handle(e, Window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(e.paused());
    EXPECT_TRUE(window->minimized());
    window->Handle(e, Window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(e.paused());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(window->Handle(e, quit));
}

// Keys reach the game by the names of their scancodes, once a press; the wheel scrolls the list
// under the pointer a row a notch.
TEST(SdlWindow, KeysByScancodeAndTheWheelReachTheGame) {
    TestGame t;
    auto window = OffscreenWindow();
    ASSERT_TRUE(window);
    auto& e = t.engine();
    EXPECT_STREQ(SDL_GetWindowTitle(window->window()), "除妖挂机");
    std::vector<std::string> keys;
    e.onKey = [&](const std::string& k) { keys.push_back(k); };
    window->Handle(e, Key(SDLK_ESCAPE));
    window->Handle(e, Key(SDLK_2));
    window->Handle(e, Key(SDLK_2, true));  // held: no second press
    window->Handle(e, Key(SDLK_KP_ENTER));
    EXPECT_EQ(keys, (std::vector<std::string>{"Escape", "2", "Keypad Enter"}));

    engine::Node& panel = e.CreateNode("Panel", &e.uiRoot());
    panel.size = {720, 1280};
    panel.AddComponent<engine::Canvas>();
    engine::Node& list = *panel.CreateChild("list");
    list.localPosition = {100, 300, 0};
    list.size = {500, 600};
    int rows = 0;
    list.AddComponent<engine::DragArea>().onScroll = [&](int n) { rows += n; };
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1;
    window->Handle(e, wheel);
    EXPECT_EQ(rows, 1) << "a notch towards the player shows the next row";
    wheel.wheel.preciseY = 0.5f;  // a touchpad's half notch, twice
    window->Handle(e, wheel);
    EXPECT_EQ(rows, 1);
    window->Handle(e, wheel);
    EXPECT_EQ(rows, 0);
}

TEST(SdlWindow, TypingEditingAndSubmittingAnInputField) {
    TestGame t;
    auto window = OffscreenWindow();
    ASSERT_TRUE(window);
    auto& e = t.engine();
    engine::Node& panel = e.CreateNode("Panel", &e.uiRoot());
    panel.size = {720, 1280};
    panel.AddComponent<engine::Canvas>();
    engine::Node& field = *panel.CreateChild("code");
    field.localPosition = {100, 100, 0};
    field.size = {400, 80};
    auto& in = field.AddComponent<engine::InputField>();
    std::string submitted;
    in.onEndEdit = [&](const std::string& s) { submitted = s; };

    window->Handle(e, Mouse(SDL_MOUSEBUTTONDOWN, 200, 140));
    window->Handle(e, Mouse(SDL_MOUSEBUTTONUP, 200, 140));
    ASSERT_TRUE(in.focused);
    window->PollEvents(e);  // starts text input for the field
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    SDL_strlcpy(edit.edit.text, "li", sizeof edit.edit.text);
    window->Handle(e, edit);
    window->Handle(e, Key(SDLK_BACKSPACE));  // belongs to the IME while it composes
    EXPECT_EQ(in.text, "");
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "礼包", sizeof text.text.text);
    window->Handle(e, text);
    window->Handle(e, Key(SDLK_BACKSPACE));
    EXPECT_EQ(in.text, "礼");
    window->Draw(e);
    window->Handle(e, Key(SDLK_RETURN));
    EXPECT_EQ(submitted, "礼");
    window->PollEvents(e);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// The painter made ahead on a thread (while the save is checked) is the one the window draws
// with, and its frame is the one a painter made as the window opens draws.
TEST(SdlWindow, PainterMadeAheadDrawsTheSameFrame) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const TempDir tmp("ahead");
    auto shot = [&](bool ahead, const std::string& name) {
        TestGame t;
        shapescene::Battle(t.engine());
        t.Step();
        engine::sdl::Settings settings;
        settings.renderer = "software";
        if (ahead) engine::sdl::PrepareWindow(settings);
        std::string error;
        auto w = WindowBackend::Open(settings, error);
        EXPECT_TRUE(w) << error;
        if (!w) return std::string();
        w->Draw(t.engine());
        w->Draw(t.engine());
        const std::string path = tmp / name;
        EXPECT_TRUE(w->SaveScreenshot(t.engine(), path, error)) << error;
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const std::string made = shot(false, "made.png");
    const std::string ahead = shot(true, "ahead.png");
    ASSERT_FALSE(made.empty());
    EXPECT_TRUE(made == ahead) << "the frames differ";
}

// The pictures the first frame drew are listed beside the save; the next start decodes them
// on a thread of its own, its painter reads none of them itself, and the frame is the same.
TEST(SdlWindow, FirstFramePicturesAreDecodedAheadAtTheNextStart) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const TempDir tmp("firstframe");
    engine::sdl::Settings settings;
    settings.renderer = "software";
    settings.firstFrameFile = tmp / "first-frame.txt";
    auto start = [&](const std::string& name, int& read) {
        TestGame t;
        shapescene::Battle(t.engine());
        auto& panel = t.engine().CreateNode("card", &t.engine().uiRoot());
        panel.size = {720, 1280};
        panel.AddComponent<engine::Canvas>();
        auto& frame = *panel.CreateChild("frame");
        frame.localPosition = {110, 400, 0};
        frame.size = {500, 300};
        frame.AddComponent<engine::Image>().sprite = "Textures/panel";
        t.Step();
        engine::sdl::PrepareWindow(settings);
        std::string error;
        auto w = WindowBackend::Open(settings, error);
        EXPECT_TRUE(w) << error;
        if (!w) return std::string();
        w->Draw(t.engine());
        read = w->painter().picturesRead();
        const std::string path = tmp / name;
        EXPECT_TRUE(w->SaveScreenshot(t.engine(), path, error)) << error;
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    int readFirst = -1, readNext = -1;
    const std::string first = start("first.png", readFirst);
    const std::vector<std::string> listed =
        engine::sdl::ReadFirstFramePictures(settings.firstFrameFile);
    EXPECT_EQ(readFirst, static_cast<int>(listed.size()));
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Textures/panel"), listed.end());
    const auto writtenFirst = std::filesystem::last_write_time(settings.firstFrameFile);
    struct stat before {};
    ASSERT_EQ(::stat(settings.firstFrameFile.c_str(), &before), 0);
    const std::string next = start("next.png", readNext);
    EXPECT_EQ(readNext, 0);
    // The same pictures: the file is left as it was, not written again at every start.
    struct stat after {};
    ASSERT_EQ(::stat(settings.firstFrameFile.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(std::filesystem::last_write_time(settings.firstFrameFile), writtenFirst);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == next) << "the frames differ";
}

TEST(SdlWindow, ScreenshotIsTheFrameShown) {
    TestGame t;
    auto window = OffscreenWindow();
    ASSERT_TRUE(window);
    shapescene::Battle(t.engine());
    t.Step();
    window->Draw(t.engine());
    const TempDir tmp("window");
    const std::string path = tmp / "window-shot.png";
    std::string error;
    ASSERT_TRUE(window->SaveScreenshot(t.engine(), path, error)) << error;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    unsigned char head[24];
    ASSERT_EQ(std::fread(head, 1, 24, f), 24u);
    std::fclose(f);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 720);
    EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 1280);
}

}  // namespace

#include <filesystem>

#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

namespace {

// Without a reachable display the game says so in one line and stops; a driver named in
// SDL_VIDEODRIVER is still used.
TEST(SdlWindow, NoDisplayIsOneLineAndExitTwoUnlessADriverIsNamed) {
    const TempDir dir("nodisplay");
    const std::string data = dir / "data";
    // SDL's refused X connection leaves a few bytes inside libdbus: suppressed by name, also
    // when this binary runs outside ctest.
    const std::string leaks =
        "LSAN_OPTIONS=suppressions=" IDLERPG_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0 ";
    struct Case {
        const char* env;
        int code;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", 2},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:919", 2},  // no server there
        {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        const GameRun r =
            RunGame("--simulate 0.05 --data-dir " + data, std::string(c.env) + " " + leaks);
        EXPECT_EQ(r.code, c.code) << r.out;
        if (c.code != 2) continue;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find("no display found"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
    }
}

// A window opens larger on a dense display: by the desktop's own scale when it says one, else
// by the display's DPI, rounded to quarters; a rough or low DPI leaves it at one.
TEST(WindowScale, FollowsTheDesktopsScaleOrTheDisplaysDensity) {
    struct Case {
        const char* gdkScale;
        float dpi;
        float scale;
    };
    const Case cases[] = {
        {nullptr, 96, 1},  {nullptr, 0, 1},   {nullptr, 130, 1},  {nullptr, 144, 1.5f},
        {nullptr, 192, 2}, {nullptr, 200, 2}, {nullptr, 1000, 4}, {"2", 96, 2},
        {"1", 192, 1},     {"", 192, 2},      {"two", 192, 2},    {"9", 96, 4},
        {"0", 96, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gdkScale ? c.gdkScale : "unset") + " " + std::to_string(c.dpi));
        EXPECT_FLOAT_EQ(engine::sdl::DesktopScale(c.gdkScale, c.dpi), c.scale);
    }
}

// On a window twice 720×1280 the software frame shows each of its pixels as a 2×2 block, also
// after frames that painted only part of it afresh.
TEST(WindowScale, SoftwareFrameOnTwiceItsSizeRepeatsEachPixel) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::sdl::Settings settings;
    settings.renderer = "software";
    settings.geometry = {true, 0, 0, 1440, 2560, false};
    std::string error;
    auto w = WindowBackend::Open(settings, error);
    ASSERT_TRUE(w) << error;
    TestGame t;
    t.EnterPlay();
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        t.StepSeconds(0.5f);
        w->Draw(t.engine());
        SDL_Surface* screen = SDL_GetWindowSurface(w->window());
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->w, 1440);
        SDL_Surface* f = w->painter().surface();
        auto at = [](SDL_Surface* s, int x, int y) {
            return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] &
                   0xFFFFFF;
        };
        int wrong = 0;
        for (int y = 0; y < 1280; y += 3)
            for (int x = 0; x < 720; x += 3)
                for (int j = 0; j < 4; ++j)
                    wrong += at(screen, 2 * x + j % 2, 2 * y + j / 2) != at(f, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// At one to one the frame is drawn into the window's own pixels; resized to twice that and
// back, what the window shows is each time the frame a fresh painter draws.
TEST(WindowScale, WindowShowsTheFrameAsItsSizeChanges) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::sdl::Settings settings;
    settings.renderer = "software";
    settings.geometry = {true, 0, 0, 720, 1280, false};
    std::string error;
    auto w = WindowBackend::Open(settings, error);
    ASSERT_TRUE(w) << error;
    TestGame t;
    t.EnterPlay();
    auto pixel = [](SDL_Surface* s, int x, int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] &
               0xFFFFFF;
    };
    for (const int k : {1, 2, 1}) {
        SCOPED_TRACE(k);
        SDL_SetWindowSize(w->window(), 720 * k, 1280 * k);
        SDL_PumpEvents();
        for (int frame = 0; frame < 4; ++frame) {
            t.StepSeconds(0.25f);
            w->Draw(t.engine());
        }
        auto fresh = engine::sdl::Painter::Create({}, error);
        ASSERT_TRUE(fresh) << error;
        fresh->Draw(t.engine());
        SDL_Surface* screen = SDL_GetWindowSurface(w->window());
        ASSERT_TRUE(screen);
        ASSERT_EQ(screen->w, 720 * k);
        int wrong = 0;
        for (int y = 0; y < 1280; y += 2)
            for (int x = 0; x < 720; x += 2)
                wrong += pixel(screen, k * x, k * y) != pixel(fresh->surface(), x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// Under an X server with a desktop scale of two, a first start opens the window at twice
// 720×1280 (the screen has room for it), and the settings file keeps that size.
TEST(WindowScale, FirstWindowOnAScaledDesktopOpensAtItsScale) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const TempDir tmp("xscale");
    std::filesystem::create_directories(tmp / "cfg");
    std::ofstream(tmp / "input.txt") << "from startup\n0.5 key F12\n";
    const std::string cmd =
        "cd " + tmp.str() + " && XDG_CONFIG_HOME=" + (tmp / "cfg") +
        " GDK_SCALE=2 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 env -u SDL_VIDEODRIVER "
        "xvfb-run -a -s '-screen 0 1600x2800x24' " IDLERPG_BINARY " --data-dir " +
        (tmp / "data") + " --replay input.txt >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(tmp / "cfg/idlerpg/settings.json");
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object() && j.contains("window"));
    EXPECT_EQ(j["window"].value("width", 0), 1440);
    EXPECT_EQ(j["window"].value("height", 0), 2560);
}

}  // namespace
