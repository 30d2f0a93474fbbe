#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "tests/support/AdHarness.h"
#include "tests/support/TempDir.h"

namespace {

using Behaviour = sdk::StandInAdSdk::Behaviour;

// A load listener that writes down what it heard.
struct Heard final : sdk::RewardVideoAdListener {
    // Kept in order of arrival, so comparing the whole list checks the sequence as well as the
    // absence of repeats.
    std::vector<std::string> calls;
    int code = 0;
    std::string message;
    void OnError(int c, const std::string& m) override {
        calls.push_back("OnError");
        code = c;
        message = m;
    }
    void OnRewardVideoAdLoad(std::shared_ptr<sdk::RewardVideoAd>) override {
        calls.push_back("OnRewardVideoAdLoad");
    }
    void OnRewardVideoCached() override { calls.push_back("OnRewardVideoCached"); }
    // Logged under a label of its own, so the expected lists can tell this overload from the one
    // without an ad.
    void OnRewardVideoCached(std::shared_ptr<sdk::RewardVideoAd>) override {
        calls.push_back("OnRewardVideoCached(ad)");
    }
};

TEST(StandInAdSdk, LoadsAnswerAfterTheirDelayAsConfigured) {
    struct Case {
        const char* name;
        bool started;
        bool reachable;
        int errorCode;
        std::vector<std::string> calls;
        int code;
    } cases[] = {
        {"loaded",
         true,
         true,
         0,
         {"OnRewardVideoAdLoad", "OnRewardVideoCached", "OnRewardVideoCached(ad)"},
         0},
        {"before initialisation", false, true, 0, {"OnError"}, sdk::StandInAdSdk::kNotInitialised},
        {"no network", true, false, 0, {"OnError"}, sdk::StandInAdSdk::kNoNetwork},
        {"configured error", true, true, 20001, {"OnError"}, 20001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame t;
        Behaviour b;
        // The two steps further down bracket this delay: 1.9 s must bring nothing, 2.1 s must have
        // brought the answer.
        b.loadDelaySeconds = 2;
        b.loadErrorCode = c.errorCode;
        b.loadErrorMessage = "no fill";
        sdk::StandInAdSdk s(t.engine(), b);
        // The case that skips this block has a reachable network and no configured error, so only
        // the missing start can explain its error code.
        if (c.started) {
            sdk::AdConfig config;
            config.appId = "5001234";
            s.Init(config);
            s.Start({});
        }
        t.platform().reachable = c.reachable;
        auto heard = std::make_shared<Heard>();
        sdk::AdSlot slot;
        slot.codeId = "945678901";
        s.CreateAdNative()->LoadRewardVideoAd(slot, heard, true);
        t.StepSeconds(1.9f);
        EXPECT_TRUE(heard->calls.empty()) << "not before the delay";
        t.StepSeconds(0.2f);
        EXPECT_EQ(heard->calls, c.calls);
        EXPECT_EQ(heard->code, c.code);
        // Failed loads are recorded too, so one entry is expected in every case.
        ASSERT_EQ(s.loads.size(), 1u);
        EXPECT_EQ(s.loads[0].codeId, "945678901");
    }
}

// A game left running loads and logs without end; the stand-in keeps only the latest.
TEST(StandInAdSdk, KeepsTheLatestRecordsOnly) {
    TestGame t;
    sdk::StandInAdSdk s(t.engine(), Behaviour{});
    auto native = s.CreateAdNative();
    // Three times the limit, so the first two thirds must have been dropped. With a limit of 10,
    // loads 0 to 29 would leave 20 to 29, which is what the front and back checks compute.
    const std::size_t many = sdk::StandInAdSdk::kKeptRecords * 3;
    for (std::size_t i = 0; i < many; ++i) {
        sdk::AdSlot slot;
        slot.codeId = std::to_string(i);
        native->LoadRewardVideoAd(slot, std::make_shared<Heard>(), true);
        s.Log("line " + std::to_string(i));
        t.Step();
    }
    ASSERT_EQ(s.loads.size(), sdk::StandInAdSdk::kKeptRecords);
    EXPECT_EQ(s.loads.back().codeId, std::to_string(many - 1));
    EXPECT_EQ(s.loads.front().codeId, std::to_string(many - sdk::StandInAdSdk::kKeptRecords));
    ASSERT_EQ(s.sdkLog.size(), sdk::StandInAdSdk::kKeptRecords);
    EXPECT_EQ(s.sdkLog.back(), "line " + std::to_string(many - 1));
}

TEST(StandInAdSdk, NoNetworkModeCutsThePlatformsReachability) {
    TestGame t;
    // The clipboard round trip shows that the wrapper cuts reachability alone and leaves this
    // other platform service working.
    auto cut = sdk::WithoutNetwork(std::make_unique<engine::NullPlatform>());
    EXPECT_FALSE(cut->NetworkReachable());
    cut->SetClipboard("礼包码");
    EXPECT_EQ(cut->GetClipboard(), "礼包码");
}

// The pitch is a row's length in bytes, padding included, so the row is found with byte arithmetic
// before the cast to 32-bit pixels. The mask drops the top byte and keeps the three colour
// channels. Needs a surface of four bytes per pixel and a point inside it; neither is checked.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// A region that holds a picture or text has many colours and something bright.
void ExpectDrawn(SDL_Surface* s, engine::Node& panel, std::initializer_list<const char*> widgets) {
    for (const char* w : widgets) {
        SCOPED_TRACE(w);
        engine::Node* n = panel.FindDeep(w);
        // A failed ASSERT returns from this helper only: the remaining widgets are skipped, but
        // the calling test goes on.
        ASSERT_TRUE(n);
        const engine::Rect r = n->ScreenRect();
        std::set<Uint32> seen;
        int bright = 0;
        for (int y = int(r.y); y < int(r.y + r.h); ++y)
            for (int x = int(r.x); x < int(r.x + r.w); ++x) {
                const Uint32 p = PixelAt(s, x, y);
                seen.insert(p);
                // The sum of three channels runs from 0 to 765, so the threshold of 330 below is
                // an average of 110 per channel.
                bright = std::max(bright, int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)));
            }
        EXPECT_GT(seen.size(), 8u);
        EXPECT_GT(bright, 330);
    }
}

