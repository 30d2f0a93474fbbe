/*
 * Pins down how timers in the game manager's list count, fire and leave it as whole frames are
 * stepped. A table drives one parameterised test, which adds a timer, steps the case's frame
 * lengths, compares the running count of firings after each, and finally looks for the timer in
 * the list. The separate tests cover a bare timer's end state, the order of the walk, removal of
 * absent timers and callbacks bound to a destroyed component.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "tests/support/TestGame.h"

namespace {

struct TimerCase {
    const char* name;
    float period;
    int times;
    // Needs as many entries as firedAfter, because the test indexes both with the same i.
    std::vector<float> frames;
    std::vector<int> firedAfter;  // firings counted after each frame
    bool inListAtEnd;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TimerCase.
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name << " (period " << c.period << ", times " << c.times << ", frames";
    for (float f : c.frames) *os << ' ' << f;
    *os << ")";
}

class TimerRules : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerRules, FiresAndLeavesAsSpecified) {
    const TimerCase& c = GetParam();
    TestGame t;
    auto& gm = t.game().manager();
    int fired = 0;
    auto timer = gm.AddTimer([&] { ++fired; }, c.period, c.times);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        t.Step(c.frames[i]);
        // Counts are cumulative. With period 1, frames of 2.5, 0.5 and 0.5 must give 1, 1, 2; were
        // the surplus 1.5 carried over, the second frame would already fire.
        EXPECT_EQ(fired, c.firedAfter[i]) << "after frame " << i;
    }
    const bool inList =
        std::find(gm.timerList.begin(), gm.timerList.end(), timer) != gm.timerList.end();
    EXPECT_EQ(inList, c.inListAtEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Timer, TimerRules,
    ::testing::Values(
        TimerCase{"ZeroTimesNeverFires", 0.1f, 0, {0.5f, 0.5f}, {0, 0}, false},
        TimerCase{"OnceFiresThenLeavesNextWalk", 1.0f, 1, {1.0f, 0.1f}, {1, 1}, false},
        TimerCase{"OnceStillListedOnItsFiringFrame", 1.0f, 1, {1.0f}, {1}, true},
        TimerCase{
            "LongFrameFiresOnceAndDropsSurplus", 1.0f, -1, {2.5f, 0.5f, 0.5f}, {1, 1, 2}, true},
        TimerCase{"ForeverKeepsFiring", 0.5f, -1, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 2, 3, 4}, true},
        TimerCase{"NonPositivePeriodFiresEveryFrame",
                  0.0f,
                  3,
                  {0.01f, 0.01f, 0.01f, 0.01f},
                  {1, 2, 3, 3},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Timer, IsEndFromItsLastFiring) {
    Timer timer([] {}, 1.0f, 1);
    EXPECT_FALSE(timer.IsEnd());
    timer.Update(1.0f);
    EXPECT_TRUE(timer.IsEnd());
    EXPECT_FLOAT_EQ(timer.currTimes, 1.0f);
    EXPECT_FLOAT_EQ(timer.currTime, 0.0f);
}

TEST(Timer, WalkIsBackwardsAndNewTimersWaitForNextFrame) {
    TestGame t;
    auto& gm = t.game().manager();
    std::vector<std::string> order;
    int lateFired = 0;
    gm.timerList.clear();  // the test owns the list
    gm.AddTimer([&] { order.push_back("first"); }, 0.0f, -1);
    gm.AddTimer(
        [&] {
            order.push_back("second");
            gm.AddTimer([&] { ++lateFired; }, 0.0f, 1);
        },
        0.0f, 1);
    // The zero period makes the timer added in mid-walk due as soon as it is visited, so a
    // lateFired of 0 shows this walk passed it by.
    t.Step(0.1f);
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(lateFired, 0) << "a timer added during the walk waits for the next frame";
    t.Step(0.1f);
    EXPECT_EQ(lateFired, 1);
}

TEST(Timer, RemoveTimerOfRemovedOrEmptyTimerDoesNothing) {
    TestGame t;
    auto& gm = t.game().manager();
    auto once = gm.AddTimer([] {}, 0.1f, 1);
    t.Step(0.1f);
    t.Step(0.1f);  // removed by this walk
    const auto before = gm.timerList.size();
    gm.RemoveTimer(once);
    gm.RemoveTimer(nullptr);
    EXPECT_EQ(gm.timerList.size(), before);
}

TEST(Timer, CallbackBoundToDestroyedComponentIsSkipped) {
    TestGame t;
    auto& node = t.engine().CreateNode("owner");
    struct Owner : engine::Component {};
    auto& owner = node.AddComponent<Owner>();
    int fired = 0;
    // Repeats without limit, so a count that stops at 1 can only come from the owner's
    // destruction.
    t.game().manager().AddTimer(Callback::Bound(owner, [&] { ++fired; }), 0.1f, -1);
    t.Step(0.1f);
    t.engine().Destroy(&node);
    t.Step(0.1f);
    EXPECT_EQ(fired, 1);
}

}  // namespace
