// The development services the game runs itself when nothing answers at the config's address.
#include "app/EmbeddedServices.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/Config.h"
#include "core/GameConfig.h"
#include "engine/curl/CurlHttp.h"
#include "tests/support/Services.h"

namespace {

const std::string kDevConfig = std::string(IDLERPG_SOURCE_DIR) + "/config/dev.json";
constexpr const char* kTimePath = "/gw/mtop.common.getTimestamp/";

// A client of our own on the port: it sends its request at once and reads what comes back.
class RawClient {
  public:
    explicit RawClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        const std::string req = std::string("GET ") + kTimePath +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        connected_ = connected_ && ::send(fd_, req.data(), req.size(), MSG_NOSIGNAL) ==
                                       static_cast<ssize_t>(req.size());
    }
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    // What arrived within waitMs; empty when nothing did.
    std::string Read(int waitMs) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) != 1) return {};
        char buf[512];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

int PortOf(const std::string& url) {
    return std::stoi(url.substr(url.rfind(':') + 1));
}

std::optional<engine::HttpResponse> Await(engine::Http& http, const std::string& url) {
    std::optional<engine::HttpResponse> got;
    engine::HttpRequest req;
    req.url = url;
    req.timeoutSeconds = 5;
    auto call = http.Send(req, [&](const engine::HttpResponse& r) { got = r; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < end) {
        http.Wait(0.05);
        http.Poll();
    }
    return got;
}

TEST(EmbeddedServices, ListenAtStartAndServeOnceTheGameFirstWaitsForAnAnswer) {
    GameConfig config;
    std::string error, note;
    ASSERT_TRUE(LoadConfig(kDevConfig, config, error)) << error;
    const std::string asked = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
    ASSERT_TRUE(ApplyServicesUrl(asked, config, error)) << error;
    auto embedded = EmbeddedServices::StartIfNeeded(kDevConfig, config, note, error);
    ASSERT_TRUE(embedded) << error;
    EXPECT_NE(config.services.timestamp1, asked) << "moved to the port the game took";
    EXPECT_NE(note.find(config.services.timestamp1), std::string::npos) << note;

    RawClient early(PortOf(config.services.timestamp1));
    ASSERT_TRUE(early.connected()) << "the port listens from the start";
    auto http = embedded->ServeOnFirstUse(std::make_unique<engine::CurlHttp>(), stderr);
    http->Poll();  // nothing asked yet: still not serving
    EXPECT_EQ(early.Read(100), "") << "answered before the game first waited for an answer";

    const auto got = Await(*http, config.services.timestamp1 + kTimePath);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->ok) << got->error;
    EXPECT_NE(got->body.find("getTimestamp"), std::string::npos) << got->body;
    EXPECT_EQ(early.Read(5000).rfind("HTTP/1.1 200", 0), 0u) << "the client that waited is served";
}

TEST(EmbeddedServices, NotStartedWhenTheConfigsServicesAnswer) {
    ServicesProcess running;
    ASSERT_TRUE(running.running());
    GameConfig config;
    std::string error, note;
    ASSERT_TRUE(LoadConfig(kDevConfig, config, error)) << error;
    ASSERT_TRUE(ApplyServicesUrl(running.url(), config, error)) << error;
    EXPECT_FALSE(EmbeddedServices::StartIfNeeded(kDevConfig, config, note, error));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(config.services.timestamp1, running.url());
}

}  // namespace