// The contrast (WCAG) of a region's commonest colour, its background, against its brightest.
double ContrastIn(SDL_Surface* s, const engine::Node& n) {
    const engine::Rect r = n.ScreenRect();
    std::map<Uint32, int> count;
    Uint32 bright = 0;
    // A plain channel sum is enough to pick the brightest pixel; the weighted luminance is worked
    // out later, for the two chosen colours only.
    auto sum = [](Uint32 p) { return (p >> 16 & 255) + (p >> 8 & 255) + (p & 255); };
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            const Uint32 p = PixelAt(s, x, y);
            ++count[p];
            if (sum(p) > sum(bright)) bright = p;
        }
    Uint32 back = 0;
    int most = 0;
    // The map runs in ascending colour order and the comparison is strict, so on a tie the lowest
    // colour value counts as the background.
    for (auto [p, c] : count)
        if (c > most) most = c, back = p;
    auto lum = [](Uint32 p) {
        // Undoes the sRGB curve for one channel, giving 0 for 0 and 1 for 255, because luminance
        // must be summed over linear light.
        auto lin = [](double c) {
            c /= 255;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(p >> 16 & 255) + 0.7152 * lin(p >> 8 & 255) + 0.0722 * lin(p & 255);
    };
    const double a = lum(bright), b = lum(back);
    // The lighter colour goes on top, so the ratio is never below 1. White on black gives 1.05 /
    // 0.05 = 21, and two equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// In the window the video waits for the player: a countdown, a skip button while it plays, and
// the close (and watch-again) buttons once the reward has arrived.
TEST(StandInAdSdk, TheVideoPanelCountsDownAndWaitsForThePlayer) {
    Behaviour b;
    b.interactive = true;
    b.loadDelaySeconds = 0.2;
    b.videoSeconds = 5;
    b.watchAgain = true;
    AdGame g(b);
    g.t.Step();
    g.gm().CloseView("CreateView");
    g.t.EnterPlay();
    g.InitSdk();
    g.LoadVideo();
    int paid = 0;
    g.gm().PlayAwardAds([&] { ++paid; });
    g.t.StepSeconds(1);
    // The two lambdas below use this pointer, so they may be called only while the panel is up.
    // After the close the test asks the SDK for the panel again instead.
    engine::Node* panel = g.sdk->panel();
    ASSERT_TRUE(panel);
    auto text = [&](const char* w) {
        return panel->FindDeep(w)->GetComponentInChildren<engine::Text>()->text;
    };
    auto shown = [&](const char* w) { return panel->FindDeep(w)->activeInHierarchy(); };
    EXPECT_EQ(text("countdown"), "4秒后可领取奖励");
    EXPECT_TRUE(shown("skipBtn"));
    EXPECT_FALSE(shown("closeBtn"));

    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    ASSERT_TRUE(painter) << error;
    painter->Draw(g.t.engine());
    ASSERT_TRUE(painter->SavePng(ShotDir() + "/ad-video.png", error)) << error;
    ExpectDrawn(painter->surface(), *panel, {"adTag", "countdown", "ribbon", "art", "skipBtn"});
    // Our own text reads at 4.5:1 at least.
    EXPECT_GE(ContrastIn(painter->surface(), *panel->FindDeep("countdown")), 4.5);

    // Together with the first second this makes 5.1 s, just past the five-second video.
    g.t.StepSeconds(4.1f);
    EXPECT_EQ(text("countdown"), "奖励已发放");
    EXPECT_FALSE(shown("skipBtn"));
    EXPECT_TRUE(shown("closeBtn"));
    EXPECT_TRUE(shown("againBtn"));
    EXPECT_EQ(text("againBtn"), "再看一个，再得1个金币");
    EXPECT_EQ(paid, 1);
    g.t.StepSeconds(20);
    EXPECT_TRUE(g.sdk->playing()) << "the player closes it";
    painter->Draw(g.t.engine());
    // Both buttons were hidden in the first picture, so the scene had to be painted again before
    // measuring them.
    ExpectDrawn(painter->surface(), *panel, {"closeBtn", "againBtn"});

    // Presses and releases at the centre of the button's box, so the close goes through the
    // engine's pointer input rather than a direct call.
    const engine::Rect r = panel->FindDeep("closeBtn")->ScreenRect();
    g.t.engine().PointerDown({r.x + r.w / 2, r.y + r.h / 2});
    g.t.engine().PointerUp({r.x + r.w / 2, r.y + r.h / 2});
    g.t.Step();
    EXPECT_FALSE(g.sdk->playing());
    EXPECT_FALSE(g.sdk->panel());
    EXPECT_EQ(g.sdk->trace.back(), "OnAdClose");
    // Still one: neither the long wait nor the close pays a second time.
    EXPECT_EQ(paid, 1);
}

}  // namespace
