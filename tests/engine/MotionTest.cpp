/*
 * Steps whole engines frame by frame and checks where walking agents and animated parts end up.
 * The animation tests build small models from JSON or by hand, play clips by name and compare the
 * parts' local transforms with values worked out from the keys. Frame advances a clip's time,
 * while parts take their pose only for a draw, so tests call PrepareDraw before reading a pose
 * that no drawn frame has applied yet. The last tests load the game's own model files and feed the
 * loader broken ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/ModelLoader.h"
#include "engine/NavAgent.h"
#include "engine/Shape.h"
#include "tests/support/DrawingBackend.h"

namespace {

// Sixty of these make one second, so the frame counts below read as sixtieths of a second.
constexpr float kFrame = 1.0f / 60.0f;

TEST(NavAgent, WalksStraightAtItsSpeedAndStopsAtTheStoppingDistance) {
    engine::Engine e(engine::EngineServices::Null());
    auto& n = e.CreateNode("walker");
    auto& a = n.AddComponent<engine::NavAgent>();
    a.speed = 5;
    // So large that speeding up and turning take practically no time, which lets the expected
    // distances follow from the speed alone.
    a.acceleration = a.angularSpeed = 1e7f;
    a.stoppingDistance = 2;
    a.SetDestination({10, 3, 0});  // the map is flat: height is ignored
    for (int i = 0; i < 60; ++i) e.Frame(kFrame);
    EXPECT_NEAR(n.position().x, 5, 1e-3f) << "5 units in one second";
    EXPECT_EQ(n.position().y, 0);
    // The target lies along +x, and a yaw of 0 faces +z, hence 90 degrees.
    EXPECT_NEAR(n.rotation().YawDegrees(), 90, 1e-3f) << "faces the way it walks";
    // Reaching the stopping distance takes 8 units, or 1.6 s at speed 5. These frames bring the
    // total to 3 s, well past the stop.
    for (int i = 0; i < 120; ++i) e.Frame(kFrame);
    EXPECT_FALSE(a.hasPath());
    EXPECT_LE(a.remainingDistance(), 2.0f);
    // One step is 5/60, about 0.083 units, so the agent must halt between roughly 1.917 and 2
    // units from the target.
    EXPECT_GT(a.remainingDistance(), 2.0f - 5 * kFrame) << "stops within one step of it";

    a.SetDestination({-10, 0, 0});
    e.Frame(kFrame);
    // The node is moved while the agent is off. On being enabled, the agent must take the new
    // place as its own, or the next frame would pull the node back or walk it on towards the old
    // target.
    a.SetEnabled(false);
    n.localPosition = {0, 0, 4};
    a.SetEnabled(true);
    EXPECT_FALSE(a.hasPath()) << "re-attached where it was put, path dropped";
    EXPECT_EQ(a.destination(), (engine::Vec3{0, 0, 4}));
    e.Frame(kFrame);
    EXPECT_EQ(n.position(), (engine::Vec3{0, 0, 4}));
}

TEST(Animation, ClipsLoopOrHoldAndPlayingResetsTheParts) {
    engine::Engine e(DrawnServices());
    // The arm rests at x = 1 and only "spin" moves it; only "once" scales the leg. Playing one
    // clip after the other therefore shows whether parts the new clip does not touch return to
    // rest. "once" leaves out "loop" and is expected to hold its end.
    engine::RegisterModel(e.resources(), R"({"path": "Model/t", "root": {"name": "t", "children": [
        {"name": "model", "animation": {"clips": [
            {"name": "spin", "length": 1, "loop": true, "tracks": [
                {"part": "arm", "keys": [{"t": 0, "pos": [0, 0, 0]}, {"t": 1, "pos": [0, 2, 0]}]}]},
            {"name": "once", "length": 0.5, "tracks": [
                {"part": "leg", "keys": [{"t": 0, "scale": [1, 1, 1]}, {"t": 0.5, "scale": [3, 3, 3]}]}]}]},
         "children": [{"name": "arm", "pos": [1, 0, 0], "shape": {"kind": "box", "color": "#FF0000"}},
                      {"name": "leg", "shape": {"kind": "cylinder", "size": [1, 2, 1]}}]}]}})");
    engine::Node* model = e.resources().Instantiate("Model/t");
    ASSERT_NE(model, nullptr);
    engine::Node* m = model->Find("model");
    auto* anim = m->GetComponent<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetClipCount(), 2);
    EXPECT_EQ(anim->GetClip("once")->length, 0.5f);
    EXPECT_EQ(anim->GetClip("nope"), nullptr);
    EXPECT_FALSE(anim->Play("nope"));
    EXPECT_EQ(m->Find("leg")->GetComponent<engine::Shape>()->kind, engine::Shape::Kind::Cylinder);

    ASSERT_TRUE(anim->Play("spin"));
    // At 0.25 s into the loop the arm is a quarter of the way from 0 to 2, which is 0.5.
    for (int i = 0; i < 75; ++i) e.Frame(kFrame);  // 1.25 s: a quarter into the second loop
    EXPECT_NEAR(m->Find("arm")->localPosition.y, 0.5f, 1e-3f);
    EXPECT_TRUE(anim->isPlaying());
    ASSERT_TRUE(anim->Play("once"));
    e.PrepareDraw();  // what a frame drawn now shows
    EXPECT_EQ(m->Find("arm")->localPosition, (engine::Vec3{1, 0, 0})) << "back to its rest pose";
    // One second is twice the length of "once", so the clip has ended and the leg stays at its
    // last key.
    for (int i = 0; i < 60; ++i) e.Frame(kFrame);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(m->Find("leg")->localScale.x, 3, 1e-4f)
        << "a clip that does not loop holds its end";
    anim->Rewind();
    EXPECT_EQ(anim->time(), 0);
    // Rewinding sets the time back; the leg shows the first key's scale of 1 once it is posed
    // again.
    e.PrepareDraw();
    EXPECT_EQ(m->Find("leg")->localScale.x, 1);
}

TEST(Animation, ClipsGivenOrReplacedAfterAPlayAreResolvedAgain) {
    engine::Engine e(DrawnServices());
    auto& n = e.CreateNode("model");
    engine::Node& arm = *n.CreateChild("arm");
    auto& anim = n.AddComponent<engine::Animation>();
    // Builds a clip set holding one clip that moves "arm" from the origin to height y in one
    // second, so half a second gives y / 2.
    auto clipsMoving = [](const char* name, float y) {
        engine::AnimationClip c;
        c.name = name;
        engine::AnimationKey a, b;
        a.hasPosition = b.hasPosition = true;
        b.time = 1;
        b.position = {0, y, 0};
        c.tracks.push_back({"arm", {a, b}});
        return std::make_shared<const std::vector<engine::AnimationClip>>(
            std::vector<engine::AnimationClip>{c});
    };
    EXPECT_FALSE(anim.Play("up")) << "no clips yet";
    anim.clips = clipsMoving("up", 2);
    ASSERT_TRUE(anim.Play("up"));
    for (int i = 0; i < 30; ++i) e.Frame(kFrame);
    EXPECT_NEAR(arm.localPosition.y, 1, 1e-3f);
    // The test keeps no reference to the old set, and this assignment drops the one in clips. The
    // component must hold its own for the next frame to read the playing clip.
    anim.clips = clipsMoving("down", -4);  // the set playing stays valid until the next play
    e.Frame(kFrame);
    // The new set has other tracks, so Play has to look up its clip and parts afresh instead of
    // using what it resolved for "up".
    ASSERT_TRUE(anim.Play("down"));
    e.PrepareDraw();
    EXPECT_EQ(arm.localPosition.y, 0) << "back to its rest pose";
    for (int i = 0; i < 30; ++i) e.Frame(kFrame);
    EXPECT_NEAR(arm.localPosition.y, -2, 1e-3f);
}

// Headless frames move the clips' time and leave the parts alone; posing for a draw then shows
// exactly what an engine drawing every frame shows at that moment.
TEST(Animation, HeadlessFramesPoseNothingUntilAFrameIsDrawn) {
    // The return type is spelled out because a lambda would otherwise deduce a Node by value and
    // try to copy it.
    auto build = [](engine::Engine& e) -> engine::Node& {
        engine::RegisterModel(e.resources(),
                              R"({"path": "Model/t", "root": {"name": "t", "children": [
            {"name": "model", "animation": {"clips": [
                {"name": "spin", "length": 1, "loop": true, "tracks": [
                    {"part": "arm", "keys": [{"t": 0, "pos": [0, 0, 0]}, {"t": 1, "pos": [0, 2, 0]}]}]},
                {"name": "once", "length": 0.5, "tracks": [
                    {"part": "leg", "keys": [{"t": 0, "euler": [0, 0, 0]}, {"t": 0.5, "euler": [0, 90, 0]}]}]}]},
             "children": [{"name": "arm", "pos": [1, 0, 0]}, {"name": "leg"}]}]}})");
        return *e.resources().Instantiate("Model/t")->Find("model");
    };
    engine::Engine drawn(DrawnServices());
    engine::Engine headless(engine::EngineServices::Null());
    engine::Node& d = build(drawn);
    engine::Node& h = build(headless);
    // Steps run on from one another: 50 and 40 frames take "spin" to 1.5 s, inside its second
    // loop. "once" is checked in mid-clip at 10 frames and past its end at 70. The last step plays
    // without a single frame, so only PrepareDraw can put the arm back to rest.
    struct Step {
        const char* play;  // played before the frames, if any
        int frames;
    } steps[] = {{"spin", 50},  {nullptr, 40}, {"once", 10},
                 {nullptr, 60}, {"spin", 1},   {"once", 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.play ? s.play : "on") + " " + std::to_string(s.frames));
        // Taken before Play, so neither Play nor the frames after it may touch the headless parts.
        const engine::Vec3 arm = h.Find("arm")->localPosition;
        const float legYaw = h.Find("leg")->localRotation.YawDegrees();
        for (engine::Node* m : {&d, &h}) {
            if (s.play) {
                ASSERT_TRUE(m->GetComponent<engine::Animation>()->Play(s.play));
            }
        }
        for (int i = 0; i < s.frames; ++i) {
            drawn.Frame(kFrame);
            headless.Frame(kFrame);
        }
        EXPECT_EQ(h.Find("arm")->localPosition, arm) << "nothing posed headless";
        EXPECT_EQ(h.Find("leg")->localRotation.YawDegrees(), legYaw);
        headless.PrepareDraw();
        drawn.PrepareDraw();  // a play after the last drawn frame shows on the next
        // The comparison is exact, without a tolerance: both engines must reach the same clip time
        // and compute the pose in the same way.
        for (const char* part : {"arm", "leg"}) {
            EXPECT_EQ(h.Find(part)->localPosition, d.Find(part)->localPosition) << part;
            EXPECT_EQ(h.Find(part)->localRotation.YawDegrees(),
                      d.Find(part)->localRotation.YawDegrees())
                << part;
        }
    }
    EXPECT_EQ(h.Find("arm")->localPosition, (engine::Vec3{1, 0, 0})) << "the last play reset it";
}

TEST(Models, EveryGameModelLoadsWithTheClipsItPlays) {
    engine::Engine e(engine::EngineServices::Null());
    // The source folder comes from the build as an absolute prefix, so the test does not depend on
    // the directory it is started in.
    const auto errors =
        engine::LoadModels(e.resources(), std::string(IDLERPG_SOURCE_DIR) + "/assets/models");
    // gtest evaluates the streamed part only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    struct Case {
        const char* path;
        std::vector<const char*> clips;
    } cases[] = {
        {"Model/player", {"idle", "walk", "attack", "attack2", "attack3", "attack4"}},
        {"Model/model", {"idle", "attack"}},
        {"Model/model1", {"idle", "attack"}},
        {"Model/model2", {"idle", "attack"}},
        {"Model/model3", {"idle", "attack"}},
        {"Model/model4", {"idle", "attack"}},
        {"Model/model5", {"idle", "attack"}},
        {"Model/Pet", {"idle", "walk"}},
        {"Effects/RangeMagic", {"play"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Node* n = e.resources().Instantiate(c.path);
        ASSERT_NE(n, nullptr);
        engine::Node* model = n->Find("model");
        ASSERT_NE(model, nullptr);
        auto* anim = model->GetComponent<engine::Animation>();
        ASSERT_NE(anim, nullptr);
        for (const char* clip : c.clips) {
            const engine::AnimationClip* found = anim->GetClip(clip);
            ASSERT_NE(found, nullptr) << clip;
            const std::string name = clip;
            // Only standing and walking repeat; attacks and the effect's "play" must run out.
            EXPECT_EQ(found->loop, name == "idle" || name == "walk") << clip;
        }
        // At least one shape at or below the model node, or there would be nothing to see.
        EXPECT_NE(model->GetComponentInChildren<engine::Shape>(), nullptr);
    }
    EXPECT_TRUE(e.resources().Exists("Model/map"));
}

TEST(Models, BadDescriptionsNameTheirFault) {
    engine::Engine e(engine::EngineServices::Null());
    // In turn: no path, an unknown shape kind, a position of two numbers, and a clip of zero
    // length.
    const char* bad[] = {
        R"({"root": {"name": "x"}})",
        R"({"path": "Model/x", "root": {"name": "x", "shape": {"kind": "cone"}}})",
        R"({"path": "Model/x", "root": {"name": "x", "pos": [1, 2]}})",
        R"({"path": "Model/x", "root": {"name": "x", "animation": {"clips": [{"name": "a", "length": 0}]}}})",
    };
    for (const char* text : bad)
        EXPECT_THROW(engine::RegisterModel(e.resources(), text), std::runtime_error) << text;
    // A refused description must leave nothing registered under its path.
    EXPECT_FALSE(e.resources().Exists("Model/x"));
}

}  // namespace
