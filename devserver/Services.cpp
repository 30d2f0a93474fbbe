#include "devserver/Services.h"

#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Digest.h"
#include "engine/Library.h"

namespace devserver {

using nlohmann::json;
using SteadyTime = std::chrono::steady_clock::time_point;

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

namespace {

constexpr int kBodyDeadlineMs = 10000;  // from the end of the head to the end of the body
constexpr unsigned kMaxConnections = 4000;
constexpr unsigned kThreads = 4;
constexpr std::size_t kConnectionMemory = 2 * kMaxHeadBytes;  // head and read buffer
constexpr std::size_t kHugePad = 10 * 1024 * 1024;

// One request as it arrives.
struct Request {
    std::string body;
    std::size_t bodyBytes = 0;
    bool held = false;     // its answer was held back once already
    bool refused = false;  // its body ran, or was announced, past the bound
};

struct Answer {
    unsigned status = 200;
    std::string body;
    std::string type = "application/json;charset=utf-8";
};

// libmicrohttpd (and its TLS library) is loaded when serving starts: the game listens before
// its first frame and serves after it.
struct MhdApi {
    decltype(&MHD_create_response_from_buffer) create_response_from_buffer;
    decltype(&MHD_add_response_header) add_response_header;
    decltype(&MHD_destroy_response) destroy_response;
    decltype(&MHD_queue_response) queue_response;
    decltype(&MHD_get_connection_info) get_connection_info;
    decltype(&MHD_get_connection_values) get_connection_values;
    decltype(&MHD_lookup_connection_value) lookup_connection_value;
    decltype(&MHD_resume_connection) resume_connection;
    decltype(&MHD_suspend_connection) suspend_connection;
    decltype(&MHD_start_daemon) start_daemon;
    decltype(&MHD_stop_daemon) stop_daemon;
};

const std::pair<MhdApi, std::string>& LoadedMhd() {
    static const auto loaded = [] {
        engine::Library lib("libmicrohttpd.so.12");
        MhdApi a{};
        lib.Find(a.create_response_from_buffer, "MHD_create_response_from_buffer");
        lib.Find(a.add_response_header, "MHD_add_response_header");
        lib.Find(a.destroy_response, "MHD_destroy_response");
        lib.Find(a.queue_response, "MHD_queue_response");
        lib.Find(a.get_connection_info, "MHD_get_connection_info");
        lib.Find(a.get_connection_values, "MHD_get_connection_values");
        lib.Find(a.lookup_connection_value, "MHD_lookup_connection_value");
        lib.Find(a.resume_connection, "MHD_resume_connection");
        lib.Find(a.suspend_connection, "MHD_suspend_connection");
        lib.Find(a.start_daemon, "MHD_start_daemon");
        lib.Find(a.stop_daemon, "MHD_stop_daemon");
        return std::pair{a, lib.error()};
    }();
    return loaded;
}

// Only called on connections and a daemon, which exist once the library was loaded.
const MhdApi& Mhd() {
    return LoadedMhd().first;
}

// The head's line count and size; the library's memory bound only stops far larger ones.
bool HeadInBounds(MHD_Connection* c, const char* url) {
    std::size_t bytes = std::strlen(url);
    const int count = Mhd().get_connection_values(
        c, MHD_HEADER_KIND,
        [](void* cls, MHD_ValueKind, const char* key, const char* value) {
            *static_cast<std::size_t*>(cls) +=
                std::strlen(key) + (value ? std::strlen(value) : 0) + 4;
            return MHD_YES;
        },
        &bytes);
    return count <= kMaxHeaders && bytes <= kMaxHeadBytes;
}

}  // namespace

struct Services::Impl {
    Settings s;
    MHD_Daemon* daemon = nullptr;
    int listenFd = -1;  // listening, not yet served
    int port = 0;

    // What the library's threads leave to ours: deadlines, answers held back, refusals being
    // drained. All under one lock, served by one thread (Later).
    struct Timed {
        int fd;
        SteadyTime until;
    };
    struct Held {
        std::optional<SteadyTime> until;  // none: until the services stop
    };
    std::mutex mutex;
    std::unordered_map<MHD_Connection*, Timed> watched;   // request due by `until`
    std::unordered_map<MHD_Connection*, Held> held;       // suspended, answer later
    std::unordered_map<MHD_Connection*, Timed> draining;  // refused, reading what still comes
    bool stopping = false;
    int wakeFds[2] = {-1, -1};
    std::thread later;

    long long NowMs() const {
        if (s.timeMs) return *s.timeMs;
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
                   engine::Md5UpperHex(time.get<std::string>() + s.signKey);
        } catch (const json::exception&) {
            return false;
        }
    }

