/*
 * Turns the command line into a ParseResult: options to run with, or an exit with a code and a
 * message. CLI11 fills the fields and raises help, version and its own errors as exceptions;
 * ParseOptions then reads the two numbers kept as text, checks which options go together, and
 * fills in the default paths at the end. A refusal returns at once through Refuse, so the first
 * problem found is the one reported.
 */
#include "app/Options.h"

#include "engine/GameFiles.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Help and version leave exitCode at 0; a refusal here and a CLI11 error both exit with 2.
ParseResult Refuse(ParseResult r, const std::string& why) {
    r.kind = ParseResult::Kind::Exit;
    r.exitCode = 2;
    r.message = "idlerpg: " + why + " (see --help)\n";
    return r;
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    CLI::App app{"一个挂机角色扮演游戏 (idle RPG)", "idlerpg"};
    app.set_version_flag("--version", std::string("idlerpg ") + IDLERPG_VERSION);
    app.add_option("--config", o.configPath, "config file (JSON)");
    auto* dataDir =
        app.add_option("--data-dir", o.dataDir, "folder of the save file (DIR/prefs.db)");
    app.add_option("--services", o.servicesUrl, "base address of the time and ad services");
    app.add_flag("--headless", o.headless, "no window and no sound");
    std::string simulate;
    app.add_option("--simulate", simulate,
                   "run this much game time as fast as possible, then exit");
    app.add_option("--screenshot", o.screenshotPath, "write the last frame to this PNG at exit");
    app.add_option("--renderer", o.renderer,
                   "draw the window with the software painter or the GPU (default: the GPU "
                   "where there is one)")
        ->check(CLI::IsMember({"software", "accelerated"}));
    std::string seed;
    app.add_option("--seed", seed, "seed of the random generator (0 to 2^64-1)");
    std::string restore;
    // The file name may be left out, so an empty restore can mean two things, and the option's
    // count tells whether it was given.
    auto* restoreOpt =
        app.add_option("--restore-backup", restore,
                       "put a backup in place of the save (default: the newest good one)")
            ->expected(0, 1);
    auto* exportOpt = app.add_option("--export", o.exportPath, "write the save to FILE (JSON)");
    auto* importOpt =
        app.add_option("--import", o.importPath, "show what FILE holds; with --yes, load it");
    app.add_flag("--yes", o.yes, "with --import: replace the save");
    app.add_flag("--force", o.force, "with --restore-backup: replace a save that passes its check");
    // Export, import and restore exclude one another pairwise; giving two of them becomes a
    // ParseError below.
    exportOpt->excludes(importOpt)->excludes(restoreOpt);
    importOpt->excludes(restoreOpt);
    app.add_option("--open", o.openPanels,
                   "once play has begun, open this panel as its button does (repeatable)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--autoplay", o.autoplay,
                 "with --simulate: play every panel as a diligent player would");
    auto* report = app.add_option("--report", o.reportPath,
                                  "with --simulate: write hourly progress and totals (JSON)");
    auto* reportPng = app.add_option("--report-png", o.reportPngPath,
                                     "with --simulate: draw level, chapter and fight power (PNG)");
    app.footer(
        "The save file is $XDG_DATA_HOME/idlerpg/prefs.db, else ~/.local/share/idlerpg/prefs.db;\n"
        "--data-dir DIR keeps it in DIR instead. To start afresh, remove the folder that\n"
        "holds it (by default: rm -r ~/.local/share/idlerpg) or give --data-dir a new one.");

    // CLI11 takes the arguments of a vector from its back, so they go in reversed.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The help and version exceptions derive from ParseError, so their handlers must stay ahead of
    // the general one.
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
    if (!simulate.empty() || app.count("--simulate")) {
        // Parsed by hand: nan, inf and counts of frames that do not fit are no length of time.
        char* end = nullptr;
        const double v = std::strtod(simulate.c_str(), &end);
        // The end test refuses 12x, which strtod would read as 12. Zero is accepted; the upper
        // bound works out at 315360000 seconds.
        if (simulate.empty() || *end != '\0' || !std::isfinite(v) || v < 0 ||
            v > kMaxSimulateSeconds)
            return Refuse(std::move(r),
                          "--simulate must be a number of seconds from 0 to " +
                              std::to_string(static_cast<long long>(kMaxSimulateSeconds)));
        o.simulateSeconds = v;
    }
    if (app.count("--seed")) {
        // strtoull would accept a minus sign and wrap the value round, so nothing but digits gets
        // through. 2^64-1 has 20 digits; 99999999999999999999 has 20 as well and is caught by
        // ERANGE.
        const bool digits = !seed.empty() && seed.size() <= 20 &&
                            seed.find_first_not_of("0123456789") == std::string::npos;
        // strtoull leaves errno alone on success, so an old ERANGE has to be cleared first.
        errno = 0;
        const unsigned long long v = digits ? std::strtoull(seed.c_str(), nullptr, 10) : 0;
        if (!digits || errno == ERANGE)
            return Refuse(std::move(r),
                          "--seed must be a whole number from 0 to " + std::to_string(UINT64_MAX));
        o.seed = v;
    }
    if (!o.simulateSeconds && (o.autoplay || report->count() || reportPng->count()))
        return Refuse(std::move(r), "--autoplay, --report and --report-png go with --simulate");
    // CheckOutputPaths takes an empty path for an option not given, so a name given but empty has
    // to be caught here by its count.
    if ((report->count() && o.reportPath.empty()) ||
        (reportPng->count() && o.reportPngPath.empty()))
        return Refuse(std::move(r), "--report and --report-png must name a file");
    // Must come before the defaults are filled in, or an empty --data-dir would quietly become the
    // default folder.
    if (dataDir->count() && o.dataDir.empty())
        return Refuse(std::move(r), "--data-dir must name a directory");
    if (restoreOpt->count()) o.restoreBackup = restore;
    if (importOpt->count() && o.importPath.empty())
        return Refuse(std::move(r), "--import must name a file");
    if (exportOpt->count() && o.exportPath.empty())
        return Refuse(std::move(r), "--export must name a file");
    if (o.yes && !importOpt->count()) return Refuse(std::move(r), "--yes goes with --import");
    if (o.force && !restoreOpt->count())
        return Refuse(std::move(r), "--force goes with --restore-backup");
    // An empty --config, unlike an empty --data-dir, falls back to the default.
    if (o.configPath.empty()) o.configPath = DefaultConfigPath();
    if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
    return r;
}

std::string DefaultDataDir() {
    // An empty variable counts as unset. With XDG_DATA_HOME=/data the result is /data/idlerpg;
    // with neither variable set it is a folder relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/idlerpg";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/idlerpg";
    return "idlerpg-data";
}

std::string DefaultConfigPath() { return engine::GameFile("config/dev.json"); }
