#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/GameManager.h"
#include "engine/Shape.h"
#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "tests/support/OwnScene.h"
#include "tests/support/Screens.h"
#include "tests/support/ShapeScene.h"
#include "tests/support/TestGame.h"

namespace {

using screens::MakePainter;
using screens::PixelAt;

int Differing(SDL_Surface* a, SDL_Surface* b) {
    int n = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) n += PixelAt(a, x, y) != PixelAt(b, x, y);
    return n;
}

engine::Node* Named(engine::Engine& e, const char* path) {
    return e.sceneRoot().Find(path);
}

// Whatever changes in the scene under a still camera is painted again where it shows, and
// only there: the frame is then the very picture a painter drawing it afresh makes. Faces kept
// from the frames before, shapes left out for lying off the changed part, the floor's plane
// left out under a floor face: none may leave a trace.
TEST(Repaint, SceneChangesUnderAStillCameraMatchAFreshFrame) {
    TestGame t;
    OwnSceneOnly(t);
    auto& e = t.engine();
    shapescene::Battle(e);
    engine::Node& floor = e.CreateNode("map");
    shapescene::Part(floor, "ground", engine::Shape::Kind::Box, {0, -0.1f, 4}, {40, 0.2f, 40},
                     {60, 110, 50, 255});
    // Laid on the floor, a child of its own: a floor reaching behind the camera repaints all.
    engine::Node& lane = e.CreateNode("lane");
    shapescene::Part(lane, "road", engine::Shape::Kind::Box, {0, 0.01f, 6}, {3, 0.02f, 8},
                     {170, 150, 100, 255});
    // A pebble: its shadow reaches further than the pebble itself.
    engine::Node& pebble = e.CreateNode("pebble");
    pebble.localPosition = {-4, 0, 1};
    shapescene::Part(pebble, "stone", engine::Shape::Kind::Sphere, {0, 0.05f, 0},
                     {0.1f, 0.1f, 0.1f}, {120, 120, 120, 255});
    Named(e, "monster")->AddComponent<engine::Silhouette>();
    t.Step();
    auto kept = MakePainter();
    kept->Draw(e);
    kept->Draw(e);
    ASSERT_EQ(kept->changed().w * kept->changed().h, 0) << "nothing changed";

    auto shape = [&](const char* path) { return Named(e, path)->GetComponent<engine::Shape>(); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"hero steps", [&] { Named(e, "player")->localPosition.x += 0.4f; }},
        {"demon recoloured",
         [&] {
             shape("monster/model/body")->color = {40, 160, 200, 255};
         }},
        {"head grows",
         [&] {
             shape("player/model/head")->size = {1.2f, 1.2f, 1.2f};
         }},
        {"kind", [&] { shape("player/model/body")->kind = engine::Shape::Kind::Cylinder; }},
        {"part hidden", [&] { Named(e, "player/model/cap")->SetActive(false); }},
        {"shape off", [&] { shape("monster/model/head")->enabled = false; }},
        {"translucent", [&] { shape("monster/model/legs")->color.a = 120; }},
        {"road moved", [&] { Named(e, "lane/road")->localPosition.x += 2; }},
        {"pebble rolls", [&] { pebble.localPosition.x += 1.5f; }},
        {"demon behind the hero",
         [&] {
             Named(e, "monster")->localPosition = {0.2f, 0, 1.6f};
         }},
        {"demon gone", [&] { e.Destroy(Named(e, "monster")); }},
        {"new actor",
         [&] {
             shapescene::Demon(e, {2, 0, 2}, 0.8f);
         }},
        // Far apart (the pebble thrown far behind), each is painted in a rectangle of its own.
        {"hero steps as the pebble rolls",
         [&] {
             Named(e, "player")->localPosition.x -= 0.4f;
             pebble.localPosition = {-2, 0, 9};
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        t.Step();
        kept->Draw(e);
        EXPECT_FALSE(kept->stats().whole) << "the camera stands still";
        EXPECT_GT(kept->changed().w * kept->changed().h, 0);
        if (std::string(name).find("as the pebble") != std::string::npos) {
            EXPECT_GE(kept->changedRects().size(), 2u);
        }
        auto fresh = MakePainter();
        fresh->Draw(e);
        EXPECT_EQ(Differing(kept->surface(), fresh->surface()), 0);
    }
}

// A screen opaque from edge to edge (the start screen) hides the battle, which is then drawn
// only where the screen's translucent text lets it show; a hole in the screen, or its going,
// shows the battle exactly as a fresh painter draws it.
TEST(Repaint, BattleUnderAnOpaqueScreenShowsAsSoonAsItCan) {
    TestGame t;
    OwnSceneOnly(t);
    auto& e = t.engine();
    shapescene::Battle(e);
    engine::Node& cover = e.CreateNode("Cover", &e.uiRoot());
    cover.size = {720, 1280};
    cover.AddComponent<engine::Canvas>();
    auto& paint = cover.AddComponent<engine::Image>();
    paint.color = {30, 20, 40, 255};
    // Blended over the cover, its edges let a little of what is under them show.
    engine::Node& title = *cover.CreateChild("title");
    title.localPosition = {60, 300, 0};
    title.size = {600, 120};
    auto& words = title.AddComponent<engine::Text>();
    words.text = "除妖挂机";
    words.fontSize = 72;
    words.color = {243, 210, 122, 255};
    title.SetActive(false);
    t.Step();
    auto kept = MakePainter();
    kept->Draw(e);
    EXPECT_EQ(kept->stats().triangles, 0) << "nothing of the battle shows";
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        auto fresh = MakePainter();
        fresh->Draw(e);
        EXPECT_EQ(Differing(kept->surface(), fresh->surface()), 0);
    };
    same("covered");
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"hero steps while covered", [&] { Named(e, "player")->localPosition.x += 0.4f; }},
        {"title shown", [&] { title.SetActive(true); }},
        {"hero steps under the title", [&] { Named(e, "player")->localPosition.x -= 0.8f; }},
        {"cover narrowed",
         [&] {
             cover.size = {500, 1280};
         }},
        {"cover translucent",
         [&] {
             cover.size = {720, 1280}, paint.color.a = 140;
         }},
        {"cover opaque again", [&] { paint.color.a = 255; }},
        {"cover gone", [&] { e.Destroy(&cover); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        t.Step();
        kept->Draw(e);
        same(name);
    }
    EXPECT_GT(kept->stats().triangles, 0) << "the battle is drawn again";
}