    // The endpoint's mode; none for an unknown path.
    const Mode* ModeFor(const std::string& method, const std::string& url) const {
        if (method == "GET" && url == "/gw/mtop.common.getTimestamp/") return &s.ts1;
        if (method == "POST" && url == "/plovetta/api/getTime") return &s.ts2;
        if (method == "GET" && url == "/server/tarvin/ad") return &s.ad;
        return nullptr;
    }

    // The misbehaving answers, once any hold is over; empty to answer properly.
    static std::optional<Answer> Misbehave(const Mode& m) {
        switch (m.kind) {
            case Mode::Kind::Ok:
            case Mode::Kind::Huge:
            case Mode::Kind::Slow:
                return std::nullopt;
            case Mode::Kind::Fail:
                return Answer{500, "{\"error\":\"internal\"}", "application/json"};
            case Mode::Kind::Silent:
                return Answer{503, "", "text/plain"};
            case Mode::Kind::Garbage:
                return Answer{200, "<html><body>502 Bad Gateway</body></html>", "text/html"};
            case Mode::Kind::Empty:
                return Answer{200, "", "application/json"};
        }
        return std::nullopt;
    }

    static Answer JsonAnswer(const Mode& m, json body) {
        if (auto bad = Misbehave(m)) return *bad;
        // A well-formed answer made 10 MB long: only a size cap keeps it out.
        if (m.kind == Mode::Kind::Huge) body["pad"] = std::string(kHugePad, 'x');
        return Answer{200, body.dump()};
    }

    Answer Route(const std::string& method, const std::string& url, const std::string& body) {
        const Mode* m = ModeFor(method, url);
        if (!m) return Answer{404, "", "text/plain"};
        if (m == &s.ts1)
            return JsonAnswer(*m, {{"api", "mtop.common.getTimestamp"},
                                   {"v", "*"},
                                   {"ret", {"SUCCESS::接口调用成功"}},
                                   {"data", {{"t", std::to_string(NowMs())}}}});
        if (m == &s.ts2) {
            if (!SignatureOk(body))
                return JsonAnswer(*m, {{"code", "4001"}, {"msg", "sign error"}});
            return JsonAnswer(*m, {{"code", "0000"}, {"timeStamp", NowMs()}});
        }
        if (auto bad = Misbehave(*m)) return *bad;
        std::string text = s.adAppId + "_" + s.adSlotId;
        // Well-formed once trimmed, but 10 MB long: only a size cap keeps it out.
        if (m->kind == Mode::Kind::Huge) text += std::string(kHugePad, ' ');
        return Answer{200, std::move(text), "text/plain"};
    }

