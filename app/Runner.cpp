#include "app/Runner.h"
#include "app/AutoplayRun.h"
#include "app/Compose.h"

#include <sys/resource.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "app/Config.h"
#include "app/OpenPanels.h"
#include "app/OutputFile.h"
#include "app/SaveCommands.h"
#include "app/ScriptedPlayer.h"
#include "battle/Actors.h"
#include "battle/FightModel.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "model/GameModel.h"
#include "sdk/StandInAdSdk.h"
#ifdef IDLERPG_HAVE_curl
#include "engine/curl/CurlHttp.h"
#endif
#ifdef IDLERPG_HAVE_sqlite
#include "app/SaveSession.h"
#endif
#ifdef IDLERPG_HAVE_sdl
#include "engine/sdl/Sdl.h"
#endif

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// How long a simulated run holds game time still for a request in flight.
constexpr double kHttpWaitSeconds = 3;

// Peak resident memory of the process so far, in MiB.
double PeakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void PrintSummary(Game& game, double seconds, std::FILE* out) {
    const auto& model = GameModel::Instance();
    std::fprintf(out,
                 "summary: %.0f s simulated, %lld kills, level %d, experience %d, coins %d, "
                 "chapter %d, fight power %.0f\n",
                 seconds, static_cast<long long>(game.Get<BattleStats>().kills), model.lev,
                 model.exp, model.coin, model.layer, FightModel::Instance().fight);
}

// Runs after every frame with the frame's play time (the save's backups).
using AfterFrame = std::function<void(double)>;

int Simulate(Game& game, double seconds, OpenPanels& panels, std::FILE* out,
             const AfterFrame& afterFrame, AutoplayRun* run, std::FILE* err) {
    using clock = std::chrono::steady_clock;
    const auto wallStart = clock::now();
    const auto frames = static_cast<long long>(std::llround(seconds * 60.0));
    long long nextReport = 3600;  // a progress line every simulated minute
    engine::HttpPacer pacer(kHttpWaitSeconds);
    ScriptedPlayer player;
    for (long long f = 1; f <= frames; ++f) {
        pacer.BeforeFrame(game.engine().http(), kFrame);
        if (!game.Frame(kFrame)) break;
        afterFrame(kFrame);
        player.Step(game);
        panels.Step(game);
        if (run) run->Frame(game, f, out);
        if (f == nextReport) {
            std::fprintf(out, "simulated %lld s of %.0f s\n", f / 60, seconds);
            if ((f == 3600 * 60 || f == 86400 * 60) && f < frames)
                std::fprintf(out, "peak memory after %lld s: %.1f MiB\n", f / 60, PeakMiB());
            std::fflush(out);
            nextReport += 3600;
        }
    }
    const double wall = std::chrono::duration<double>(clock::now() - wallStart).count();
    PrintSummary(game, seconds, out);
    std::fprintf(out, "peak memory after %.0f s: %.1f MiB\n", seconds, PeakMiB());
    std::fprintf(out, "done: %.1f s simulated in %.3f s wall (%.0fx real time), %s\n", seconds,
                 wall, wall > 0 ? seconds / wall : 0.0, ScriptedPlayer::Where(game));
    return run ? run->Finish(game, seconds, err) : 0;
}

#ifdef IDLERPG_HAVE_sdl
engine::sdl::Settings WindowSettings(const GameConfig& config) {
    engine::sdl::Settings s;
    s.fontPath = config.fontPath;
    s.fontFace = config.fontFace;
    s.assetsDir = config.assetsDir;
    s.frameCap = config.frameCap;
    return s;
}
#endif

// A PNG that ends in its IEND chunk, synced to disk: a full disk shows up as a short file or a
// failed sync, whatever the writer reported.
bool WholePng(const std::string& path, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return error = "cannot be read back", false;
    static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr unsigned char kEnd[12] = {0,   0,   0,    0,    'I',  'E',
                                               'N', 'D', 0xae, 0x42, 0x60, 0x82};
    unsigned char head[8] = {}, tail[12] = {};
    bool ok = std::fread(head, 1, 8, f) == 8 && std::memcmp(head, kSig, 8) == 0 &&
              std::fseek(f, -12, SEEK_END) == 0 && std::fread(tail, 1, 12, f) == 12 &&
              std::memcmp(tail, kEnd, 12) == 0;
    ok = ok && ::fsync(::fileno(f)) == 0;
    std::fclose(f);
    if (!ok) error = "the picture could not be written completely (disk full?)";
    return ok;
}

