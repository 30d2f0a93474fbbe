#include "app/Runner.h"
#include "app/AutoplayRun.h"
#include "app/Compose.h"

#include <sys/resource.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <thread>
#include <utility>

#include "app/Config.h"
#include "app/EmbeddedServices.h"
#include "app/Keyboard.h"
#include "app/OpenPanels.h"
#include "app/OutputFile.h"
#include "app/Replay.h"
#include "app/RunnerOutput.h"
#include "app/SaveCommands.h"
#include "app/ScriptedPlayer.h"
#include "app/Settings.h"
#include "battle/Actors.h"
#include "battle/FightModel.h"
#include "core/Accessibility.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/ModelLoader.h"
#include "engine/Notifier.h"
#include "engine/Resources.h"
#include "model/GameModel.h"
#include "services/DesktopNotices.h"
#ifdef IDLERPG_HAVE_dbus
#include "engine/dbus/DbusNotifier.h"
#endif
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

std::string SummaryLine(Game& game, double seconds) {
    const auto& model = GameModel::Instance();
    char line[256];
    std::snprintf(line, sizeof line,
                  "summary: %.0f s simulated, %lld kills, level %d, experience %d, coins %d, "
                  "chapter %d, fight power %.0f",
                  seconds, static_cast<long long>(game.Get<BattleStats>().kills), model.lev,
                  model.exp, model.coin, model.layer, FightModel::Instance().fight);
    return line;
}

std::string PeakLine(double seconds) {
    char line[96];
    std::snprintf(line, sizeof line, "peak memory after %.0f s: %.1f MiB", seconds, PeakMiB());
    return line;
}

bool InPlay(Game& game) {
    return game.manager().FindView("MainUI") != nullptr;
}

// Runs after every frame with the frame's play time (the save's backups).
using AfterFrame = std::function<void(double)>;

// A headless run this long that is still not in play is stuck (the services never answered),
// not merely short.
constexpr double kPlayWithinSeconds = 10;

int Simulate(Game& game, const Options& options, OpenPanels& panels, RunnerOutput& out,
             const AfterFrame& afterFrame, AutoplayRun* run, std::FILE* err) {
    using clock = std::chrono::steady_clock;
    const double seconds = *options.simulateSeconds;
    const auto wallStart = clock::now();
    const auto frames = static_cast<long long>(std::llround(seconds * 60.0));
    engine::HttpPacer pacer(kHttpWaitSeconds);
    // An autoplay's report is the same for the same seed, however loaded the machine.
    pacer.SetReproducible(run != nullptr);
    ScriptedPlayer player;
    bool reached = false;
    const auto& model = GameModel::Instance();
    for (long long f = 1; f <= frames; ++f) {
        pacer.BeforeFrame(game.engine().http(), kFrame);
        if (!game.Frame(kFrame)) break;
        afterFrame(kFrame);
        player.Step(game);
        panels.Step(game);
        if (run) run->Frame(game, f, out);
        if (f % 60 != 0 && f != frames) continue;
        reached = reached || InPlay(game);
        const double wall = std::chrono::duration<double>(clock::now() - wallStart).count();
        out.Step({static_cast<double>(f) / 60, seconds, wall, model.layer, model.lev});
        if ((f == 3600 * 60 || f == 86400 * 60) && f < frames) out.Line(PeakLine(f / 60.0));
    }
    const double wall = std::chrono::duration<double>(clock::now() - wallStart).count();
    out.Summary(SummaryLine(game, seconds));
    out.Summary(PeakLine(seconds));
    char done[160];
    std::snprintf(done, sizeof done, "done: %.1f s simulated in %.3f s wall (%.0fx real time), %s",
                  seconds, wall, wall > 0 ? seconds / wall : 0.0, ScriptedPlayer::Where(game));
    out.Summary(done);
    out.Finish();
    const int code = run ? run->Finish(game, seconds, err) : 0;
    if (reached || !options.headless || seconds < kPlayWithinSeconds) return code;
    const std::string why = out.lastError().empty() ? "" : "; the last error: " + out.lastError();
    std::fprintf(err, "idlerpg: never got into play in %.0f s simulated, still %s%s\n", seconds,
                 ScriptedPlayer::Where(game), why.c_str());
    return 3;
}

#ifdef IDLERPG_HAVE_sdl
engine::sdl::Settings WindowSettings(const GameConfig& config, const PlayerSettings& player = {}) {
    engine::sdl::Settings s;
    s.fontPath = config.fontPath;
    s.fontFace = config.fontFace;
    s.assetsDir = config.assetsDir;
    s.frameCap = config.frameCap;
    // The player's choice of 30 for battery lowers the cap, never raises it.
    if (player.frameRate == 30) s.frameCap = s.frameCap > 0 ? std::min(s.frameCap, 30) : 30;
    const WindowPlace& w = player.window;
    s.geometry = {w.known, w.x, w.y, w.width, w.height, w.maximized};
    return s;
}

