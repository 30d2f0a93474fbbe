/*
 * Feeds the start screen's two time requests a table of bad answers, from broken bodies to refused
 * connections and a wrong certificate. Each case sets up its server, points both requests at it,
 * presses enter and steps frames until nothing is in flight. It then expects an unset clock, no
 * entry into the game, a nearly silent log and a fresh request on the next press. A control test
 * sends a good body along the same path, to show that the table fails because of its answers.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>

#include "core/GameManager.h"
#include "services/CreateView.h"
#include "tests/support/StartupHarness.h"
#include "tests/support/TempDir.h"

namespace {

// Where the bad answer comes from.
enum class Source { Services, Raw, Refused, WrongCertificate };

// One row of the table. The detail is null where the source needs none, and for the deeply nested
// body, which is built at run time.
struct BadAnswer {
    const char* name;
    Source source;
    const char* detail;  // the services' mode, or the raw body
};

// Both time services point at the same bad server, so each case tries both requests.
const BadAnswer kCases[] = {
    {"HtmlBody", Source::Services, "garbage"},
    {"EmptyBody", Source::Services, "empty"},
    {"ServerError", Source::Services, "fail"},
    {"TenMegabytes", Source::Services, "huge"},
    {"NeverAnswers", Source::Services, "silent"},
    {"TruncatedJson", Source::Raw, R"({"data":{"t":"17000000)"},
    {"TruncatedSigned", Source::Raw, R"({"code":"0000","timeSt)"},
    {"NotAnObject", Source::Raw, R"(["data",1700000000123])"},
    {"TAsNumber", Source::Raw, R"({"data":{"t":1700000000123}})"},
    {"TNegative", Source::Raw, R"({"data":{"t":"-1700000000123"}})"},
    {"TBeyond32BitSeconds", Source::Raw, R"({"data":{"t":"2147483648000"}})"},
    {"TBeyond64Bits", Source::Raw, R"({"data":{"t":"99999999999999999999"}})"},
    {"TNotANumber", Source::Raw, R"({"data":{"t":"1700000000123abc"}})"},
    {"TUnderOneSecond", Source::Raw, R"({"data":{"t":"999"}})"},
    {"TimeStampZero", Source::Raw, R"({"code":"0000","timeStamp":0})"},
    {"TimeStampNegative", Source::Raw, R"({"code":"0000","timeStamp":-1700000000123})"},
    {"TimeStampString", Source::Raw, R"({"code":"0000","timeStamp":"1700000000123"})"},
    {"TimeStampFraction", Source::Raw, R"({"code":"0000","timeStamp":1700000000123.5})"},
    {"TimeStampBeyond32BitSeconds", Source::Raw, R"({"code":"0000","timeStamp":2147483648000})"},
    {"CodeNotSuccess", Source::Raw, R"({"code":"4001","timeStamp":1700000000123})"},
    {"NestedTooDeep", Source::Raw, nullptr},
    {"RefusedConnection", Source::Refused, nullptr},
    {"CertificateForAnotherHost", Source::WrongCertificate, nullptr},
};

// GoogleTest finds this overload by argument lookup and uses it to print the parameter. The names
// are indexed by the enum's value, so they must stay in the order of Source.
void PrintTo(const BadAnswer& c, std::ostream* os) {
    static constexpr const char* kSource[] = {"services", "raw", "refused", "wrong certificate"};
    *os << c.name << " (" << kSource[static_cast<int>(c.source)];
    if (c.detail) *os << ": " << c.detail;
    *os << ")";
}

// Valid JSON with a good time next to 20000 nested arrays, so nothing but the depth can get it
// refused.
std::string DeepBody() {
    std::string open(20000, '['), close(20000, ']');
    return R"({"data":{"t":"1700000000123","x":)" + open + close + "}}";
}

// A TLS server on loopback whose certificate names another host.
class WrongHostServer {
  public:
    // Both routes give good answers, so a client that ignored the host name would set its clock
    // and fail the test.
    explicit WrongHostServer(const TestCertificate& c)
        : server_(c.certFile.c_str(), c.keyFile.c_str()) {
        server_.Get(".*", [](const auto&, auto& res) {
            res.set_content(R"({"data":{"t":"1700000000123"}})", "application/json");
        });
        server_.Post(".*", [](const auto&, auto& res) {
            res.set_content(R"({"code":"0000","timeStamp":1700000000123})", "application/json");
        });
        // Binding happens here and not on the thread, so the port is known, and url() is right,
        // once the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // stop() makes listen_after_bind return, which lets the join finish. Destroying a thread that
    // is still joinable would end the whole program.
    ~WrongHostServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::thread thread_;
};

class BadAnswers : public ::testing::TestWithParam<BadAnswer> {};

TEST_P(BadAnswers, LeaveTheClockAloneShowNothingAndTheNextPressRetries) {
    const BadAnswer& c = GetParam();
    // These are declared before the game, so they are destroyed after it and a server is there for
    // as long as the game may call it.
    std::unique_ptr<ServicesProcess> services;
    std::unique_ptr<RawServer> raw;
    std::unique_ptr<WrongHostServer> tls;
    std::optional<TempDir> certs;
    StartupOptions o;
    o.httpWait = 0;  // a live run's frames: nothing may wait for the network
    o.timeout = 0.5;
    switch (c.source) {
        case Source::Services:
            services = std::make_unique<ServicesProcess>(
                std::vector<std::string>{"--ts1", c.detail, "--ts2", c.detail});
            ASSERT_TRUE(services->running());
            o.ts1 = o.ts2 = services->url();
            break;
        case Source::Raw:
            raw = std::make_unique<RawServer>(RawServer::Ok(c.detail ? c.detail : DeepBody()));
            o.ts1 = o.ts2 = raw->url();
            break;
        case Source::Refused:
            o.ts1 = o.ts2 = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
            break;
        case Source::WrongCertificate: {
            certs.emplace("bad");
            const auto cert = MakeCertificate(certs->str(), "other", "DNS:time.example.org");
            tls = std::make_unique<WrongHostServer>(cert);
            o.ts1 = o.ts2 = tls->url();
            o.caFile = cert.certFile;  // trusted, so only the host name can fail it
            break;
        }
    }
    StartupGame g(o);
    auto& log = g.t().engine().log();
    // Drops what the launch wrote, so the counts below cover only the press and its answers.
    log.Clear();

    ASSERT_TRUE(g.PressEnter());
    // A live run's frame never waits for an answer: only the simulated run's pacer may.
    const int waitsBefore = g.waits;
    const auto frame = [&] { g.t().Step(); };
    for (int i = 0; i < 36; ++i) frame();  // past the fallback at 0.5 s
    // The first request brought no usable time, so the second service must have been asked, and
    // exactly once.
    EXPECT_EQ(g.Sent(CreateView::kPath2), 1);
    // Real sockets need real time: the sleep lets them progress between frames, and the
    // five-second limit keeps a silent server from hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (g.t().engine().http().InFlight() > 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        frame();
    }
    // One more frame, so that an answer that arrived last is dealt with before the checks.
    frame();

    // This holds for the borderline row too: 2147483648000 ms is 2147483648 s, one more than a
    // signed 32-bit number can hold.
    EXPECT_EQ(g.serverTime(), 0) << "the trusted clock is untouched";
    EXPECT_EQ(g.entered, 0);
    EXPECT_TRUE(g.onStartScreen());
    EXPECT_EQ(g.gm().viewDic.size(), 1u) << "nothing shown to the player";
    EXPECT_LE(log.CountContaining("HttpRequestTimestamp1"), 1u);
    EXPECT_FALSE(log.Contains("HttpRequestTimestamp2"));
    EXPECT_EQ(g.waits, waitsBefore) << "no frame waited for the network";

    g.t().StepSeconds(1.0f);
    ASSERT_TRUE(g.PressEnter());
    // The count includes the first press, so 2 means that this press sent exactly one new request.
    EXPECT_EQ(g.Sent(CreateView::kPath1), 2) << "the next press retries";
}

// The same path with a good raw answer sets the clock: the table above fails for its bodies.
TEST(BadAnswersControl, GoodRawAnswerIsAccepted) {
    RawServer raw(RawServer::Ok(R"({"data":{"t":"1700000000123"}})"));
    StartupGame g({.ts1 = raw.url(), .ts2 = raw.url(), .httpWait = 0});
    ASSERT_TRUE(g.PressEnter());
    EXPECT_TRUE(g.StepUntil([&] { return g.serverTime() != 0; }));
    // Milliseconds become whole seconds: 1700000000123 loses its last 123.
    EXPECT_EQ(g.serverTime(), 1700000000);
    EXPECT_EQ(g.entered, 1);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
