/*
 * Exercises the scene graph, the component life cycle, tweens, widgets, random numbers, timed
 * saving and resource lookup through real engines. Recorder components write their callbacks to a
 * log owned by the test, and the order of that log is what the life cycle tests compare. Frame
 * drives everything: updates come first, then late updates, then tweens, and BeforeDraw last if
 * the engine draws. Tests that need tween steps or BeforeDraw use DrawnServices, while the others
 * run headless.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "tests/support/DrawingBackend.h"

namespace {

// Appends "tag:Event" for each callback. The log is borrowed and must stay alive as long as the
// component, since OnDestroy writes to it too.
struct Recorder : engine::Component {
    explicit Recorder(std::vector<std::string>* log, std::string tag)
        : log(log), tag(std::move(tag)) {}
    void Awake() override { log->push_back(tag + ":Awake"); }
    void Start() override { log->push_back(tag + ":Start"); }
    void Update(float) override { log->push_back(tag + ":Update"); }
    void LateUpdate() override { log->push_back(tag + ":Late"); }
    void BeforeDraw() override { log->push_back(tag + ":Draw"); }
    void OnDestroy() override { log->push_back(tag + ":Destroy"); }
    std::vector<std::string>* log;
    std::string tag;
};

// BeforeDraw comes after the frame's updates and tweens, only in frames that are drawn, only
// for the components LateUpdate visits.
TEST(Scene, LifecycleOrderAndCreationOrder) {
    // Awake runs when a component is added, before any frame. Start comes right before that
    // component's own first Update, so "a" is updated before "b" starts, while LateUpdate waits
    // until both have been updated.
    const std::vector<std::string> updates{"a:Awake", "b:Awake",  "c:Awake", "a:Start", "a:Update",
                                           "b:Start", "b:Update", "a:Late",  "b:Late"};
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        std::vector<std::string> log;  // outlives the engine, whose teardown still logs
        engine::Engine e(drawn ? DrawnServices() : engine::EngineServices::Null());
        e.CreateNode("a").AddComponent<Recorder>(&log, "a");
        e.CreateNode("b").AddComponent<Recorder>(&log, "b");
        // Switched off only after the component was added, so "c" has logged its Awake but gets no
        // Start, Update, LateUpdate or BeforeDraw.
        e.CreateNode("c").AddComponent<Recorder>(&log, "c").node().SetActive(false);
        // With no owner and no duration, this tween completes within the first frame, and its
        // entry marks where tweens run.
        e.tweens().Value(nullptr, 0, 1, 0, {}, [&] { log.push_back("tween"); });
        e.Frame(0.016f);
        std::vector<std::string> expected = updates;
        expected.push_back("tween");
        if (drawn) expected.insert(expected.end(), {"a:Draw", "b:Draw"});
        EXPECT_EQ(log, expected);
    }
}

TEST(Scene, DestroyNowAndAtEndOfFrameDiffer) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still logs
    engine::Engine e(engine::EngineServices::Null());
    auto& now = e.CreateNode("now");
    now.AddComponent<Recorder>(&log, "now");
    auto& later = e.CreateNode("later");
    later.AddComponent<Recorder>(&log, "later");
    auto hNow = now.handle();
    auto hLater = later.handle();
    // Takes effect at once: the handle empties and the name is gone before any frame runs.
    e.Destroy(&now);
    EXPECT_FALSE(hNow);
    EXPECT_EQ(e.sceneRoot().Find("now"), nullptr);
    // The node stays alive through the coming frame, so its component still gets Start, Update and
    // LateUpdate before OnDestroy.
    e.DestroyAtEndOfFrame(&later);
    EXPECT_TRUE(hLater);
    // Drops the Awake entries and the destruction of "now", leaving only what the frame itself
    // logs.
    log.clear();
    e.Frame(0.016f);
    EXPECT_FALSE(hLater);
    EXPECT_EQ(log, (std::vector<std::string>{"later:Start", "later:Update", "later:Late",
                                             "later:Destroy"}));
}

TEST(Scene, ComponentDestroyingItsOwnNodeMidUpdateIsSafe) {
    engine::Engine e(engine::EngineServices::Null());
    // Destroys its node from inside its own Update, while the engine is still going through the
    // components.
    struct SelfDestruct : engine::Component {
        void Update(float) override { engine().Destroy(&node()); }
    };
    auto& n = e.CreateNode("x");
    n.AddComponent<SelfDestruct>();
    auto h = n.handle();
    e.Frame(0.016f);
    // A second frame would trip over an entry left behind by the first.
    e.Frame(0.016f);
    EXPECT_FALSE(h);
    EXPECT_EQ(e.componentCount(), 0u);
}

TEST(Scene, FindByNameAndPathAndHiddenParentsStopUpdates) {
    std::vector<std::string> log;
    engine::Engine e(engine::EngineServices::Null());
    auto& root = e.CreateNode("panel");
    auto* icon = root.CreateChild("coinIcon");
    icon->CreateChild("num");
    // Find follows a path of child names separated by slashes; FindDeep finds a node by name
    // further down, here a grandchild.
    EXPECT_EQ(root.Find("coinIcon/num")->name(), "num");
    EXPECT_EQ(root.Find("coinIcon/none"), nullptr);
    EXPECT_EQ(root.FindDeep("num")->parent(), icon);
    icon->Find("num")->AddComponent<Recorder>(&log, "n");
    root.SetActive(false);
    log.clear();
    e.Frame(0.016f);
    EXPECT_TRUE(log.empty());
    // The icon was never switched off itself; it counts as inactive because its parent is.
    EXPECT_FALSE(icon->activeInHierarchy());
}

TEST(Scene, WorldPositionThroughRotatedParent) {
    engine::Engine e(engine::EngineServices::Null());
    auto& parent = e.CreateNode("p");
    parent.localPosition = {10, 0, 0};
    // A quarter turn about y carries local +z to world +x, so the child at {0, 0, 1} lands at 10 +
    // 1 = 11.
    parent.localRotation = engine::Quat::AngleAxis(90, {0, 1, 0});
    auto* child = parent.CreateChild("c");
    child->localPosition = {0, 0, 1};
    const auto w = child->position();
    EXPECT_NEAR(w.x, 11, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    // SetPosition takes world coordinates. The offset from the parent is {0, 0, 2}, and undoing
    // the turn makes that local x = -2.
    child->SetPosition({10, 0, 2});
    EXPECT_NEAR(child->localPosition.x, -2, 1e-5);
    EXPECT_NEAR(child->position().z, 2, 1e-5);
}

TEST(RandomGen, IntegerRangeExcludesUpperRealRangeIncludesBoth) {
    engine::Random r(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer overload leaves out its upper bound, so this yields 3, 4 or 5; the float
        // overload below may return either end.
        const int v = r.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawLow |= v == 3;
        const float f = r.Range(-3.0f, 2.0f);
        ASSERT_GE(f, -3.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty range gives back its lower bound.
    EXPECT_EQ(r.Range(5, 5), 5);
    // Equal seeds must give equal sequences.
    engine::Random a(99), b(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST(Tweens, MoveCompletesOnceAndCancelSkipsCompletion) {
    engine::Engine e(DrawnServices());
    auto& n = e.CreateNode("t");
    int done = 0;
    e.tweens().MoveLocal(n, {10, 0, 0}, 1.0f, [&] { ++done; });
    // Runs to 1.25 s, past the end of the move: the node must stop at 10 rather than overshoot,
    // and the completion must not run again.
    for (int i = 0; i < 5; ++i) e.Frame(0.25f);
    EXPECT_FLOAT_EQ(n.localPosition.x, 10);
    EXPECT_EQ(done, 1);
    e.tweens().MoveLocal(n, {0, 0, 0}, 1.0f, [&] { ++done; });
    // Halfway from 10 to 0 is 5, where Cancel leaves the node.
    e.Frame(0.5f);
    e.tweens().Cancel(&n);
    e.Frame(1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(n.localPosition.x, 5);
    e.tweens().MoveLocal(n, {9, 0, 0}, 1.0f, [&] { ++done; });
    // The tween still refers to this node, so the next frame must neither move it nor report
    // completion.
    e.Destroy(&n);
    e.Frame(1.0f);
    EXPECT_EQ(done, 1) << "a tween of a destroyed node stops silently";
}

// Update steps are for the eye: they run on drawn frames while the owner shows. The last value
// and the completion come on the same frame however the frames were drawn.
TEST(Tweens, StepsRunOnlyWhenSeenAndCompletionComesAtItsTime) {
    // From 0 to 8 in four frames of 0.25 s, the steps are 2, 4, 6 and 8. Two hidden frames lose 2
    // and 4, but the final 8 is delivered even when hidden or headless. Quarters are exact in
    // binary, so the floats can be compared for equality.
    struct Case {
        const char* name;
        bool drawn;
        int hiddenFrames;  // the owner is hidden for this many frames from the start
        std::vector<float> steps;
    } cases[] = {
        {"drawn and shown", true, 0, {2, 4, 6, 8}},
        {"drawn, hidden for two frames, then shown", true, 2, {6, 8}},
        {"drawn, hidden throughout", true, 9, {8}},
        {"headless", false, 0, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine e(c.drawn ? DrawnServices() : engine::EngineServices::Null());
        auto& n = e.CreateNode("t");
        std::vector<float> steps;
        // The frame counter lives outside the loop because the completion reads it to note when it
        // ran.
        int doneFrame = 0, frame = 0;
        e.tweens().Value(
            &n, 0, 8, 1.0f, [&](float v) { steps.push_back(v); },
            [&] {
                doneFrame = frame;
                EXPECT_FALSE(steps.empty()) << "the last value comes before the completion";
            });
        auto& moved = e.CreateNode("moved");
        // Lasts three frames and shares the visibility of the first node, so hidden and headless
        // moves are checked for their end position too.
        e.tweens().MoveLocal(moved, {4, 0, 0}, 0.75f);
        for (frame = 1; frame <= 6; ++frame) {
            // Nine hidden frames outlast the six that are run, so in that case the owner never
            // shows.
            n.SetActive(frame > c.hiddenFrames);
            moved.SetActive(frame > c.hiddenFrames);
            e.Frame(0.25f);
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(doneFrame, 4);
        EXPECT_EQ(moved.localPosition.x, 4) << "a move ends where it goes";
        EXPECT_EQ(e.tweens().count(), 0u);
    }
}

TEST(Widgets, PlainTextDropsMarkupAndInputLimitCountsCharacters) {
    engine::Engine e(engine::EngineServices::Null());
    auto& n = e.CreateNode("w");
    auto& t = n.AddComponent<engine::Text>();
    t.text = "已进入第<color=#00FF00>2章</color>";
    EXPECT_EQ(t.PlainText(), "已进入第2章");
    auto& in = n.AddComponent<engine::InputField>();
    // Each of these Chinese characters takes three bytes in UTF-8. Counting bytes would keep just
    // the first one, whereas counting characters keeps all three and drops the X.
    in.characterLimit = 3;
    in.SetText("礼包码X");
    EXPECT_EQ(in.text, "礼包码");
}

}  // namespace

namespace {

TEST(Store, SavedEveryMinuteOfRealTimeAndOnGoingToBackground) {
    auto services = engine::EngineServices::Null();
    // Fetched before the services are moved into the engine; moving the smart pointer leaves the
    // object where it is. The cast relies on Null() supplying a MemoryPrefs.
    auto* prefs = static_cast<engine::MemoryPrefs*>(services.prefs.get());
    engine::Engine e(std::move(services));
    for (int i = 0; i < 59; ++i) e.Frame(1.0f);
    EXPECT_EQ(prefs->saves(), 0);
    // The sixtieth second triggers the save, and the count then starts over, so the next one takes
    // another sixty.
    e.Frame(1.0f);
    EXPECT_EQ(prefs->saves(), 1);
    for (int i = 0; i < 60; ++i) e.Frame(1.0f);
    EXPECT_EQ(prefs->saves(), 2);
    // Pausing saves at once, without waiting for the minute to fill.
    e.SetPaused(true);
    EXPECT_EQ(prefs->saves(), 3);
}

}  // namespace

namespace {

TEST(ResourcesLookup, MissingResourceIsLoggedOncePerPath) {
    engine::Engine e(engine::EngineServices::Null());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(e.resources().Instantiate("Model/none"), nullptr);
    EXPECT_EQ(e.resources().Instantiate("Model/other"), nullptr);
    // Three failed lookups of one path make one log line, and the other path adds its own, for two
    // in total.
    EXPECT_EQ(e.log().CountContaining("resource not found: Model/none"), 1u);
    EXPECT_EQ(e.log().CountContaining("resource not found"), 2u);
}

}  // namespace
