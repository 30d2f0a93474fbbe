#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command line:
// idlerpg [--config FILE] [--data-dir DIR] [--services URL] [--headless] [--simulate SECONDS]
//         [--screenshot FILE.png] [--seed N] [--open NAME]...
struct Options {
    std::string configPath;
    std::string dataDir;
    std::string servicesUrl;
    bool headless = false;
    std::optional<double> simulateSeconds;
    std::string screenshotPath;
    std::optional<std::uint64_t> seed;
    std::vector<std::string> openPanels;  // --open NAME, in order
};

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
