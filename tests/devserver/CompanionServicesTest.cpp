#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Digest.h"
#include "engine/curl/CurlHttp.h"
#include "services/TimeProtocol.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kHeadDeadlineSeconds = 2;  // the services' deadline for a request head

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

// Everything the services send back on one connection after these bytes, until they close it
// (or seconds pass).
std::string Exchange(int port, const std::string& bytes, double seconds = 5) {
    const int fd = Connect(port, bytes);
    if (fd < 0) return {};
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
}

int Status(const std::string& response) {
    if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return 0;
    return std::atoi(response.c_str() + 9);
}

std::string Chunked(std::size_t bytes) {
    std::string body;
    for (std::size_t left = bytes; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, 4096);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        body += size + std::string(n, 'x') + "\r\n";
        left -= n;
    }
    return body + "0\r\n\r\n";
}

constexpr const char* kPostHead = "POST /plovetta/api/getTime HTTP/1.1\r\nHost: x\r\n";

// Bodies, however sent, and heads are bounded; what stays inside the bounds is answered.
TEST(CompanionServices, BodiesAndHeadsAreBounded) {
    ServicesProcess s;
    ASSERT_TRUE(s.running());
    std::string manyHeaders = "GET /gw/mtop.common.getTimestamp/ HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 100; ++i) manyHeaders += "X-H" + std::to_string(i) + ": 1\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"chunked body within the bound",
         std::string(kPostHead) + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(32 << 10), 200},
        {"chunked body past the bound",
         std::string(kPostHead) + "Transfer-Encoding: chunked\r\n\r\n" + Chunked(100 << 10), 413},
        {"announced body past the bound",
         std::string(kPostHead) + "Content-Length: 100000\r\n\r\n" + std::string(100000, 'x'), 413},
        {"a hundred header lines", manyHeaders + "\r\n", 431},
        {"one header of 20 KiB",
         "GET /gw/mtop.common.getTimestamp/ HTTP/1.1\r\nHost: x\r\nX-Big: " +
             std::string(20 << 10, 'a') + "\r\n\r\n",
         431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = Exchange(s.port(), c.request);
        EXPECT_EQ(Status(answer), c.status) << answer.substr(0, 200);
    }
}

// A body that never ends is refused once past the bound, long before it is all sent, while
// other clients are answered.
TEST(CompanionServices, AnEndlessChunkedBodyIsRefusedEarly) {
    ServicesProcess s;
    ASSERT_TRUE(s.running());
    const int fd = Connect(s.port(), std::string(kPostHead) + "Transfer-Encoding: chunked\r\n\r\n");
    ASSERT_GE(fd, 0);
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    std::size_t sent = 0;
    std::string answer;
    engine::CurlHttp http;
    engine::HttpRequest get;
    get.url = s.url() + "/gw/mtop.common.getTimestamp/";
    bool othersServed = true;
    // 600 MB if nothing stops it.
    for (int i = 0; i < 9600 && answer.empty(); ++i) {
        pollfd p{fd, POLLOUT | POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) break;
        if (p.revents & POLLIN) {
            char buf[512];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0) answer.assign(buf, static_cast<std::size_t>(n));
            break;
        }
        const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN) break;
        if (n > 0) sent += static_cast<std::size_t>(n);
        if (i == 4) othersServed = Ask(http, get).ok;
    }
    ::close(fd);
    EXPECT_EQ(Status(answer), 413) << answer;
    EXPECT_LT(sent, 32u << 20) << "refused early, not after the whole body";
    EXPECT_TRUE(othersServed);
    EXPECT_TRUE(Ask(http, get).ok);
}

// 64 clients sending their heads a byte every 0.3 s hold nobody else up, and each is cut off
// once its head is overdue.
TEST(CompanionServices, SlowClientsHoldNobodyUpAndAreCutOff) {
    ServicesProcess s;
    ASSERT_TRUE(s.running());
    const std::string head = "GET /gw/mtop.common.getTimestamp/ HTTP/1.1\r\nHost: x\r\n";
    std::vector<int> slow;
    for (int i = 0; i < 64; ++i) slow.push_back(Connect(s.port()));
    ASSERT_EQ(std::count(slow.begin(), slow.end(), -1), 0);
    engine::CurlHttp http;
    engine::HttpRequest get;
    get.url = s.url() + "/gw/mtop.common.getTimestamp/";
    double longest = 0;
    int cutOff = 0;
    for (std::size_t byte = 0; byte < 12; ++byte) {  // 3.6 s of trickling
        for (int& fd : slow) {
            if (fd < 0) continue;
            if (::send(fd, &head[byte], 1, MSG_NOSIGNAL) < 0) {
                ::close(fd);
                fd = -1;
                ++cutOff;
            }
        }
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(Ask(http, get).ok);
        longest = std::max(
            longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Answered while the slow ones still hold their connections, not once they are cut off.
    EXPECT_LT(longest, kHeadDeadlineSeconds / 2) << "another client waited behind the slow ones";
    for (int& fd : slow) {
        if (fd < 0) continue;
        char c;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0) ++cutOff;
        ::close(fd);
    }
    EXPECT_EQ(cutOff, 64) << "every head overdue after " << kHeadDeadlineSeconds << " s";
}

TEST(CompanionServices, APortInUseIsRefused) {
    ServicesProcess first;
    ASSERT_TRUE(first.running());
    const TempDir dir("port");
    const std::string config = dir / "services.json";
    std::ofstream(config) << "{\"timeSignKey\":\"" << kTestSignKey << "\"}";
    const std::string command = std::string(IDLERPG_SERVICES_BINARY) + " --port " +
                                std::to_string(first.port()) + " --config " + config + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find("in use"), std::string::npos) << out;
    engine::CurlHttp http;
    engine::HttpRequest get;
    get.url = first.url() + "/gw/mtop.common.getTimestamp/";
    EXPECT_TRUE(Ask(http, get).ok) << "the first one serves on";
}

}  // namespace
