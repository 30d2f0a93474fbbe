// idlerpg-services: the companion services of the game on 127.0.0.1. It plays the public time
// service, the maker's signed time service and the ad-configuration endpoint, and can be told
// to misbehave so the game's handling of bad answers can be tried.
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Digest.h"
#include "engine/GameFiles.h"

namespace {

using nlohmann::json;

// How one endpoint answers.
struct Mode {
    enum class Kind { Ok, Fail, Slow, Silent, Garbage, Empty, Huge } kind = Kind::Ok;
    int delayMs = 0;
};

std::optional<Mode> ParseMode(const std::string& s) {
    Mode m;
    if (s == "ok") return m;
    if (s == "fail") return m.kind = Mode::Kind::Fail, m;
    if (s == "silent") return m.kind = Mode::Kind::Silent, m;
    if (s == "garbage") return m.kind = Mode::Kind::Garbage, m;
    if (s == "empty") return m.kind = Mode::Kind::Empty, m;
    if (s == "huge") return m.kind = Mode::Kind::Huge, m;
    if (s.rfind("slow:", 0) == 0) {
        try {
            m.kind = Mode::Kind::Slow;
            m.delayMs = std::stoi(s.substr(5));
            if (m.delayMs >= 0) return m;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

struct Settings {
    int port = 0;
    std::string configPath = engine::GameFile("config/dev.json");
    std::optional<long long> timeMs;
    Mode ts1, ts2, ad;
    bool log = false;
    std::string signKey;
    std::string adAppId = "5001234";
    std::string adSlotId = "945678901";
};

bool ReadConfig(Settings& s, std::string& error) {
    std::ifstream in(s.configPath, std::ios::binary);
    if (!in) {
        error = "cannot read config " + s.configPath;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        const json j = json::parse(ss.str());
        if (j.contains("timeSignKey") && j["timeSignKey"].is_string())
            s.signKey = j["timeSignKey"].get<std::string>();
        if (j.contains("ads") && j["ads"].is_object()) {
            s.adAppId = j["ads"].value("appId", s.adAppId);
            s.adSlotId = j["ads"].value("slotId", s.adSlotId);
        }
    } catch (const json::exception&) {
        error = "config " + s.configPath + " is not valid JSON";
        return false;
    }
    if (const char* env = std::getenv("IDLERPG_TIME_SIGN_KEY"); env && *env) s.signKey = env;
    if (s.signKey.empty()) {
        error = "no signing key: set \"timeSignKey\" in the config or IDLERPG_TIME_SIGN_KEY";
        return false;
    }
    return true;
}

constexpr std::size_t kMaxBody = 64 * 1024;
constexpr std::size_t kWorkers = 64;
constexpr int kReadTimeoutMs = 500;

// The server's workers take the newest connection first: one that connects and never sends
// holds a worker only until the read times out, and a client arriving behind thousands of them
// is served by the next free worker instead of waiting for all of them to time out.
class NewestFirstPool final : public httplib::TaskQueue {
  public:
    explicit NewestFirstPool(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) threads_.emplace_back([this] { Work(); });
    }
    void enqueue(std::function<void()> fn) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(fn));
        }
        wake_.notify_one();
    }
    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            jobs_.clear();  // connections not yet read are dropped; the process is ending
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

  private:
    void Work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (stopping_) return;
                job = std::move(jobs_.back());
                jobs_.pop_back();
            }
            job();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
};

// The library listens with a backlog of 5: a burst of connections (idle ones, say) then drops
// other clients' handshakes for seconds of retries. Found by its port, the listening socket is
// given the system's whole backlog.
void WidenBacklog(int port) {
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        int listening = 0;
        socklen_t optLen = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0 ||
            a.sin_family != AF_INET || ntohs(a.sin_port) != port ||
            ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &optLen) != 0 || !listening)
            continue;
        ::listen(fd, SOMAXCONN);
        return;
    }
}

class Services {
  public:
    explicit Services(Settings s) : s_(std::move(s)) {
        server_.Get("/gw/mtop.common.getTimestamp/", [this](const auto& req, auto& res) {
            Answer(s_.ts1, res, [this] {
                return json{{"api", "mtop.common.getTimestamp"},
                            {"v", "*"},
                            {"ret", {"SUCCESS::接口调用成功"}},
                            {"data", {{"t", std::to_string(NowMs())}}}};
            });
        });
        server_.Post("/plovetta/api/getTime", [this](const auto& req, auto& res) {
            const bool signedOk = SignatureOk(req.body);
            Answer(s_.ts2, res, [this, signedOk] {
                if (!signedOk) return json{{"code", "4001"}, {"msg", "sign error"}};
                return json{{"code", "0000"}, {"timeStamp", NowMs()}};
            });
        });
        server_.Get("/server/tarvin/ad", [this](const auto& req, auto& res) {
            if (Misbehave(s_.ad, res)) return;
            std::string body = s_.adAppId + "_" + s_.adSlotId;
            // Well-formed once trimmed, but 10 MB long: only a size cap keeps it out.
            if (s_.ad.kind == Mode::Kind::Huge) body += std::string(10 * 1024 * 1024, ' ');
            res.set_content(body, "text/plain");
        });
        // One request per connection: a client's idle connection never holds up a stop.
        server_.set_keep_alive_max_count(1);
        // Bodies beyond a small bound are refused (413) without being kept in memory.
        server_.set_payload_max_length(kMaxBody);
        // A connection that sends nothing gives its worker back within a second.
        server_.set_keep_alive_timeout(1);
        server_.set_read_timeout(0, kReadTimeoutMs * 1000);
        server_.new_task_queue = [] { return new NewestFirstPool(kWorkers); };
        if (s_.log) {
            server_.set_logger([](const auto& req, const auto& res) {
                std::printf("%s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
                std::fflush(stdout);
            });
        }
    }

    int Bind() {
        const int port = s_.port == 0 ? server_.bind_to_any_port("127.0.0.1")
                                      : (server_.bind_to_port("127.0.0.1", s_.port) ? s_.port : -1);
        if (port > 0) WidenBacklog(port);
        return port;
    }
    void Listen() { server_.listen_after_bind(); }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        server_.stop();
    }

