#include "engine/curl/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/curl/CurlHandles.h"

namespace engine {

struct CurlHttp::Transfer {
    std::unique_ptr<curl::Easy> easy;  // null once finished or dropped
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

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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

CurlHttp::CurlHttp(Options options) : options_(std::move(options)) {
    GlobalInit();
    multi_ = curl::MakeMulti();
}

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
    t->easy = std::make_unique<curl::Easy>();
    CURL* e = t->easy->get();
    if (!e) return refuse("cannot start a transfer");
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (request.timeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    if (request.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // Copied by curl, so the body's lifetime is the handle's.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.data());
    }
    curl::HeaderList headers;
    for (const auto& [name, value] : request.headers) headers.Add(name + ": " + value);
    // No "Expect: 100-continue" round trip for small bodies.
    headers.Add("Expect:");
    t->easy->SetHeaders(std::move(headers));
    if (!t->easy->AddTo(std::static_pointer_cast<CURLM>(multi_)))
        return refuse("cannot start a transfer");
    transfers_.push_back(std::move(t));
    return HttpCall(alive);
}

void CurlHttp::Pump() {
    // Abandoned requests stop at once and free their connection.
    for (auto& t : transfers_)
        if (t->alive.expired()) Drop(*t);
    std::erase_if(transfers_, [](const auto& t) { return t->alive.expired(); });

    int running = 0;
    curl_multi_perform(M(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(M(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        HttpResponse& r = t->response;
        const CURLcode code = msg->data.result;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r.status);
        if (t->tooLarge) {
            r.error = "answer longer than " + std::to_string(t->maxBody) + " bytes";
        } else if (code != CURLE_OK) {
            const std::string reason = t->easy ? t->easy->error() : std::string();
            r.error = reason.empty() ? curl_easy_strerror(code) : reason;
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
        if (left.count() <= 0) break;
        curl_multi_poll(M(multi_), nullptr, 0,
                        static_cast<int>(std::min<long long>(left.count(), 50)), nullptr);
        Pump();
    }
    return ready();
}

}  // namespace engine
