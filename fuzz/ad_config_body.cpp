// The ad configuration's answer ("<appId>_<slotId>"), read by the ad manager as the game gets it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Compose.h"
#include "core/Game.h"
#include "engine/Http.h"
#include "fuzz/FuzzTarget.h"
#include "services/GameAdManager.h"

namespace {

// Answers every request with the body under test, on the next poll.
class FuzzHttp final : public engine::Http {
  public:
    std::string body;
    engine::HttpCall Send(engine::HttpRequest, engine::HttpCallback onDone) override {
        auto alive = std::make_shared<bool>(true);
        // The queue keeps only a weak reference to the flag, so once its last shared owner is
        // gone, Poll drops the request without running its callback.
        pending_.emplace_back(alive, std::move(onDone));
        return engine::HttpCall(alive);
    }
    void Poll() override {
        // The queue is emptied before the callbacks run, so a callback that sends again adds to
        // the new queue, is answered on the next poll and cannot disturb this loop.
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& [alive, onDone] : due) {
            auto live = alive.lock();
            if (!live || !*live) continue;
            *live = false;
            onDone(engine::HttpResponse{true, 200, body, {}});
        }
    }
    std::size_t InFlight() const override { return pending_.size(); }

  private:
    std::vector<std::pair<std::weak_ptr<bool>, engine::HttpCallback>> pending_;
};

struct AdGame {
    FuzzHttp* http;
    std::unique_ptr<Game> game;
    AdGame() {
        engine::EngineServices s = engine::EngineServices::Null();
        auto h = std::make_unique<FuzzHttp>();
        // Taken before h is moved into the services, since the body is set and Poll is called
        // through it later.
        http = h.get();
        s.http = std::move(h);
        GameConfig config;
        config.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
        game = std::make_unique<Game>(std::move(s), config);
        game->Boot(ComposeGame);
    }
};

}  // namespace

IDLERPG_FUZZ_TARGET(ad_config_body) {
    // One game is booted on the first input and reused for later ones, so state left by one input
    // is there for the next.
    static AdGame g;
    g.http->body.assign(fuzz::Text(data, size));
    GameAdManager::Instance().HttpRequest();
    g.http->Poll();
    return 0;
}