// The last frame as a PNG: the window's own, or drawn now by the software renderer, through
// the output-file helper (a temporary beside it, renamed once whole).
int WriteScreenshot(Game& game, const std::string& path, const std::string& dataDir,
                    std::FILE* err) {
    engine::Engine& engine = game.engine();
    std::string error;
    const bool ok = WriteOutputFile(
        path, dataDir,
        [&](const std::string& temp, std::string& why) {
            bool drawn = engine.backend().SaveScreenshot(engine, temp, why);
#ifdef IDLERPG_HAVE_sdl
            if (!drawn)
                drawn =
                    engine::sdl::RenderScreenshot(engine, WindowSettings(game.config()), temp, why);
#endif
            return drawn && WholePng(temp, why);
        },
        error);
    if (ok) return 0;
    std::fprintf(err, "idlerpg: screenshot %s\n", error.c_str());
    return 2;
}

}  // namespace

int RunGame(const Options& options, std::FILE* out, std::FILE* err) {
    if (const std::string bad = CheckOutputPaths(options); !bad.empty()) {
        std::fprintf(err, "idlerpg: %s\n", bad.c_str());
        return 2;
    }
    if (auto code = RunSaveCommand(options, out, err)) return *code;
    GameConfig config;
    std::string error;
    if (!LoadConfig(options.configPath, config, error)) {
        std::fprintf(err, "idlerpg: %s\n", error.c_str());
        return 2;
    }
    if (!options.servicesUrl.empty() && !ApplyServicesUrl(options.servicesUrl, config, error)) {
        std::fprintf(err, "idlerpg: %s\n", error.c_str());
        return 2;
    }
    // The stand-in platform SDK asks with its own dialogs in the window only.
    config.platformStandIn.interactive = !options.headless;
    config.ads.standIn.interactive = !options.headless;
    engine::EngineServices services = engine::EngineServices::Null();
    // Unseeded runs draw from the OS, or every install would get the same player number.
    services.seed = options.seed
                        ? *options.seed
                        : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    std::optional<AutoplayRun> run;
    if (AutoplayRun::Wanted(options)) run.emplace(options, services.seed);
#ifdef IDLERPG_HAVE_curl
    services.http = std::make_unique<engine::CurlHttp>();
#endif
#ifdef IDLERPG_HAVE_sqlite
    auto opened = engine::SqlitePrefs::Open(options.dataDir);
    if (!opened.prefs) {
        const std::string hint = opened.damaged ? RestoreHint(options.dataDir) : "";
        std::fprintf(err, "idlerpg: %s%s\n", opened.error.c_str(), hint.c_str());
        return 2;
    }
    engine::SqlitePrefs& store = *opened.prefs;
    services.prefs = std::move(opened.prefs);
#endif
#ifdef IDLERPG_HAVE_sdl
    engine::sdl::Settings window = WindowSettings(config);
    window.renderer = options.renderer;
    if (!options.headless && !engine::sdl::InstallWindow(services, window, error)) {
        std::fprintf(err, "idlerpg: %s\n", error.c_str());
        return 2;
    }
#else
    if (!options.headless) {
        std::fprintf(err, "idlerpg: this build has no window backend; run with --headless\n");
        return 2;
    }
#endif
    if (config.ads.standIn.noNetwork)
        services.platform = sdk::WithoutNetwork(std::move(services.platform));
    Game game(std::move(services), std::move(config));
    game.engine().log().SetEcho(err, false);
#ifdef IDLERPG_HAVE_sqlite
    SaveSession save(game, store, options.dataDir, options.simulateSeconds.has_value());
#endif
    game.Boot(ComposeGame);
    OpenPanels panels(options.openPanels);
    if (const std::string bad = panels.Check(game); !bad.empty()) {
        std::fprintf(err, "idlerpg: %s\n", bad.c_str());
        return 2;
    }
    AfterFrame afterFrame = [](double) {};
#ifdef IDLERPG_HAVE_sqlite
    afterFrame = [&save](double dt) { save.Frame(dt); };
#endif
    auto finish = [&](int code) {
        if (code == 0 && !options.screenshotPath.empty())
            code = WriteScreenshot(game, options.screenshotPath, options.dataDir, err);
#ifdef IDLERPG_HAVE_sqlite
        code = save.Finish(code, err);
#endif
        return code;
    };
    if (options.simulateSeconds)
        return finish(Simulate(game, *options.simulateSeconds, panels, out, afterFrame,
                               run ? &*run : nullptr, err));
#ifdef IDLERPG_HAVE_sdl
    if (!options.headless) {
        engine::sdl::RunLoop(
            game.engine(),
            [&](float dt) {
                const bool go = game.Frame(dt);
                panels.Step(game);
                afterFrame(dt);
                return go;
            },
            window);
        return finish(0);
    }
#endif
    // Headless without a time limit: real-time frames until something asks to quit.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (;;) {
        const auto now = clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!game.Frame(dt)) break;
        panels.Step(game);
        afterFrame(dt);
        std::this_thread::sleep_until(now + std::chrono::milliseconds(16));
    }
    return finish(0);
}