// The window's place goes into the settings file when the game ends.
void KeepGeometry(engine::Engine& engine, SettingsFile& file, PlayerSettings player,
                  std::FILE* err) {
    const engine::sdl::WindowGeometry g = engine::sdl::CurrentGeometry(engine);
    if (!g.known) return;
    player.window = {true, g.x, g.y, g.width, g.height, g.maximized};
    std::string error;
    if (!file.Save(player, error)) std::fprintf(err, "idlerpg: settings %s\n", error.c_str());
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
bool WriteScreenshot(Game& game, const std::string& path, const std::string& dataDir,
                     std::string& error) {
    engine::Engine& engine = game.engine();
    return WriteOutputFile(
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
}

// The replay's clock and the recorder's: whole frames of 1/60 s, in the window too.
int ReplayOrRecord(Game& game, ReplayPlayer* replay, InputRecorder* recorder,
                   const Options& options, OpenPanels& panels, const AfterFrame& afterFrame,
                   std::FILE* err) {
    engine::HttpPacer pacer(kHttpWaitSeconds);
    ScriptedPlayer player;
    const auto shot = [&game, &options](const std::string& path, std::string& why) {
        return WriteScreenshot(game, path, options.dataDir, why);
    };
    if (recorder)
        game.engine().onInput = [recorder](const engine::InputEvent& e) { recorder->See(e); };
    for (long long f = 1;; ++f) {
        if (replay) pacer.BeforeFrame(game.engine().http(), kFrame);
        if (!game.Frame(kFrame)) break;
        afterFrame(kFrame);
        panels.Step(game);
        const double now = static_cast<double>(f) / 60;
        if (recorder) recorder->SetTime(now);
        if (!replay) continue;
        if (!replay->started()) player.Step(game);
        std::string error;
        const auto status = replay->AfterFrame(game, now, shot, error);
        if (status == ReplayPlayer::Status::Done) break;
        if (status == ReplayPlayer::Status::Failed) {
            std::fprintf(err, "idlerpg: replay %s %s\n", options.replayPath.c_str(), error.c_str());
            return 2;
        }
        if (!replay->started() && now >= 600) {
            std::fprintf(err, "idlerpg: replay %s: never got into play in %.0f s, still %s\n",
                         options.replayPath.c_str(), now, ScriptedPlayer::Where(game));
            return 3;
        }
    }
    game.engine().onInput = nullptr;
    std::string error;
    if (recorder && !recorder->Close(error)) {
        std::fprintf(err, "idlerpg: record %s: %s\n", options.recordPath.c_str(), error.c_str());
        return 2;
    }
    return 0;
}

// A release build ends the process once everything is written and closed: the rest of the
// teardown only hands memory back to a process about to go (a tenth of a quick start). The
// sanitizer builds tear down in full, so their leak check sees a clean quit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kQuickExit = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
constexpr bool kQuickExit = false;
#else
constexpr bool kQuickExit = true;
#endif
#else
constexpr bool kQuickExit = true;
#endif

[[noreturn]] [[maybe_unused]] void QuitNow(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace

int RunGame(const Options& options, std::FILE* out, std::FILE* err) {
    if (const std::string bad = CheckOutputPaths(options); !bad.empty()) {
        std::fprintf(err, "idlerpg: %s\n", bad.c_str());
        return 2;
    }
    if (auto code = RunSaveCommand(options, out, err)) return *code;
    std::optional<ReplayPlayer> replay;
    std::unique_ptr<InputRecorder> recorder;
    {
        ReplayScript script;
        std::string why;
        if (!options.replayPath.empty() && !LoadReplay(options.replayPath, script, why)) {
            std::fprintf(err, "idlerpg: replay %s\n", why.c_str());
            return 2;
        }
        if (!options.replayPath.empty()) replay.emplace(std::move(script));
    }
    GameConfig config;
    std::string error;
    SettingsFile settingsFile(SettingsFile::DefaultPath());
    std::string warning;
    const PlayerSettings player = settingsFile.Load(warning);
    if (!warning.empty()) std::fprintf(err, "idlerpg: %s\n", warning.c_str());
    if (!LoadConfig(options.configPath, config, error)) {
        std::fprintf(err, "idlerpg: %s\n", error.c_str());
        return 2;
    }
    if (!options.servicesUrl.empty() && !ApplyServicesUrl(options.servicesUrl, config, error)) {
        std::fprintf(err, "idlerpg: %s\n", error.c_str());
        return 2;
    }
    // Read and parsed on threads of their own while the save is checked.
    engine::Resources::PrefetchLayouts(config.assetsDir + "/layouts");
    engine::PrefetchModels(config.assetsDir + "/models");
#ifdef IDLERPG_HAVE_sdl
    // The software painter and its font are made on a thread meanwhile too.
    engine::sdl::Settings window = WindowSettings(config, player);
    window.renderer = options.renderer;
    window.firstFrameFile = (std::filesystem::path(options.dataDir) / "first-frame.txt").string();
    if (!options.headless) engine::sdl::PrepareWindow(window);
#endif
    // Outlives the game, which talks to it. Said once the run begins (a refusal stays one line).
    std::unique_ptr<EmbeddedServices> embedded;
    std::string embeddedNote;
    if (options.servicesUrl.empty()) {
        std::string note;
        embedded = EmbeddedServices::StartIfNeeded(options.configPath, config, note, error);
        if (!embedded && !error.empty()) {
            std::fprintf(err, "idlerpg: %s\n", error.c_str());
            return 2;
        }
        if (embedded) embeddedNote = note;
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
    if (embedded) services.http = embedded->ServeOnFirstUse(std::move(services.http), err);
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
    // SDL's start may fork (libdbus launching a session bus): a fork while another thread
    // allocates can leave the child waiting on an allocator lock for ever, as seen under ASan.
    engine::Resources::AwaitLayouts();
    engine::AwaitModels();
#ifdef IDLERPG_HAVE_sdl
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
    RunnerOutput output(out, err, options.quiet, ::isatty(::fileno(out)) == 1);
    game.engine().log().SetSink([&output](engine::Log::Level level, std::string_view line) {
        if (level == engine::Log::Level::Error) output.Error(line);
    });
#ifdef IDLERPG_HAVE_sqlite
    std::optional<SaveSession> save;
    save.emplace(game, store, options.dataDir, options.simulateSeconds.has_value());
#endif
    game.Boot(ComposeGame);
    game.Get<Keyboard>().Install(game, player.keys);
    // The player's choices: applied now, and again, and kept in the file, whenever the
    // settings panel changes them.
    PlayerSettings chosen = player;
    // The file lists every key, so a player sees what there is to change.
    for (const auto& [action, key] : Keyboard::DefaultBindings()) chosen.keys.emplace(action, key);
    Accessibility& access = game.Get<Accessibility>();
    access.textScale = player.textScale;
    access.namesStates = player.accessibilityMode;
    access.reducedMotion = player.reducedMotion;
    access.frameRate = player.frameRate;
    access.notifications = player.notifications;
    // The session bus in the window, a recording stand-in headless; made only once a
    // notification is due with the switch on, so start-up loads nothing for it.
    DesktopNotices::Instance().SetFactory(
        [headless = options.headless](std::string& why) -> std::unique_ptr<engine::Notifier> {
#ifdef IDLERPG_HAVE_dbus
            if (!headless) return engine::dbus::MakeNotifier("除妖挂机", why);
#endif
            (void)headless, (void)why;
            return std::make_unique<engine::RecordingNotifier>();
        });
    auto apply = [&game, &access] {
        game.engine().textScalePercent = access.textScale;
        game.engine().tweens().reducedMotion = access.reducedMotion;
        DesktopNotices::Instance().SetEnabled(access.notifications);
    };
    apply();
    access.changed = [&, apply] {
        apply();
        chosen.textScale = access.textScale;
        chosen.accessibilityMode = access.namesStates;
        chosen.reducedMotion = access.reducedMotion;
        chosen.frameRate = access.frameRate;
        chosen.notifications = access.notifications;
#ifdef IDLERPG_HAVE_sdl
        window.frameCap = WindowSettings(game.config(), chosen).frameCap;
#endif
        std::string why;
        if (!settingsFile.Save(chosen, why)) game.engine().log().Error("settings " + why);
    };
    OpenPanels panels(options.openPanels);
    if (const std::string bad = panels.Check(game); !bad.empty()) {
        std::fprintf(err, "idlerpg: %s\n", bad.c_str());
        return 2;
    }
    AfterFrame afterFrame = [](double) {};
#ifdef IDLERPG_HAVE_sqlite
    afterFrame = [&save](double dt) { save->Frame(dt); };
#endif
    auto finish = [&](int code) {
        if (code == 0 && !options.screenshotPath.empty() &&
            !WriteScreenshot(game, options.screenshotPath, options.dataDir, error)) {
            std::fprintf(err, "idlerpg: screenshot %s\n", error.c_str());
            code = 2;
        }
#ifdef IDLERPG_HAVE_sqlite
        code = save->Finish(code, err);
        if (kQuickExit) {
            save.reset();  // its last backup finished
            store.CloseConnection();
            QuitNow(code);
        }
#endif
        return code;
    };
    if (!embeddedNote.empty() && !options.quiet)
        std::fprintf(err, "idlerpg: %s\n", embeddedNote.c_str());
    if (options.simulateSeconds)
        return finish(
            Simulate(game, options, panels, output, afterFrame, run ? &*run : nullptr, err));
    if (!options.recordPath.empty()) {
        recorder = InputRecorder::Open(options.recordPath, error);
        if (!recorder) {
            std::fprintf(err, "idlerpg: record %s\n", error.c_str());
            return 2;
        }
    }
    if (replay || recorder) {
        const int code = ReplayOrRecord(game, replay ? &*replay : nullptr, recorder.get(), options,
                                        panels, afterFrame, err);
#ifdef IDLERPG_HAVE_sdl
        KeepGeometry(game.engine(), settingsFile, chosen, err);
#endif
        return finish(code);
    }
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
        KeepGeometry(game.engine(), settingsFile, chosen, err);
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
