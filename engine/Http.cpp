#include "engine/Http.h"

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

}  // namespace engine
