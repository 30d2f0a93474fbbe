// The ad-configuration request at launch against real answers on loopback.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/curl/CurlHttp.h"
#include "tests/support/AdHarness.h"
#include "tests/support/Services.h"

namespace {

// How a case gets its answer: a fixed body, the services process in a given mode, or a port on
// which nothing listens.
enum class Source { Raw, Services, Refused };

TEST(AdConfig, OnlyAppIdUnderscoreSlotIdInitialisesTheSdk) {
    struct Case {
        const char* name;
        Source source;
        const char* detail;  // the raw body, or the services' mode
        bool initialised;
        const char* appId;
        const char* slotId;
    } cases[] = {
        {"ids, trimmed", Source::Raw, " 5001234 _\t945678901\r\n", true, "5001234", "945678901"},
        {"the companion services", Source::Services, "ok", true, "5001234", "945678901"},
        {"no underscore", Source::Raw, "5001234945678901", false, "", ""},
        {"two underscores", Source::Raw, "5001234_9456_78901", false, "", ""},
        {"empty", Source::Services, "empty", false, "", ""},
        {"HTML", Source::Services, "garbage", false, "", ""},
        {"10 MB", Source::Services, "huge", false, "", ""},
        {"server error", Source::Services, "fail", false, "", ""},
        {"slower than the time-out", Source::Services, "slow:4000", false, "", ""},
        {"refused connection", Source::Refused, nullptr, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The servers and the url are declared before the game, so they are destroyed after it and
        // outlast its requests.
        std::unique_ptr<RawServer> raw;
        std::unique_ptr<ServicesProcess> services;
        std::string url;
        if (c.source == Source::Raw) {
            raw = std::make_unique<RawServer>(RawServer::Ok(c.detail));
            url = raw->url();
        } else if (c.source == Source::Services) {
            services =
                std::make_unique<ServicesProcess>(std::vector<std::string>{"--ad", c.detail});
            ASSERT_TRUE(services->running());
            url = services->url();
        } else {
            url = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
        }
        TestGame::Setup setup;
        setup.http = std::make_unique<engine::CurlHttp>();
        setup.configure = [&url](GameConfig& config) {
            config.services.adConfig = url;
            // Kept short so that the case with the slow answer runs into it well within the
            // six-second limit below.
            config.services.timeoutSeconds = 1;
        };
        AdGame g({}, std::move(setup));
        // Emptied before the first frame, so ids found afterwards can only come from the answer.
        g.ads().appId = g.ads().awardId = "";
        auto& http = g.t.engine().http();
        g.t.Step();  // the launch sends the request
        // The answers travel over real sockets, so the limit is wall-clock time and not game time.
        // If a request hangs, the loop still ends and the InFlight check reports it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (http.InFlight() > 0 && std::chrono::steady_clock::now() < end) {
            http.Wait(0.01);
            g.t.Step();
        }
        // Gives the game further frames to act on the answer before the results are read.
        g.t.StepSeconds(0.5f);
        EXPECT_EQ(http.InFlight(), 0u);
        EXPECT_EQ(g.ads().sdkInitialised(), c.initialised);
        EXPECT_EQ(g.sdk->inits, c.initialised ? 1 : 0);
        EXPECT_EQ(g.sdk->started, c.initialised);
        EXPECT_EQ(g.ads().appId, c.appId);
        EXPECT_EQ(g.ads().awardId, c.slotId);
        // Good or bad, the answer must stay invisible to the player; a failure may leave at most
        // one line in the log.
        EXPECT_TRUE(g.notices->tips.empty());
        EXPECT_TRUE(g.notices->alerts.empty());
        if (!c.initialised) {
            EXPECT_LE(g.t.engine().log().CountContaining("[GameAd]"), 1u);
        }
    }
}

}  // namespace
