/*
 * Measures what the game costs as a windowed program: start-up time, CPU while shown or minimised,
 * and CPU beside a bare SDL program. Start-up is timed from outside by spawning whole processes,
 * while the CPU benchmarks run the real window loop inside this process and read its CPU clock.
 * Child processes have their own clock, so the bare program's use never mixes with the game's.
 * Results are reported as counters, since the framework's own time covers whole runs with their
 * waits.
 */
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/Compose.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/sdl/Sdl.h"

// POSIX leaves this declaration to the program; it hands the children this process's environment,
// including any video driver set below.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Without a display, both programs use SDL's offscreen video driver.
void UseOffscreenWithoutDisplay() {
    // The final 0 keeps an SDL_VIDEODRIVER the user has already set. This has to run before SDL
    // starts or a child is spawned, as both read the environment.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

// The companion programs are looked up beside the running benchmark binary, so the working
// directory doesn't matter.
fs::path BinDir() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

// Wall seconds of one whole run of a program.
double TimeRun(std::vector<std::string> args) {
    // The pointers refer into args, which is this function's own copy and outlives the spawn; the
    // list must end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Applied in the child only: its stdout and stderr are discarded while the benchmark's stay as
    // they are.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&quiet);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // If the spawn fails, status is still -1, whose low seven bits are all set, so WIFEXITED is
    // false. That case, a death by signal and a non-zero exit all return -1, which callers can
    // tell from a real time.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// Needs at least one sample. Ten samples give sorted index 5, the upper of the two middle ones.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Start to the first presented frame, as whole processes: the game running one frame against
// a bare SDL2 program that opens a window, loads the same font and presents one frame.
void BM_StartToFirstFrame(benchmark::State& state) {
    UseOffscreenWithoutDisplay();
    const fs::path bin = BinDir();
    // The process id keeps the save directories of concurrent runs apart.
    const fs::path data =
        fs::temp_directory_path() / ("idlerpg-bench-start-" + std::to_string(getpid()));
    const std::vector<std::string> game{(bin / "idlerpg").string(), "--simulate", "0.0167",
                                        "--data-dir", data.string()};
    const std::vector<std::string> bare{(bin / "idlerpg-bare-window").string()};
    if (TimeRun(game) < 0 || TimeRun(bare) < 0) {  // also warms the file cache
        state.SkipWithError("cannot open a window (set DISPLAY or use SDL's offscreen driver)");
        return;
    }
    std::vector<double> g, b;
    for (auto _ : state) {
        // The two programs alternate, so a slow drift in machine load falls on both medians alike.
        for (int i = 0; i < 10; ++i) {
            g.push_back(TimeRun(game));
            b.push_back(TimeRun(bare));
        }
    }
    fs::remove_all(data);
    state.counters["game_ms"] = Median(g) * 1000;
    state.counters["bare_ms"] = Median(b) * 1000;
    state.counters["ratio"] = Median(g) / Median(b);
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Counts CPU time of all threads in this process; time spent asleep adds nothing.
double ProcessCpu() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// CPU used by the window's loop while shown against while minimised, over the same time.
void BM_BackgroundCpu(benchmark::State& state) {
    UseOffscreenWithoutDisplay();
    GameConfig config;
    config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
    engine::EngineServices services = engine::EngineServices::Null();
    engine::sdl::Settings settings;
    settings.frameCap = config.frameCap;
    std::string error;
    // The window is installed into services before they are moved into the game.
    if (!engine::sdl::InstallWindow(services, settings, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Game game(std::move(services), config);
    game.Boot(ComposeGame);
    constexpr double kPhase = 2.0;
    double shown = 0, hidden = 0;
    int framesShown = 0, framesHidden = 0, frames = 0;
    for (auto _ : state) {
        // RunLoop holds the calling thread until it ends, so a second thread does the timing and
        // posts the window events.
        std::thread driver([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // past the first frames
            const double c0 = ProcessCpu();
            const int f0 = frames;
            std::this_thread::sleep_for(std::chrono::duration<double>(kPhase));
            const double c1 = ProcessCpu();
            framesShown = frames - f0;
            PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            // Gives the loop time to take in the minimise event, so the hidden phase starts
            // without the switch itself.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const double c2 = ProcessCpu();
            const int f2 = frames;
            std::this_thread::sleep_for(std::chrono::duration<double>(kPhase));
            const double c3 = ProcessCpu();
            framesHidden = frames - f2;
            shown = c1 - c0;
            hidden = c3 - c2;
            PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            // Ends RunLoop, so that the join after it can complete.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        engine::sdl::RunLoop(
            game.engine(),
            [&](float dt) {
                ++frames;
                return game.Frame(dt);
            },
            settings);
        driver.join();
    }
    // Percent of one core: 0.5 s of CPU in the 2 s phase is 25. Several busy threads could exceed
    // 100.
    state.counters["shown_cpu_pct"] = shown / kPhase * 100;
    state.counters["background_cpu_pct"] = hidden / kPhase * 100;
    state.counters["ratio"] = shown > 0 ? hidden / shown : 0;
    state.counters["frames_shown"] = framesShown;
    state.counters["frames_background"] = framesHidden;
}
BENCHMARK(BM_BackgroundCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opens up to n panels over the battle, each over the last, as their HUD buttons would.
int OpenStack(Game& game, int n) {
    static const char* const kPanels[] = {
        "RoleView", "BagView",     "EquipView", "LotteryView",  "ActivityView", "TargetView",
        "BuffView", "SettingView", "GiftView",  "MoreGameView", "PetEggView",   "PetView",
        "DescView", "DeleteView",  "CheatView", "AlertView"};
    int opened = 0;
    for (const char* name : kPanels) {
        // Only panels that did open count towards n, so a name that yields none is passed over.
        // The list has 16 names, so asking for 16 may return fewer, and the caller reports the
        // returned number.
        if (opened == n) break;
        if (game.manager().OpenView(name)) ++opened;
        game.Frame(1.0f / 60);
    }
    return opened;
}

// CPU of the game shown in play at 60 frames a second (with the first argument's number of
// panels open; the second 1: the accelerated renderer forced, else the software painter)
// against the bare program presenting a 720×1280 frame the same way at the same rate
// with the same video driver, over the same time, side by side.
// IDLERPG_SHOWN_SECONDS sets the time (default 20 s).
void BM_ShownCpu(benchmark::State& state) {
    UseOffscreenWithoutDisplay();
    const char* env = std::getenv("IDLERPG_SHOWN_SECONDS");
    const double seconds = env ? std::atof(env) : 20;
    GameConfig config;
    config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
    engine::EngineServices services = engine::EngineServices::Null();
    engine::sdl::Settings settings;
    settings.frameCap = 60;
    const bool accelerated = state.range(1) == 1;
    // The same string is later passed to the bare program, so both sides present through the same
    // kind of renderer.
    settings.renderer = accelerated ? "accelerated" : "software";
    std::string error;
    if (!engine::sdl::InstallWindow(services, settings, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Game game(std::move(services), config);
    game.Boot(ComposeGame);
    game.Frame(1.0f / 60);
    game.manager().CloseView("CreateView");
    game.engine().prefs().SetInt("story", 1);  // straight into play
    game.manager().EnterGame();
    // One simulated second of play passes before any panel is opened.
    for (int i = 0; i < 60; ++i) game.Frame(1.0f / 60);
    const int panels = OpenStack(game, static_cast<int>(state.range(0)));
    const std::string bareTime = std::to_string(seconds);
    std::vector<std::string> bare{(BinDir() / "idlerpg-bare-present").string(), bareTime, "60",
                                  settings.renderer};
    double gameCpu = 0, bareCpu = 0;
    int frames = 0;
    // The bare program reports its own loop's CPU: its start-up is left out, as the game's is.
    const fs::path bareOut =
        fs::temp_directory_path() / ("idlerpg-bench-bare-" + std::to_string(getpid()));
    for (auto _ : state) {
        std::vector<char*> argv;
        for (auto& a : bare) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // The child's stdout goes to a file that is parsed once it has exited.
        posix_spawn_file_actions_addopen(&quiet, 1, bareOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        pid_t pid = 0;
        const bool spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&quiet);
        // Read after the spawn, so the cost of starting the child is not charged to the game.
        const double c0 = ProcessCpu();
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(seconds));
        engine::sdl::RunLoop(
            game.engine(),
            [&](float dt) {
                ++frames;
                // The first frame to finish past the deadline returns false, which stops the loop.
                return game.Frame(dt) && std::chrono::steady_clock::now() < end;
            },
            settings);
        gameCpu = ProcessCpu() - c0;
        int status = 0;
        // Waits for the bare program to finish; its output is read only after a clean exit, so
        // otherwise bareCpu stays 0.
        if (spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            std::ifstream in(bareOut);
            // Skips word by word to the label, then reads the number after it: "frames 1200
            // loop_cpu_seconds 0.84" gives 0.84.
            for (std::string word; in >> word;)
                if (word == "loop_cpu_seconds") in >> bareCpu;
        }
    }
    fs::remove(bareOut);
    // Zero means no usable figure came back; stopping here also keeps the ratio from dividing by
    // it.
    if (bareCpu <= 0) {
        state.SkipWithError("the bare program did not run");
        return;
    }
    state.counters["panels"] = panels;
    state.counters["game_cpu_pct"] = gameCpu / seconds * 100;
    state.counters["bare_cpu_pct"] = bareCpu / seconds * 100;
    state.counters["ratio"] = gameCpu / bareCpu;
    state.counters["fps"] = frames / seconds;
}
// Three panel counts by two renderers make six runs, at the default 20 s each about two minutes in
// all.
BENCHMARK(BM_ShownCpu)
    ->ArgsProduct({{0, 1, 16}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