// A change of the battle under a panel's opaque pixels changes nothing shown: nothing is
// painted for it. Reaching out from under them, it is painted where it shows alone, and the
// frame stays the picture a fresh painter draws.
TEST(Repaint, BattleChangesUnderAnOpaquePanelPaintOnlyWhatShows) {
    TestGame t;
    OwnSceneOnly(t);
    auto& e = t.engine();
    shapescene::Battle(e);
    t.Step();
    auto kept = MakePainter();
    kept->Draw(e);
    engine::Node& hero = *Named(e, "player");
    hero.localPosition.x += 0.2f;
    t.Step();
    kept->Draw(e);
    const SDL_Rect step = kept->changed();  // where a step of the hero shows, uncovered
    ASSERT_GT(step.w * step.h, 0);
    engine::Node& card = e.CreateNode("Card", &e.uiRoot());
    card.localPosition = {static_cast<float>(step.x - 40), static_cast<float>(step.y - 40), 0};
    card.size = {static_cast<float>(step.w + 80), static_cast<float>(step.h + 80)};
    card.AddComponent<engine::Canvas>();
    auto& paint = card.AddComponent<engine::Image>();
    paint.color = {30, 20, 40, 255};
    auto same = [&] {
        auto fresh = MakePainter();
        fresh->Draw(e);
        EXPECT_EQ(Differing(kept->surface(), fresh->surface()), 0);
    };
    t.Step();
    kept->Draw(e);
    same();
    struct Case {
        const char* name;
        std::function<void()> change;
        bool painted;
    };
    const std::vector<Case> changes = {
        {"hero steps under the card", [&] { hero.localPosition.x -= 0.2f; }, false},
        {"card narrowed to half the hero", [&] { card.size.x = step.w / 2.0f + 40; }, true},
        {"hero steps half under the card", [&] { hero.localPosition.x += 0.2f; }, true},
        {"card translucent", [&] { card.size.x = step.w + 80.0f, paint.color.a = 140; }, true},
        {"hero steps under the translucent card", [&] { hero.localPosition.x -= 0.2f; }, true},
    };
    for (const Case& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        t.Step();
        kept->Draw(e);
        EXPECT_EQ(kept->changed().w * kept->changed().h > 0, c.painted);
        same();
    }
}

