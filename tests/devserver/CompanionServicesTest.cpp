#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/Digest.h"
#include "engine/curl/CurlHttp.h"
#include "services/TimeProtocol.h"
#include "tests/support/Services.h"

namespace {

// The answer, or an empty one once `seconds` of wall time have passed (a bound against hanging,
// not a measure).
engine::HttpResponse Ask(engine::Http& http, engine::HttpRequest req, double seconds = 5) {
    std::optional<engine::HttpResponse> got;
    auto call = http.Send(std::move(req), [&](const engine::HttpResponse& r) { got = r; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!got && std::chrono::steady_clock::now() < end) {
        http.Wait(0.05);
        http.Poll();
    }
    return got.value_or(engine::HttpResponse{});
}

engine::HttpRequest Post(const std::string& url, const std::string& body) {
    engine::HttpRequest r;
    r.method = "POST";
    r.url = url + "/plovetta/api/getTime";
    r.body = body;
    r.headers = {{"Content-Type", "application/json;charset=utf-8"}};
    return r;
}

TEST(CompanionServices, SignedTimeOnlyForTheRightSignature) {
    ServicesProcess s({"--time-ms", "1700000000123"});
    ASSERT_TRUE(s.running());
    engine::CurlHttp http;
    const std::string good = timeproto::SignedRequestBody(424242, kTestSignKey);
    EXPECT_EQ(good, R"({"time":"424242","sign":")" +
                        engine::Md5UpperHex(std::string("424242") + kTestSignKey) + "\"}");
    const auto ok = Ask(http, Post(s.url(), good));
    EXPECT_EQ(ok.body, R"({"code":"0000","timeStamp":1700000000123})");
    EXPECT_EQ(timeproto::SignedTime(ok.body), 1700000000123);

    for (const std::string& bad : {
             timeproto::SignedRequestBody(424242, "anotherKey12"),
             std::string(R"({"time":"424243","sign":")") +
                 engine::Md5UpperHex(std::string("424242") + kTestSignKey) + "\"}",
             std::string(R"({"time":"424242"})"),
             std::string("not json"),
             std::string(),
         }) {
        SCOPED_TRACE(bad);
        const auto r = Ask(http, Post(s.url(), bad));
        EXPECT_TRUE(r.ok);
        EXPECT_NE(r.body.find("\"code\""), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find("\"0000\""), std::string::npos) << r.body;
        EXPECT_FALSE(timeproto::SignedTime(r.body));
    }
}

TEST(CompanionServices, PublicTimeAndAdConfiguration) {
    ServicesProcess s({"--time-ms", "1700000000999"});
    ASSERT_TRUE(s.running());
    engine::CurlHttp http;
    engine::HttpRequest get;
    get.url = s.url() + "/gw/mtop.common.getTimestamp/";
    const auto t = Ask(http, get);
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(timeproto::PublicTime(t.body), 1700000000999);
    get.url = s.url() + "/server/tarvin/ad";
    const auto ad = Ask(http, get);
    EXPECT_TRUE(ad.ok);
    EXPECT_EQ(ad.body, "5001234_945678901") << "the development ids";

    // Unpinned, it reports the machine's clock.
    ServicesProcess live;
    ASSERT_TRUE(live.running());
    get.url = live.url() + "/gw/mtop.common.getTimestamp/";
    const auto now = timeproto::PublicTime(Ask(http, get).body);
    ASSERT_TRUE(now);
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    EXPECT_NEAR(static_cast<double>(*now), static_cast<double>(wall), 5000.0);
}

// A connection to the services that sends the given bytes (if any) and then nothing more.
int Connect(int port, const std::string& bytes = {}) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    if (!bytes.empty()) (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return fd;
}

// Idle connections the services have given up on (closed, or answered with a timeout).
std::size_t GivenUp(const std::vector<int>& fds) {
    std::size_t n = 0;
    for (int fd : fds) {
        if (fd < 0) continue;
        char c;
        const ssize_t r = ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
        if (r >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) ++n;  // EOF, bytes or a reset
    }
    return n;
}

// Thousands of connections that never send a byte, or a huge body: the services refuse the
// body without keeping it, and still answer another client ahead of the idle ones (served in
// the order they came, it would first wait out every idle connection still open).
TEST(CompanionServices, KeepServingUnderIdleConnectionsAndRefuseHugeBodies) {
    ServicesProcess s;
    ASSERT_TRUE(s.running());
    engine::CurlHttp http;
    const std::string big(2 << 20, 'x');
    const auto refused = Ask(http, Post(s.url(), big));
    EXPECT_EQ(refused.status, 413) << refused.error;
    // A body announced as huge, of which only a little ever comes.
    std::vector<int> idle;
    idle.push_back(Connect(s.port(),
                           "POST /plovetta/api/getTime HTTP/1.1\r\nHost: x\r\n"
                           "Content-Length: 300000000\r\n\r\nxxxx"));
    for (int i = 0; i < 2000; ++i) idle.push_back(Connect(s.port()));
    EXPECT_EQ(std::count(idle.begin(), idle.end(), -1), 0);
    engine::HttpRequest get;
    get.url = s.url() + "/gw/mtop.common.getTimestamp/";
    // However slow the machine, the answer comes: what shows the order is how many idle
    // connections were given up on meanwhile.
    get.timeoutSeconds = 60;
    const std::size_t before = GivenUp(idle);
    const auto answer = Ask(http, get, 60);
    const std::size_t during = GivenUp(idle) - before;
    EXPECT_TRUE(answer.ok) << answer.error;
    EXPECT_LT(during, (idle.size() - before) / 2)
        << before << " idle connections given up before the request";
    for (int fd : idle)
        if (fd >= 0) ::close(fd);
}

}  // namespace
