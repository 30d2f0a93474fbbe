#pragma once
// The companion services of the game on 127.0.0.1: the public time service, the maker's signed
// time service and the ad-configuration endpoint. Each can be told to misbehave so the game's
// handling of bad answers can be tried. A library, so a program can also run them in process.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/GameFiles.h"

namespace devserver {

// How one endpoint answers.
struct Mode {
    enum class Kind { Ok, Fail, Slow, Silent, Garbage, Empty, Huge } kind = Kind::Ok;
    int delayMs = 0;
};

// "ok", "fail", "slow:MS", "silent", "garbage", "empty" or "huge".
std::optional<Mode> ParseMode(const std::string& s);

struct Settings {
    int port = 0;  // 0: any free one
    std::string configPath = engine::GameFile("config/dev.json");
    std::optional<long long> timeMs;  // pinned time, ms since 1970
    Mode ts1, ts2, ad;
    bool log = false;  // one line per request on stdout
    std::string signKey;
    std::string adAppId = "5001234";
    std::string adSlotId = "945678901";
};

// Reads the signing key and ad ids from the config (the environment's key overrides it).
bool ReadConfig(Settings& s, std::string& error);

// The bounds every connection is held to.
inline constexpr std::size_t kMaxBodyBytes = 64 * 1024;
inline constexpr std::size_t kMaxHeadBytes = 16 * 1024;  // request line and headers
inline constexpr int kMaxHeaders = 64;
inline constexpr int kHeadDeadlineMs = 2000;  // from connecting to the end of the head
inline constexpr int kIdleSeconds = 2;        // no byte either way for this long: closed

class Services {
  public:
    explicit Services(Settings s);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Listens on 127.0.0.1 and serves from threads of its own; false with the reason (a port
    // already in use is refused, never shared).
    bool Start(std::string& error);
    // Start in two steps: Listen takes the port (clients may connect and wait), Serve loads
    // libmicrohttpd and answers them. A failed Serve closes the port, refusing those waiting.
    bool Listen(std::string& error);
    bool Serve(std::string& error);
    int port() const;
    // Ends every answer held back and every connection; returns once all are gone.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