// A panel's opaque picture drawn first is stretched straight into the panel's layer, and drawn
// again through the texture made then: both give the same picture.
TEST(Repaint, APictureDrawnAgainIsTheSamePicture) {
    TestGame t;
    OwnSceneOnly(t);
    auto& e = t.engine();
    engine::Node& panel = e.CreateNode("Start", &e.uiRoot());
    panel.size = {720, 1280};
    panel.AddComponent<engine::Canvas>();
    engine::Node& bg = *panel.CreateChild("bg");
    bg.size = {720, 1280};
    bg.AddComponent<engine::Image>().sprite = "Textures/create_bg";
    engine::Node& label = *panel.CreateChild("label");
    label.localPosition = {60, 300, 0};
    label.size = {600, 120};
    auto& words = label.AddComponent<engine::Text>();
    words.text = "除妖挂机";
    words.fontSize = 72;
    t.Step();
    auto kept = MakePainter();
    kept->Draw(e);
    auto first = MakePainter();
    first->Draw(e);
    words.text = "挂机";
    t.Step();
    kept->Draw(e);
    ASSERT_EQ(kept->stats().layersDrawn, 1);
    words.text = "除妖挂机";
    t.Step();
    kept->Draw(e);
    ASSERT_EQ(kept->stats().layersDrawn, 1);
    EXPECT_EQ(Differing(kept->surface(), first->surface()), 0);
}

}  // namespace

// The changed rectangles are painted one by one: together they must cover every change,
// no pixel twice, and a change far from the others keeps a rectangle of its own.
TEST(Repaint, ChangedRectanglesCoverAllApartFromOneAnother) {
    using R = SDL_Rect;
    struct Case {
        const char* name;
        std::vector<R> in;
        std::size_t most, expect;
    };
    const std::vector<Case> cases = {
        {"none", {}, 6, 0},
        {"empty ones dropped", {{5, 5, 0, 10}, {5, 5, 10, -1}}, 6, 0},
        {"one", {{10, 10, 50, 50}}, 6, 1},
        {"overlapping", {{10, 10, 50, 50}, {40, 40, 50, 50}}, 6, 1},
        {"near", {{10, 10, 50, 50}, {62, 10, 50, 50}}, 6, 1},
        {"far apart", {{0, 0, 40, 40}, {600, 1200, 40, 40}}, 6, 2},
        {"a union reaching a third",
         {{0, 0, 300, 40}, {0, 400, 300, 40}, {100, 30, 100, 380}},
         6,
         1},
        {"more than the most",
         {{0, 0, 40, 40}, {600, 0, 40, 40}, {0, 1200, 40, 40}, {600, 1200, 40, 40}},
         3,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<R> out = engine::sdl::MergeChanged(c.in, c.most);
        EXPECT_EQ(out.size(), c.expect);
        for (const R& r : c.in) {
            if (r.w <= 0 || r.h <= 0) continue;
            const bool covered = std::any_of(out.begin(), out.end(), [&](const R& o) {
                R both;
                return SDL_IntersectRect(&r, &o, &both) && both.w == r.w && both.h == r.h;
            });
            EXPECT_TRUE(covered) << r.x << "," << r.y;
        }
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = i + 1; j < out.size(); ++j)
                EXPECT_FALSE(SDL_HasIntersection(&out[i], &out[j])) << i << " and " << j;
    }
}
