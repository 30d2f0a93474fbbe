#include <httplib.h>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Http.h"
#include "engine/curl/CurlHttp.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"

namespace {

// Polls until the request's callback ran or the wall-clock limit passed.
std::optional<engine::HttpResponse> Await(engine::Http& http, const std::string& url,
                                          double seconds = 5) {
    std::optional<engine::HttpResponse> got;
    engine::HttpRequest req;
    req.url = url;
    req.timeoutSeconds = seconds;
    auto call = http.Send(req, [&](const engine::HttpResponse& r) { got = r; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!got && std::chrono::steady_clock::now() < end) {
        http.Wait(0.05);
        http.Poll();
    }
    return got;
}

TEST(Http, AddressesPlainHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://example.com/path", true},
        {"https://example.com:8443", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.1.2.3", true},
        {"http://localhost:9/", true},
        {"http://[::1]:80/", true},
        {"http://example.com/", false},
        {"http://10.0.0.1/", false},
        {"http://127.0.0.1.evil.com/", false},
        {"http://127.0.0.1@evil.com/", false},
        {"https://user@example.com/", false},
        {"http://1270.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://", false},
        {"https://exa mple.com/", false},
        {"http://[::1]evil.example/", false},
        {"http://[::1", false},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:65536/", false},
        {"http://127.0.0.1:99999999999999999999/", false},
        {"http://127.0.0.1:/", false},
        {"http://127.0.0.1:80x/", false},
        {"http://127.0.0.1:65535/", true},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_EQ(engine::UrlAllowed(c.url, why), c.allowed) << c.url << " " << why;
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
}

TEST(Http, CurlAnswersCapsBodiesAndRefusesPlainRemote) {
    ServicesProcess ok({"--time-ms", "1700000000123"});
    ServicesProcess huge({"--ts1", "huge"});
    ASSERT_TRUE(ok.running() && huge.running());
    engine::CurlHttp http;

    const auto a = Await(http, ok.url() + "/gw/mtop.common.getTimestamp/");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->ok) << a->error;
    EXPECT_EQ(a->status, 200);
    EXPECT_NE(a->body.find("\"1700000000123\""), std::string::npos) << a->body;

    const auto b = Await(http, huge.url() + "/gw/mtop.common.getTimestamp/");
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->ok);
    EXPECT_TRUE(b->body.empty()) << "a capped answer hands out nothing";
    EXPECT_NE(b->error.find("65536"), std::string::npos) << b->error;

    const auto c = Await(http, "http://example.com/");
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->ok);
    EXPECT_NE(c->error.find("loopback"), std::string::npos) << c->error;
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST(Http, DroppedCallIsAbandonedAndNeverCalledBack) {
    ServicesProcess silent({"--ts1", "silent"});
    ASSERT_TRUE(silent.running());
    engine::CurlHttp http;
    bool called = false;
    engine::HttpRequest req;
    req.url = silent.url() + "/gw/mtop.common.getTimestamp/";
    {
        auto call = http.Send(req, [&](const engine::HttpResponse&) { called = true; });
        http.Wait(0.1);
        http.Poll();
        EXPECT_EQ(http.InFlight(), 1u);
    }
    http.Poll();
    EXPECT_EQ(http.InFlight(), 0u);
    EXPECT_FALSE(called);
}

// The client may go first, with transfers (a POST with its headers and body among them) still
// in flight and their calls still held: each handle cleans up whole, and no callback runs.
TEST(Http, ClientMayGoBeforeItsTransfersAndCalls) {
    ServicesProcess silent({"--ts1", "silent", "--ts2", "silent"});
    ASSERT_TRUE(silent.running());
    std::vector<engine::HttpCall> calls;
    int called = 0;
    {
        engine::CurlHttp http;
        engine::HttpRequest post;
        post.method = "POST";
        post.url = silent.url() + "/plovetta/api/getTime";
        post.body = std::string(10000, 'x');
        post.headers = {{"Content-Type", "application/json"}, {"X-Trace", "1"}};
        engine::HttpRequest get;
        get.url = silent.url() + "/gw/mtop.common.getTimestamp/";
        calls.push_back(http.Send(post, [&](const engine::HttpResponse&) { ++called; }));
        calls.push_back(http.Send(get, [&](const engine::HttpResponse&) { ++called; }));
        http.Wait(0.1);
        http.Poll();
        EXPECT_EQ(http.InFlight(), 2u);
    }
    EXPECT_EQ(called, 0);
}

TEST(Http, PacerHoldsForAnswerButGivesUpOnSilence) {
    ServicesProcess slow({"--ts1", "slow:150"});
    ServicesProcess silent({"--ts1", "silent"});
    ASSERT_TRUE(slow.running() && silent.running());
    engine::CurlHttp http;
    engine::HttpPacer pacer(0.4);
    // A second of game time stepped in no time: the run is that far ahead of the clock.
    for (int i = 0; i < 60; ++i) pacer.BeforeFrame(http, 1.0 / 60);
    bool answered = false;
    engine::HttpRequest req;
    req.url = slow.url() + "/gw/mtop.common.getTimestamp/";
    auto call = http.Send(req, [&](const engine::HttpResponse& r) { answered = r.ok; });
    pacer.BeforeFrame(http, 1.0 / 60);
    http.Poll();
    EXPECT_TRUE(answered) << "the frame after the wait sees the answer";

    req.url = silent.url() + "/gw/mtop.common.getTimestamp/";
    auto hung = http.Send(req, [](const engine::HttpResponse&) {});
    for (int i = 0; i < 3; ++i) pacer.BeforeFrame(http, 1.0 / 60);
    http.Poll();
    EXPECT_EQ(http.InFlight(), 1u) << "given up on, the silent request is still in flight";
}

// Real time that moves only through the client's waits, which never see an answer: each uses
// its whole budget. What the pacer may wait is then exact, however loaded the machine.
struct SilentNetwork final : engine::Http {
    struct Wall final : engine::MonotonicClock {
        double t = 100;
        mutable int reads = 0;
        double Now() const override {
            ++reads;
            return t;
        }
    };
    std::shared_ptr<Wall> wall = std::make_shared<Wall>();
    std::size_t inFlight = 0;
    std::vector<double> waits;

