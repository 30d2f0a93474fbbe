/*
 * Runs the development time services inside the game when the configured loopback ports are
 * silent. StartIfNeeded probes those ports, starts listening and points the config at the new
 * port, so it must run before the addresses are used. ServeOnFirstUse then wraps the game's HTTP,
 * and the wrapper calls Serve once a request is in flight. The destructor stops the services.
 */
#include "app/EmbeddedServices.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "app/Config.h"
#include "core/GameConfig.h"
#include "devserver/Services.h"

namespace {

// The port of http://127.0.0.1:PORT or http://localhost:PORT; 0 for anything else.
int LoopbackPort(const std::string& url) {
    for (const char* prefix : {"http://127.0.0.1:", "http://localhost:"}) {
        const std::string p = prefix;
        if (url.rfind(p, 0) != 0) continue;
        int port = 0;
        for (std::size_t i = p.size(); i < url.size() && url[i] != '/'; ++i) {
            if (url[i] < '0' || url[i] > '9' || port > 65535) return 0;
            port = port * 10 + (url[i] - '0');
        }
        return port <= 65535 ? port : 0;
    }
    return 0;
}

// Whether something accepts a connection there within a moment.
bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The socket does not block, so connect may succeed at once or report EINPROGRESS, in which
    // case the result is awaited below for at most 300 ms.
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int soError = 0;
        socklen_t len = sizeof soError;
        // A refused connection also wakes poll, so only a zero SO_ERROR shows that the connection
        // was made.
        ok = ::poll(&p, 1, 300) == 1 &&
             ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0;
    }
    ::close(fd);
    return ok;
}

}  // namespace

// Defined here because the header only declares devserver::Services, and destroying it needs the
// full type.
EmbeddedServices::~EmbeddedServices() {
    if (services_) services_->Stop();
}

namespace {

class ServingHttp final : public engine::Http {
  public:
    ServingHttp(std::unique_ptr<engine::Http> inner, EmbeddedServices& services, std::FILE* err)
        : inner_(std::move(inner)), services_(services), err_(err) {}
    // Sending alone does not start the services; the next Poll or Wait does, as a request is then
    // in flight.
    engine::HttpCall Send(engine::HttpRequest request, engine::HttpCallback onDone) override {
        return inner_->Send(std::move(request), std::move(onDone));
    }
    void Poll() override {
        ServeIfAsked();
        inner_->Poll();
    }
    std::size_t InFlight() const override { return inner_->InFlight(); }
    bool Wait(double maxSeconds) override {
        ServeIfAsked();
        return inner_->Wait(maxSeconds);
    }

  private:
    void ServeIfAsked() {
        if (served_ || inner_->InFlight() == 0) return;
        // Set before the attempt, so a failure is printed once and not tried again on each poll.
        served_ = true;
        std::string error;
        if (!services_.Serve(error)) std::fprintf(err_, "idlerpg: %s\n", error.c_str());
    }

    std::unique_ptr<engine::Http> inner_;
    EmbeddedServices& services_;
    std::FILE* err_;
    bool served_ = false;
};

}  // namespace

std::unique_ptr<engine::Http> EmbeddedServices::ServeOnFirstUse(std::unique_ptr<engine::Http> http,
                                                                std::FILE* err) {
    return std::make_unique<ServingHttp>(std::move(http), *this, err);
}

bool EmbeddedServices::Serve(std::string& error) {
    // With no services held there is nothing to start, which counts as success.
    if (!services_ || services_->Serve(error)) return true;
    error = "the embedded time services did not start: " + error;
    return false;
}

std::unique_ptr<EmbeddedServices> EmbeddedServices::StartIfNeeded(const std::string& configPath,
                                                                  GameConfig& config,
                                                                  std::string& note,
                                                                  std::string& error) {
    const auto& svc = config.services;
    if (!svc.embedded) return nullptr;
    // A set, so addresses that share a port are probed once.
    std::set<int> ports;
    for (const std::string* url : {&svc.timestamp1, &svc.timestamp2, &svc.adConfig}) {
        const int port = LoopbackPort(*url);
        if (port == 0) return nullptr;  // not this machine's: the config's own services
        ports.insert(port);
    }
    // One port that answers is enough to leave the config as it is.
    for (const int port : ports)
        if (Answers(port)) return nullptr;

    devserver::Settings settings;
    settings.configPath = configPath;
    if (!devserver::ReadConfig(settings, error)) return nullptr;
    auto made = std::unique_ptr<EmbeddedServices>(new EmbeddedServices());
    made->services_ = std::make_unique<devserver::Services>(settings);
    if (!made->services_->Listen(error)) {
        // Dropped so that the destructor does not call Stop on services that failed to listen.
        made->services_.reset();
        error = "the embedded time services did not start: " + error;
        return nullptr;
    }
    // Copied now because svc refers to the config, whose addresses ApplyServicesUrl overwrites
    // before the note is written.
    const std::string configured = svc.timestamp1;
    const std::string url = "http://127.0.0.1:" + std::to_string(made->services_->port());
    if (!ApplyServicesUrl(url, config, error)) return nullptr;
    note = "nothing answers at " + configured + ": the time services run in the game at " + url;
    return made;
}
