#include "engine/curl/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/curl/CurlHandles.h"

namespace engine {

struct CurlHttp::Transfer {
    std::optional<HttpRequest> pending;  // sent, not started yet
    std::unique_ptr<curl::Easy> easy;    // null once finished or dropped
    std::weak_ptr<bool> alive;
    HttpCallback onDone;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool finished = false;
    HttpResponse response;
};

namespace {

CURLM* M(const std::shared_ptr<void>& p) {
    return static_cast<CURLM*>(p.get());
}

// Without libcurl the game plays offline, as with no network; said once.
const curl::Api* LoadOrSay(std::string& why) {
    const curl::Api* api = curl::Load(why);
    static const bool said =
        !api && std::fprintf(stderr, "idlerpg: playing without network: %s\n", why.c_str()) >= 0;
    (void)said;
    return api;
}

// The cap is enforced here, so a huge answer never sits in memory.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<CurlHttp::Transfer*>(user);
    const std::size_t n = size * count;
    if (t->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

}  // namespace

CurlHttp::CurlHttp(Options options) : options_(std::move(options)) {}

CurlHttp::~CurlHttp() = default;

void CurlHttp::Drop(Transfer& t) {
    t.easy.reset();
}

HttpCall CurlHttp::Send(HttpRequest request, HttpCallback onDone) {
    auto alive = std::make_shared<bool>(true);
    auto t = std::make_unique<Transfer>();
    t->alive = alive;
    t->onDone = std::move(onDone);
    t->maxBody = options_.maxBody;

    // Refused without touching the network; reported on the next poll like any failure.
    const auto refuse = [&](std::string why) {
        t->finished = true;
        t->response.error = std::move(why);
        t->easy.reset();
        transfers_.push_back(std::move(t));
        return HttpCall(alive);
    };
    std::string why;
    if (!UrlAllowed(request.url, why)) return refuse(why);
    // Started on the next poll: a request made while the first frame is built does not load
    // libcurl before that frame is shown.
    t->pending = std::move(request);
    transfers_.push_back(std::move(t));
    return HttpCall(alive);
}

void CurlHttp::Start(Transfer& t) {
    const HttpRequest request = std::move(*t.pending);
    t.pending.reset();
    const auto fail = [&t](std::string why) {
        t.finished = true;
        t.response.error = std::move(why);
        t.easy.reset();
    };
    std::string why;
    const curl::Api* api = LoadOrSay(why);
    if (!api) return fail("no network: " + why);
    if (!multi_) multi_ = curl::MakeMulti();
    t.easy = std::make_unique<curl::Easy>();
    CURL* e = t.easy->get();
    if (!e || !multi_) return fail("cannot start a transfer");
    const auto set = api->easy_setopt;
    set(e, CURLOPT_URL, request.url.c_str());
    set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    set(e, CURLOPT_FOLLOWLOCATION, 0L);
    set(e, CURLOPT_SSL_VERIFYPEER, 1L);
    set(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) set(e, CURLOPT_CAINFO, options_.caFile.c_str());
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    set(e, CURLOPT_WRITEFUNCTION, OnBody);
    set(e, CURLOPT_WRITEDATA, &t);
    set(e, CURLOPT_PRIVATE, &t);
    if (request.timeoutSeconds > 0)
        set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    if (request.method == "POST") {
        set(e, CURLOPT_POST, 1L);
        // Copied by curl, so the body's lifetime is the handle's.
        set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        set(e, CURLOPT_COPYPOSTFIELDS, request.body.data());
    }
    curl::HeaderList headers;
    for (const auto& [name, value] : request.headers) headers.Add(name + ": " + value);
    // No "Expect: 100-continue" round trip for small bodies.
    headers.Add("Expect:");
    t.easy->SetHeaders(std::move(headers));
    if (!t.easy->AddTo(std::static_pointer_cast<CURLM>(multi_))) fail("cannot start a transfer");
}

void CurlHttp::Pump() {
    // Abandoned requests stop at once and free their connection.
    for (auto& t : transfers_)
        if (t->alive.expired()) Drop(*t);
    std::erase_if(transfers_, [](const auto& t) { return t->alive.expired(); });
    for (auto& t : transfers_)
        if (t->pending) Start(*t);
    if (!multi_) return;  // nothing was ever started

    const curl::Api& api = curl::Calls();
    int running = 0;
    api.multi_perform(M(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = api.multi_info_read(M(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        api.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        HttpResponse& r = t->response;
        const CURLcode code = msg->data.result;
        api.easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r.status);
        if (t->tooLarge) {
            r.error = "answer longer than " + std::to_string(t->maxBody) + " bytes";
        } else if (code != CURLE_OK) {
            const std::string reason = t->easy ? t->easy->error() : std::string();
            r.error = reason.empty() ? api.easy_strerror(code) : reason;
        } else {
            r.body = std::move(t->body);
            r.ok = r.status >= 200 && r.status < 300;
            if (!r.ok) r.error = "HTTP " + std::to_string(r.status);
        }
        t->finished = true;
        Drop(*t);
    }
}

void CurlHttp::Poll() {
    if (transfers_.empty()) return;  // idle: curl has nothing to move on
    Pump();
    // Callbacks may send new requests: hand out what is finished now, keep the rest.
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto& t : transfers_)
        if (t->finished) done.push_back(std::move(t));
    std::erase_if(transfers_, [](const auto& t) { return !t; });
    for (auto& t : done) {
        auto alive = t->alive.lock();
        if (!alive || !*alive) continue;
        *alive = false;
        t->onDone(t->response);
    }
}

std::size_t CurlHttp::InFlight() const {
    return static_cast<std::size_t>(
        std::count_if(transfers_.begin(), transfers_.end(),
                      [](const auto& t) { return !t->finished && !t->alive.expired(); }));
}

bool CurlHttp::Wait(double maxSeconds) {
    const auto ready = [this] {
        return std::any_of(transfers_.begin(), transfers_.end(),
                           [](const auto& t) { return t->finished && !t->alive.expired(); });
    };
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, maxSeconds));
    Pump();
    while (!ready() && InFlight() > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !multi_) break;
        curl::Calls().multi_poll(M(multi_), nullptr, 0,
                                 static_cast<int>(std::min<long long>(left.count(), 50)), nullptr);
        Pump();
    }
    return ready();
}

}  // namespace engine
