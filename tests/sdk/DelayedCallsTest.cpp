#include "sdk/DelayedCalls.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Node.h"

namespace {

// Calls run on the first frame at or after their delay, those due on one frame in the order
// asked; a call asked from a call waits for a later frame; the owner's end ends every promise.
TEST(DelayedCalls, RunInGameTimeOnceAndNotAfterTheirOwner) {
    engine::Engine e(engine::EngineServices::Null());
    std::vector<std::string> ran;
    int frames = 0;
    std::optional<sdk::DelayedCalls> calls;
    calls.emplace(e, "Driver", [&](float) { ++frames; });
    EXPECT_EQ(e.sceneRoot().Find("Driver"), nullptr) << "no node before the first call";

    calls->After(0.5, [&] { ran.push_back("half"); });
    calls->After(0, [&] {
        ran.push_back("next");
        calls->After(0, [&] { ran.push_back("asked from a call"); });
    });
    calls->After(0.1, [&] { ran.push_back("tenth a"); });
    calls->After(0.1, [&] { ran.push_back("tenth b"); });
    calls->After(5, [&] { ran.push_back("never"); });

    const auto step = [&](float dt) {
        e.Frame(dt);
        return ran;
    };
    EXPECT_EQ(step(0.05f), (std::vector<std::string>{"next"}));
    EXPECT_EQ(step(0.05f),
              (std::vector<std::string>{"next", "tenth a", "tenth b", "asked from a call"}));
    EXPECT_EQ(step(0.3f).size(), 4u) << "0.4 s gone: the half-second call waits";
    EXPECT_EQ(step(0.2f).back(), "half");
    EXPECT_EQ(frames, 4);

    calls.reset();
    for (int i = 0; i < 10; ++i) e.Frame(1.0f);
    EXPECT_EQ(ran.size(), 5u) << "nothing runs once the owner is gone";
    EXPECT_EQ(frames, 4);
}

}  // namespace
