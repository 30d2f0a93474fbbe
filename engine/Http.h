#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Clock.h"

namespace engine {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 10;
};

struct HttpResponse {
    bool ok = false;  // a complete answer with a 2xx status arrived
    long status = 0;  // HTTP status, 0 when none arrived
    std::string body;
    std::string error;  // why it failed, for the log
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// The caller's hold on a request in flight: dropping it abandons the request and its callback
// never runs.
class HttpCall {
  public:
    HttpCall() = default;
    explicit HttpCall(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    bool active() const { return alive_ && *alive_; }
    void Cancel() { alive_.reset(); }

  private:
    std::shared_ptr<bool> alive_;
};

// Non-blocking HTTP client; completions are delivered on the main thread by Poll, once a frame.
class Http {
  public:
    virtual ~Http() = default;
    virtual HttpCall Send(HttpRequest request, HttpCallback onDone) = 0;
    virtual void Poll() = 0;
    // Requests still waiting for an answer.
    virtual std::size_t InFlight() const = 0;
    // Blocks up to maxSeconds of real time until an answer is ready for the next Poll; true
    // when one is. Stepped runs use it to keep game time still while the network works.
    virtual bool Wait(double maxSeconds) { return InFlight() > 0; }
};

// Where a request may go: https to any host, plain http only to this machine (local play and
// tests). No user part in the address, so "http://127.0.0.1@elsewhere" cannot pass as loopback.
bool UrlAllowed(std::string_view url, std::string& why);

// Holds a stepped run's game time still while requests are in flight, so answers arrive at the
// moment they would in a live run. Gives up waiting once the in-flight set has not changed for
// maxWallSeconds of real time, and, unless reproducible, never waits the run behind real time:
// the wall time since the first frame stays within the game time stepped so far, whatever the
// network does.
class HttpPacer {
  public:
    // wall: real time (tests give their own).
    explicit HttpPacer(double maxWallSeconds,
                       std::shared_ptr<const MonotonicClock> wall = std::make_shared<SteadyClock>())
        : limit_(maxWallSeconds), wall_(std::move(wall)) {}
    // Before each frame; frameSeconds is the game time the frame will add.
    void BeforeFrame(Http& http, double frameSeconds);
    // Every answer waited for up to the limit, even with the run behind real time: a run made
    // again (the same seed) sees its answers at the same frames on a loaded machine too.
    void SetReproducible(bool on) { reproducible_ = on; }

  private:
    double limit_;
    bool reproducible_ = false;
    std::shared_ptr<const MonotonicClock> wall_;
    std::size_t lastCount_ = 0;
    double since_ = 0;
    double start_ = 0;
    double gameSeconds_ = -1;  // stepped so far; below 0 before the first frame
};

// No network: every request fails on the next poll.
class OfflineHttp final : public Http {
  public:
    HttpCall Send(HttpRequest request, HttpCallback onDone) override;
    void Poll() override;
    std::size_t InFlight() const override { return pending_.size(); }

  private:
    struct Pending {
        std::weak_ptr<bool> alive;
        HttpCallback onDone;
    };
    std::vector<Pending> pending_;
};

}  // namespace engine
