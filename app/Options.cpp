#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    CLI::App app{"一个挂机角色扮演游戏 (idle RPG)", "idlerpg"};
    app.set_version_flag("--version", std::string("idlerpg ") + IDLERPG_VERSION);
    app.add_option("--config", o.configPath, "config file (JSON)");
    app.add_option("--data-dir", o.dataDir, "folder of the save file (DIR/prefs.db)");
    app.add_option("--services", o.servicesUrl, "base address of the time and ad services");
    app.add_flag("--headless", o.headless, "no window and no sound");
    app.add_option("--simulate", o.simulateSeconds,
                   "run this much game time as fast as possible, then exit")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", o.screenshotPath, "write the last frame to this PNG at exit");
    app.add_option("--seed", o.seed, "seed of the random generator");
    app.add_option("--open", o.openPanels,
                   "once play has begun, open this panel as its button does (repeatable)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.footer(
        "The save file is $XDG_DATA_HOME/idlerpg/prefs.db, else ~/.local/share/idlerpg/prefs.db;\n"
        "--data-dir DIR keeps it in DIR instead. To start afresh, remove the folder that\n"
        "holds it (by default: rm -r ~/.local/share/idlerpg) or give --data-dir a new one.");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        r.kind = ParseResult::Kind::Exit;
        r.message = app.help();
        return r;
    } catch (const CLI::CallForVersion&) {
        r.kind = ParseResult::Kind::Exit;
        r.message = std::string("idlerpg ") + IDLERPG_VERSION + "\n";
        return r;
    } catch (const CLI::ParseError& e) {
        r.kind = ParseResult::Kind::Exit;
        r.exitCode = 2;
        r.message = std::string("idlerpg: ") + e.what() + " (see --help)\n";
        return r;
    }
    if (o.configPath.empty()) o.configPath = DefaultConfigPath();
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return r;
}

std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/idlerpg";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/idlerpg";
    return "idlerpg-data";
}

std::string DefaultConfigPath() {
    return std::string(IDLERPG_SOURCE_DIR) + "/config/dev.json";
}