    MHD_Result Send(MHD_Connection* c, const std::string& method, const std::string& url,
                    const Answer& a) {
        MHD_Response* r = Mhd().create_response_from_buffer(
            a.body.size(), const_cast<char*>(a.body.data()), MHD_RESPMEM_MUST_COPY);
        if (!r) return MHD_NO;
        Mhd().add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, a.type.c_str());
        // One request per connection: an idle client never holds a slot or a stop.
        Mhd().add_response_header(r, MHD_HTTP_HEADER_CONNECTION, "close");
        const MHD_Result queued = Mhd().queue_response(c, a.status, r);
        Mhd().destroy_response(r);
        if (s.log) {
            std::printf("%s %s -> %u\n", method.c_str(), url.c_str(), a.status);
            std::fflush(stdout);
        }
        return queued;
    }

    // ---- Work left to our thread ----

    void Wake() {
        const char b = 1;
        (void)!::write(wakeFds[1], &b, 1);
    }

    void Watch(MHD_Connection* c, int ms) {
        const MHD_ConnectionInfo* info =
            Mhd().get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (!info) return;
        std::lock_guard lock(mutex);
        watched[c] = {info->connect_fd,
                      std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)};
    }
    void Unwatch(MHD_Connection* c) {
        std::lock_guard lock(mutex);
        watched.erase(c);
    }

    // A closed connection leaves no work behind that could reach it.
    void Forget(MHD_Connection* c) {
        std::lock_guard lock(mutex);
        watched.erase(c);
        held.erase(c);
        draining.erase(c);
    }

    // Suspends the connection until its answer is due; false once the services stop.
    bool Hold(MHD_Connection* c, const Mode& m) {
        std::lock_guard lock(mutex);
        if (stopping) return false;
        Held h;
        if (m.kind == Mode::Kind::Slow)
            h.until = std::chrono::steady_clock::now() + std::chrono::milliseconds(m.delayMs);
        Mhd().suspend_connection(c);
        held[c] = h;
        Wake();
        return true;
    }

    // A body runs past the bound: the library only lets an answer go out before the body is
    // in when it is queued with the head, so the refusal is written here and the connection
    // suspended while our thread reads and drops what the client still sends for a moment,
    // so the refusal is not lost to a reset. Then it is closed.
    bool RefuseBody(MHD_Connection* c) {
        const MHD_ConnectionInfo* info =
            Mhd().get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (!info) return false;
        const int fd = info->connect_fd;
        static constexpr char kRefusal[] =
            "HTTP/1.1 413 Payload Too Large\r\nContent-Type: text/plain\r\nContent-Length: 0\r\n"
            "Connection: close\r\n\r\n";
        // Far smaller than any send buffer: it goes out whole or the client is gone.
        if (::send(fd, kRefusal, sizeof kRefusal - 1, MSG_NOSIGNAL | MSG_DONTWAIT) <= 0)
            return false;
        ::shutdown(fd, SHUT_WR);
        std::lock_guard lock(mutex);
        if (stopping) return false;
        Mhd().suspend_connection(c);
        draining[c] = {fd, std::chrono::steady_clock::now() + std::chrono::milliseconds(500)};
        Wake();
        return true;
    }

    // Drops what the socket holds; true when the client is done (or has sent too much).
    static bool Drained(int fd) {
        char sink[16384];
        for (int i = 0; i < 64; ++i) {
            const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
            if (n == 0) return true;
            if (n < 0) return errno != EAGAIN && errno != EINTR;
        }
        return false;
    }

    void Later() {
        for (;;) {
            std::vector<pollfd> fds{{wakeFds[0], POLLIN, 0}};
            {
                std::lock_guard lock(mutex);
                for (const auto& [c, d] : draining) fds.push_back({d.fd, POLLIN, 0});
            }
            ::poll(fds.data(), fds.size(), 50);
            char buf[64];
            while (::read(wakeFds[0], buf, sizeof buf) > 0) {
            }
            std::lock_guard lock(mutex);
            const auto now = std::chrono::steady_clock::now();
            if (stopping) {
                for (auto& [c, h] : held) Mhd().resume_connection(c);
                for (auto& [c, d] : draining) Mhd().resume_connection(c);
                held.clear();
                draining.clear();
                watched.clear();
                return;
            }
            // Unwatched before the library closes a socket (it tells us first), so a shut-down
            // never reaches a number the system has given to a newer connection.
            std::erase_if(watched, [&](const auto& w) {
                if (w.second.until > now) return false;
                ::shutdown(w.second.fd, SHUT_RDWR);  // the library sees the end and closes
                return true;
            });
            std::erase_if(held, [&](const auto& h) {
                if (!h.second.until || *h.second.until > now) return false;
                Mhd().resume_connection(h.first);
                return true;
            });
            std::erase_if(draining, [&](const auto& d) {
                if (d.second.until > now && !Drained(d.second.fd)) return false;
                Mhd().resume_connection(d.first);
                return true;
            });
        }
    }

    // ---- Library callbacks ----

    static void OnConnection(void* cls, MHD_Connection* c, void**,
                             MHD_ConnectionNotificationCode code) {
        auto* self = static_cast<Impl*>(cls);
        if (code == MHD_CONNECTION_NOTIFY_CLOSED) return self->Forget(c);
        self->Watch(c, kHeadDeadlineMs);
    }

    static void OnCompleted(void*, MHD_Connection*, void** cls, MHD_RequestTerminationCode) {
        delete static_cast<Request*>(*cls);
        *cls = nullptr;
    }

    static MHD_Result OnRequest(void* cls, MHD_Connection* c, const char* url, const char* method,
                                const char*, const char* upload, std::size_t* uploadSize,
                                void** requestCls) {
        auto* self = static_cast<Impl*>(cls);
        auto* req = static_cast<Request*>(*requestCls);
        if (!req) {  // the head is in
            *requestCls = req = new Request;
            if (!HeadInBounds(c, url)) return self->Send(c, method, url, {431, "", "text/plain"});
            const char* length =
                Mhd().lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
            // Refused as a body that runs past the bound is: a client sending it anyway
            // would otherwise lose the refusal to a reset.
            if (length && std::strtoull(length, nullptr, 10) > kMaxBodyBytes) {
                req->refused = true;
                return self->RefuseBody(c) ? MHD_YES : MHD_NO;
            }
            self->Watch(c, kBodyDeadlineMs);
            return MHD_YES;
        }
        if (req->refused) return MHD_NO;  // drained: close it
        if (*uploadSize > 0) {
            req->bodyBytes += *uploadSize;
            if (req->bodyBytes > kMaxBodyBytes) {
                self->Unwatch(c);
                req->refused = true;
                *uploadSize = 0;
                return self->RefuseBody(c) ? MHD_YES : MHD_NO;
            }
            req->body.append(upload, *uploadSize);
            *uploadSize = 0;
            return MHD_YES;
        }
        self->Unwatch(c);  // the whole request is in; answers may take their time
        if (const Mode* m = self->ModeFor(method, url);
            m && !req->held && (m->kind == Mode::Kind::Slow || m->kind == Mode::Kind::Silent)) {
            req->held = true;
            if (self->Hold(c, *m)) return MHD_YES;
        }
        return self->Send(c, method, url, self->Route(method, url, req->body));
    }
};

