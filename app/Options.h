#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line:
// idlerpg [--config FILE] [--data-dir DIR] [--services URL] [--headless] [--simulate SECONDS]
//         [--screenshot FILE.png] [--seed N] [--open NAME]... [--renderer software|accelerated]
//         [--autoplay] [--report FILE.json] [--report-png FILE.png]
// idlerpg [--data-dir DIR] --restore-backup [FILE] [--force] | --export FILE | --import FILE
// [--yes]
struct Options {
    std::string configPath;
    std::string dataDir;
    std::string servicesUrl;
    bool headless = false;
    std::optional<double> simulateSeconds;
    std::string screenshotPath;
    std::string renderer;  // --renderer software|accelerated; empty: chosen by the machine
    std::optional<std::uint64_t> seed;
    std::vector<std::string> openPanels;  // --open NAME, in order
    // With --simulate: the scripted player of every panel, and the progress report and chart.
    bool autoplay = false;
    std::string reportPath;
    std::string reportPngPath;
    // The save commands: each runs instead of the game.
    std::optional<std::string> restoreBackup;  // empty: the newest good backup
    bool force = false;                        // --restore-backup over a save that passes its check
    std::string exportPath;
    std::string importPath;
    bool yes = false;
};

// The longest --simulate: ten years of game time.
constexpr double kMaxSimulateSeconds = 10.0 * 365 * 24 * 3600;

struct ParseResult {
    enum class Kind { Run, Exit } kind = Kind::Run;
    int exitCode = 0;
    std::string message;  // printed by main: stdout for help and version, stderr for errors
    Options options;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// $XDG_DATA_HOME/idlerpg, else ~/.local/share/idlerpg.
std::string DefaultDataDir();
std::string DefaultConfigPath();
