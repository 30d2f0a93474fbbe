#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 10;
};

struct HttpResponse {
    bool ok = false;       // a complete answer with a 2xx status arrived
    long status = 0;       // HTTP status, 0 when none arrived
    std::string body;
    std::string error;     // why it failed, for the log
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