Services::Services(Settings s) : impl_(std::make_unique<Impl>()) {
    impl_->s = std::move(s);
}

Services::~Services() {
    Stop();
}

int Services::port() const {
    return impl_->port;
}

namespace {

// The listening socket, made here so a port in use is refused (never shared) and its error
// named; the system's whole backlog keeps a burst of connections from dropping handshakes.
int ListenOn(int port, int& bound, std::string& error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot make a socket: ") + std::strerror(errno);
        return -1;
    }
    const int on = 1;
    // Only lets a restart reuse a port whose old connections are still closing; a port that
    // another program listens on stays refused.
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        error = errno == EADDRINUSE
                    ? "port " + std::to_string(port) + " on 127.0.0.1 is already in use"
                    : "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                          std::strerror(errno);
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    if (::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    bound = ntohs(a.sin_port);
    return fd;
}

}  // namespace

bool Services::Start(std::string& error) {
    return Listen(error) && Serve(error);
}

bool Services::Listen(std::string& error) {
    if (impl_->listenFd >= 0 || impl_->daemon) return true;
    int bound = 0;
    const int fd = ListenOn(impl_->s.port, bound, error);
    if (fd < 0) return false;
    impl_->listenFd = fd;
    impl_->port = bound;
    return true;
}

bool Services::Serve(std::string& error) {
    if (impl_->daemon) return true;
    if (impl_->listenFd < 0 && !Listen(error)) return false;
    const int fd = impl_->listenFd;
    const auto refuse = [&](std::string why) {
        // Closed, so clients waiting in the backlog are refused rather than left hanging.
        ::close(std::exchange(impl_->listenFd, -1));
        impl_->port = 0;
        error = std::move(why);
        return false;
    };
    if (const std::string& why = LoadedMhd().second; !why.empty())
        return refuse("cannot serve on 127.0.0.1:" + std::to_string(impl_->port) + ": " + why);
    if (::pipe2(impl_->wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return refuse(std::string("cannot make a pipe: ") + std::strerror(errno));
    impl_->stopping = false;
    // A few threads each waiting on many connections: idle or slow clients cost a slot, not a
    // thread; answers held back are suspended connections, resumed when due.
    impl_->daemon = Mhd().start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr,
        nullptr, &Impl::OnRequest, impl_.get(), MHD_OPTION_LISTEN_SOCKET, fd,
        MHD_OPTION_THREAD_POOL_SIZE, kThreads, MHD_OPTION_CONNECTION_LIMIT, kMaxConnections,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory, MHD_OPTION_CONNECTION_TIMEOUT,
        static_cast<unsigned>(kIdleSeconds), MHD_OPTION_NOTIFY_CONNECTION, &Impl::OnConnection,
        impl_.get(), MHD_OPTION_NOTIFY_COMPLETED, &Impl::OnCompleted, nullptr, MHD_OPTION_END);
    if (!impl_->daemon) {
        for (int& w : impl_->wakeFds) ::close(std::exchange(w, -1));
        return refuse("cannot start serving on 127.0.0.1:" + std::to_string(impl_->port));
    }
    impl_->listenFd = -1;  // the daemon's now
    impl_->later = std::thread([this] { impl_->Later(); });
    return true;
}

void Services::Stop() {
    if (impl_->listenFd >= 0) ::close(std::exchange(impl_->listenFd, -1));
    if (!impl_->daemon) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->Wake();
    impl_->later.join();               // every held answer resumed: the library can end them all
    Mhd().stop_daemon(impl_->daemon);  // also closes the listening socket
    impl_->daemon = nullptr;
    for (int& w : impl_->wakeFds) ::close(std::exchange(w, -1));
}

}  // namespace devserver
