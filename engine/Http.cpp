/*
 * Fails queued requests at the next poll when there is no network, checks where a URL may point,
 * and blocks a stepped run before a frame while answers are outstanding. The offline client shares
 * one flag per request with the caller's HttpCall and keeps only a weak reference to it, so the
 * caller's hold decides whether the callback runs. The pacer adds up game time itself, so it must
 * be called once before each frame.
 */
#include "engine/Http.h"

#include <algorithm>
#include <cctype>

namespace engine {

HttpCall OfflineHttp::Send(HttpRequest, HttpCallback onDone) {
    auto alive = std::make_shared<bool>(true);
    pending_.push_back({alive, std::move(onDone)});
    return HttpCall(alive);
}

void OfflineHttp::Poll() {
    // The queue is emptied before any callback runs, so a request sent from inside one waits for
    // the next poll instead of changing the vector being walked.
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
    // The bound includes host.size(), so a trailing dot leads to an empty part and is refused. A
    // fourth digit in a part fails the dot test, and 127.1 ends with two parts, which is not
    // enough.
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

// ":N" with N from 1 to 65535 in plain digits.
bool PortText(std::string_view s) {
    // Six characters are the colon and five digits, so port cannot overflow.
    if (s.size() < 2 || s.size() > 6 || s[0] != ':') return false;
    long port = 0;
    for (char c : s.substr(1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 65535;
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
        const auto close = host.find(']');
        // The brackets stay part of the host, so the colons inside an IPv6 address are not taken
        // for the port's.
        host = close == std::string_view::npos ? std::string_view{} : host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty() || host == "[]") {
        why = "address has no host";
        return false;
    }
    // After the host only a port may follow: "[::1]evil.example" names no loopback host.
    if (std::string_view after = authority.substr(host.size()); !after.empty()) {
        if (!PortText(after)) {
            why = "address must have a port from 1 to 65535 after the host, if any";
            return false;
        }
    }
    if (plain && !IsLoopbackHost(host)) {
        why = "plain http:// is only for loopback addresses";
        return false;
    }
    return true;
}

void HttpPacer::BeforeFrame(Http& http, double frameSeconds) {
    // Nothing in flight, nothing to hold: no clock read either, once the start is known.
    const std::size_t n = http.InFlight();
    if (n == 0 && gameSeconds_ >= 0) {
        lastCount_ = 0;
        gameSeconds_ += frameSeconds;
        return;
    }
    const double now = wall_->Now();
    if (gameSeconds_ < 0) {
        start_ = now;
        gameSeconds_ = 0;
    }
    // With 2.0 s stepped and 1.5 s of wall time gone, the run is 0.5 s ahead and may wait that
    // long at most; a reproducible run heeds only the limit.
    const double ahead = gameSeconds_ - (now - start_);
    gameSeconds_ += frameSeconds;
    if (n == 0) {
        lastCount_ = 0;
        return;
    }
    if (n != lastCount_) {
        lastCount_ = n;
        since_ = now;
    }
    const double waited = now - since_;
    const double budget = reproducible_ ? limit_ - waited : std::min(limit_ - waited, ahead);
    if (budget <= 0) return;
    // An answer is progress: the next request gets the whole limit again.
    if (http.Wait(budget)) since_ = wall_->Now();
}

}  // namespace engine
