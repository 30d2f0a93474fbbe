#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/curl/CurlHttp.h"
#include "sdk/StandInPlatformSdk.h"
#include "tests/support/Services.h"
#include "tests/support/TestGame.h"

// The real HTTP client, remembering what was sent ("GET url", "POST url") and counting the
// waits for answers (the only way the seam blocks).
class RecordingHttp final : public engine::Http {
  public:
    RecordingHttp(std::vector<std::string>& sent, std::string caFile = {}, int* waits = nullptr)
        : inner_({64 * 1024, std::move(caFile)}), sent_(sent), waits_(waits) {}
    engine::HttpCall Send(engine::HttpRequest r, engine::HttpCallback done) override {
        sent_.push_back(r.method + " " + r.url);
        return inner_.Send(std::move(r), std::move(done));
    }
    void Poll() override { inner_.Poll(); }
    std::size_t InFlight() const override { return inner_.InFlight(); }
    bool Wait(double s) override {
        if (waits_) ++*waits_;
        return inner_.Wait(s);
    }

  private:
    engine::CurlHttp inner_;
    std::vector<std::string>& sent_;
    int* waits_;
};

// A game wired to real services on loopback: where each time service lives, the signing key,
// the stand-in SDK's answers, and whether a passed check is already stored.
struct StartupOptions {
    std::string ts1, ts2;
    std::string signKey = kTestSignKey;
    GameConfig::PlatformStandIn platform{};
    bool storedPass = true;
    bool storySeen = true;
    double httpWait = 2;   // the simulated run's hold on game time; 0 steps freely
    double timeout = 3;    // requests fail after this long
    std::string caFile{};  // extra trust anchor for the client
};

class StartupGame {
  public:
    explicit StartupGame(const StartupOptions& o);

    TestGame& t() { return *t_; }
    GameManager& gm();
    sdk::StandInPlatformSdk& sdk();
    int serverTime();
    bool onStartScreen();
    // Presses the start screen's enter button (false when it is not there).
    bool PressEnter();
    // Requests sent so far to a path ending like this.
    int Sent(const std::string& what) const;
    // Steps frames while sleeping a little, until pred holds or the wall limit passes.
    template <class Pred>
    bool StepUntil(Pred pred, double wallSeconds = 5);
    // Steps frames until no request is in flight.
    void Settle(double wallSeconds = 5);

    std::vector<std::string> sent;
    int waits = 0;    // calls of the client's Wait, by frames or by StepUntil
    int entered = 0;  // the game was entered (the story seam reached)

  private:
    std::unique_ptr<TestGame> t_;
};

template <class Pred>
bool StartupGame::StepUntil(Pred pred, double wallSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        t_->engine().http().Wait(0.005);
        t_->Step();
    }
    return true;
}
