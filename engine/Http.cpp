#include "engine/Http.h"

#include <cctype>

namespace engine {

HttpCall OfflineHttp::Send(HttpRequest, HttpCallback onDone) {
    auto alive = std::make_shared<bool>(true);
    pending_.push_back({alive, std::move(onDone)});
    return HttpCall(alive);
}

void OfflineHttp::Poll() {
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& p : due) {
        auto alive = p.alive.lock();
        if (!alive || !*alive) continue;
        *alive = false;
        p.onDone(HttpResponse{false, 0, {}, "offline"});
    }
}

namespace {

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    // A dotted quad whose first part is 127.
    int parts = 0;
    std::size_t i = 0;
    int first = -1;
    while (i <= host.size()) {
        std::size_t j = i;
        int value = 0;
        while (j < host.size() && std::isdigit(static_cast<unsigned char>(host[j])) && j - i < 3)
            value = value * 10 + (host[j++] - '0');
        if (j == i || value > 255) return false;
        if (parts == 0) first = value;
        ++parts;
        if (j == host.size()) break;
        if (host[j] != '.') return false;
        i = j + 1;
    }
    return parts == 4 && first == 127;
}

}  // namespace

bool UrlAllowed(std::string_view url, std::string& why) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) {
            why = "address holds a space or control character";
            return false;
        }
    }
    bool plain = false;
    std::string_view rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        plain = true;
        rest = url.substr(7);
    } else {
        why = "address must start with https:// (or http:// to this machine)";
        return false;
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        why = "address must not hold a user part";
        return false;
    }
    std::string_view host = authority;
    if (host.starts_with("[")) {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) {
        why = "address has no host";
        return false;
    }
    if (plain && !IsLoopbackHost(host)) {
        why = "plain http:// is only for loopback addresses";
        return false;
    }
    return true;
}

void HttpPacer::BeforeFrame(Http& http) {
    const std::size_t n = http.InFlight();
    const auto now = std::chrono::steady_clock::now();
    if (n == 0) {
        lastCount_ = 0;
        return;
    }
    if (n != lastCount_) {
        lastCount_ = n;
        since_ = now;
    }
    const double waited = std::chrono::duration<double>(now - since_).count();
    if (waited >= limit_) return;
    // An answer is progress: the next request gets the whole limit again.
    if (http.Wait(limit_ - waited)) since_ = std::chrono::steady_clock::now();
}

}  // namespace engine