  private:
    long long NowMs() const {
        if (s_.timeMs) return *s_.timeMs;
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }

    bool SignatureOk(const std::string& body) const {
        try {
            const json j = json::parse(body);
            const auto& time = j.at("time");
            const auto& sign = j.at("sign");
            if (!time.is_string() || !sign.is_string()) return false;
            return sign.get<std::string>() ==
                   engine::Md5UpperHex(time.get<std::string>() + s_.signKey);
        } catch (const json::exception&) {
            return false;
        }
    }

    // Waits like a slow or dead server; returns early when the services stop.
    void Hold(std::optional<int> ms) {
        std::unique_lock lock(mutex_);
        if (ms)
            wake_.wait_for(lock, std::chrono::milliseconds(*ms), [this] { return stopping_; });
        else
            wake_.wait(lock, [this] { return stopping_; });
    }

    // The misbehaving answers; false when the endpoint should answer properly.
    bool Misbehave(const Mode& m, httplib::Response& res) {
        switch (m.kind) {
            case Mode::Kind::Ok:
                return false;
            case Mode::Kind::Slow:
                Hold(m.delayMs);
                return false;
            case Mode::Kind::Fail:
                res.status = 500;
                res.set_content("{\"error\":\"internal\"}", "application/json");
                return true;
            case Mode::Kind::Silent:
                Hold(std::nullopt);
                res.status = 503;
                return true;
            case Mode::Kind::Garbage:
                res.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
                return true;
            case Mode::Kind::Empty:
                res.set_content("", "application/json");
                return true;
            case Mode::Kind::Huge:
                return false;
        }
        return false;
    }

    template <class MakeBody>
    void Answer(const Mode& m, httplib::Response& res, MakeBody make) {
        if (Misbehave(m, res)) return;
        json body = make();
        // A well-formed answer made 10 MB long: only a size cap keeps it out.
        if (m.kind == Mode::Kind::Huge) body["pad"] = std::string(10 * 1024 * 1024, 'x');
        res.set_content(body.dump(), "application/json;charset=utf-8");
    }

    Settings s_;
    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    std::string ts1 = "ok", ts2 = "ok", ad = "ok";
    long long timeMs = 0;
    CLI::App app{"companion services of idlerpg on 127.0.0.1", "idlerpg-services"};
    app.add_option("--port", s.port, "port on 127.0.0.1 (0: any free one)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--config", s.configPath, "the game's config (signing key, ad ids)");
    auto* pin = app.add_option("--time-ms", timeMs,
                               "report this time (ms since 1970) instead of the clock");
    app.add_option("--ts1", ts1, "public time service: ok|fail|slow:MS|silent|garbage|empty|huge");
    app.add_option("--ts2", ts2, "signed time service: same modes");
    app.add_option("--ad", ad, "ad configuration: same modes");
    app.add_flag("--log", s.log, "print one line per request");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (*pin) s.timeMs = timeMs;
    const auto m1 = ParseMode(ts1), m2 = ParseMode(ts2), m3 = ParseMode(ad);
    if (!m1 || !m2 || !m3) {
        std::fprintf(
            stderr, "idlerpg-services: unknown mode (ok|fail|slow:MS|silent|garbage|empty|huge)\n");
        return 2;
    }
    s.ts1 = *m1;
    s.ts2 = *m2;
    s.ad = *m3;
    std::string error;
    if (!ReadConfig(s, error)) {
        std::fprintf(stderr, "idlerpg-services: %s\n", error.c_str());
        return 2;
    }

    // Termination signals are taken by a thread of our own, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Services services(s);
    const int port = services.Bind();
    if (port <= 0) {
        std::fprintf(stderr, "idlerpg-services: cannot listen on 127.0.0.1:%d\n", s.port);
        return 1;
    }
    std::printf("idlerpg-services listening on http://127.0.0.1:%d\n", port);
    std::fflush(stdout);
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        const timespec tick{0, 100 * 1000 * 1000};
        while (!done) {
            if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) {
                services.Stop();
                return;
            }
        }
    });
    services.Listen();
    done = true;
    stopper.join();
    return 0;
}