    engine::HttpCall Send(engine::HttpRequest, engine::HttpCallback) override { return {}; }
    void Poll() override {}
    std::size_t InFlight() const override { return inFlight; }
    bool Wait(double seconds) override {
        waits.push_back(seconds);
        wall->t += seconds;
        return false;
    }
};

TEST(Http, PacerWaitsItsLimitPerChangeThenLetsFramesRun) {
    SilentNetwork net;
    engine::HttpPacer pacer(0.4, net.wall);
    // A second of game time stepped in no time: the run is that far ahead of the clock.
    for (int i = 0; i < 60; ++i) pacer.BeforeFrame(net, 1.0 / 60);
    EXPECT_TRUE(net.waits.empty()) << "nothing in flight, nothing to wait for";
    EXPECT_EQ(net.wall->reads, 1) << "idle frames read the clock once, for the start";
    net.inFlight = 1;
    for (int i = 0; i < 10; ++i) pacer.BeforeFrame(net, 1.0 / 60);
    ASSERT_EQ(net.waits.size(), 1u) << "once given up, frames run on";
    EXPECT_DOUBLE_EQ(net.waits[0], 0.4);
    net.inFlight = 2;  // a new request gets the whole limit again
    pacer.BeforeFrame(net, 1.0 / 60);
    ASSERT_EQ(net.waits.size(), 2u);
    EXPECT_DOUBLE_EQ(net.waits[1], 0.4);
}

// However often the in-flight set changes, the waits never put the run behind real time, and
// they do hold it as far as that allows.
TEST(Http, PacerNeverWaitsTheRunBehindRealTime) {
    SilentNetwork net;
    engine::HttpPacer pacer(3, net.wall);
    const double start = net.wall->t;
    const int frames = 30;  // half a second of game time, a new silent request every frame
    for (int i = 0; i < frames; ++i) {
        ++net.inFlight;
        pacer.BeforeFrame(net, 1.0 / 60);
        EXPECT_LE(net.wall->t - start, i / 60.0 + 1e-9) << "frame " << i;
    }
    EXPECT_NEAR(net.wall->t - start, (frames - 1) / 60.0, 1e-9);
}

// A reproducible run waits for its answers even behind real time (a slow start, a loaded
// machine), where a plain one lets its frames run on.
TEST(Http, ReproduciblePacerWaitsEvenBehindRealTime) {
    for (const bool reproducible : {false, true}) {
        SCOPED_TRACE(reproducible);
        SilentNetwork net;
        engine::HttpPacer pacer(0.4, net.wall);
        pacer.SetReproducible(reproducible);
        pacer.BeforeFrame(net, 1.0 / 60);
        net.wall->t += 1;  // the first frame took a second
        net.inFlight = 1;
        pacer.BeforeFrame(net, 1.0 / 60);
        if (reproducible) {
            ASSERT_EQ(net.waits.size(), 1u);
            EXPECT_DOUBLE_EQ(net.waits[0], 0.4);
        } else {
            EXPECT_TRUE(net.waits.empty());
        }
    }
}

// A TLS server on loopback with the given certificate.
class TlsServer {
  public:
    explicit TlsServer(const TestCertificate& cert)
        : server_(cert.certFile.c_str(), cert.keyFile.c_str()) {
        server_.Get("/ping", [](const auto&, auto& res) { res.set_content("pong", "text/plain"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~TlsServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/ping"; }

  private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(Http, CertificateMustBeTrustedAndMatchTheHost) {
    const TempDir tmp("tls");
    const std::string dir = tmp.str();
    const TestCertificate right = MakeCertificate(dir, "right", "IP:127.0.0.1");
    const TestCertificate wrong = MakeCertificate(dir, "wrong", "DNS:time.example.org");
    {
        TlsServer server(right);
        engine::CurlHttp trusting({64 * 1024, right.certFile});
        const auto r = Await(trusting, server.url());
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->ok) << r->error;
        EXPECT_EQ(r->body, "pong");
        engine::CurlHttp system;  // the system's trust store does not know it
        const auto s = Await(system, server.url());
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->ok);
    }
    TlsServer server(wrong);
    engine::CurlHttp trusting({64 * 1024, wrong.certFile});
    const auto r = Await(trusting, server.url());
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok) << "trusted, but issued for another host";
    EXPECT_NE(r->error.find("127.0.0.1"), std::string::npos) << r->error;
    EXPECT_TRUE(r->body.empty());
}

}  // namespace

namespace {

// A bare listening socket on loopback: whether a client has connected yet.
class Listener {
  public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd_); }
    int port() const { return port_; }
    bool Connected(int waitMs) const {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, waitMs) == 1;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(Http, CurlStartsASentRequestOnTheNextPoll) {
    const Listener server;
    ASSERT_GT(server.port(), 0);
    engine::CurlHttp http;
    engine::HttpRequest req;
    req.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    auto call = http.Send(req, [](const engine::HttpResponse&) {});
    EXPECT_EQ(http.InFlight(), 1u) << "queued counts as in flight, so a stepped run waits for it";
    EXPECT_FALSE(server.Connected(50)) << "nothing goes out while the frame that sent it runs";
    http.Poll();
    EXPECT_TRUE(server.Connected(5000));
}

}  // namespace
