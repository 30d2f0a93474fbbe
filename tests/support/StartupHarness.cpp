/*
 * Starts a game against real HTTP services and lets a test follow it from the start screen into
 * play. The constructor prepares config and stored flags, boots, then runs one frame; afterwards
 * the test presses, steps and reads the counters.
 */
#include "tests/support/StartupHarness.h"
#include "app/Compose.h"

#include "core/GameManager.h"
#include "model/GameModel.h"
#include "services/CreateView.h"
#include "services/PlatformAccountManager.h"

StartupGame::StartupGame(const StartupOptions& o) {
    TestGame::Setup setup;
    // The client keeps a reference to sent and a pointer to waits, so this object must not be
    // moved. Both are declared before t_ and therefore outlive the game.
    setup.http = std::make_unique<RecordingHttp>(sent, o.caFile, &waits);
    setup.httpWaitSeconds = o.httpWait;
    // Boot is held back so that the stored flags below are in place first.
    setup.boot = false;
    setup.configure = [o](GameConfig& c) {
        c.services.timestamp1 = o.ts1;
        c.services.timestamp2 = o.ts2;
        c.services.timeoutSeconds = o.timeout;
        c.timeSignKey = o.signKey;
        c.platformClientId = "testclient00000001";
        c.platformStandIn = o.platform;
    };
    t_ = std::make_unique<TestGame>(std::move(setup));
    if (o.storedPass) t_->prefs().SetInt("hasCheckedCompliance", 1);
    if (o.storySeen) t_->prefs().SetInt("story", 1);
    t_->game().Boot(ComposeGame);
    // Entering the game is counted where the manager hands over to the start-up.
    t_->game().seams().enterGame = [this] { ++entered; };
    t_->Step();  // the first frame opens the start screen
}

GameManager& StartupGame::gm() {
    return t_->game().manager();
}

sdk::StandInPlatformSdk& StartupGame::sdk() {
    // The reference form of dynamic_cast throws std::bad_cast if another SDK is installed.
    return dynamic_cast<sdk::StandInPlatformSdk&>(PlatformAccountManager::Instance().platformSdk());
}

int StartupGame::serverTime() {
    return GameModel::Instance().serverTime;
}

bool StartupGame::onStartScreen() {
    return gm().FindView("CreateView") != nullptr;
}

bool StartupGame::PressEnter() {
    return t_->Click("CreateView", "enterBtn");
}

int StartupGame::Sent(const std::string& what) const {
    int n = 0;
    for (const auto& s : sent)
        if (s.ends_with(what)) ++n;
    return n;
}

void StartupGame::Settle(double wallSeconds) {
    StepUntil([this] { return t_->engine().http().InFlight() == 0; }, wallSeconds);
    t_->Step();
}
