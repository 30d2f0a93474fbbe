#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "battle/Actors.h"
#include "core/AlertView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/Shape.h"
#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "tests/support/OwnScene.h"
#include "tests/support/Screens.h"
#include "tests/support/ShapeScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using screens::MakePainter;
using screens::PixelAt;

// Largest difference of one channel between two frames, and how many pixels differ.
struct Diff {
    int most = 0;
    int pixels = 0;
};
Diff Compare(SDL_Surface* a, SDL_Surface* b, SDL_Rect r = {0, 0, 720, 1280}) {
    Diff d;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const Uint32 p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            if (p == q) continue;
            ++d.pixels;
            for (int s = 0; s < 24; s += 8)
                d.most = std::max(d.most, std::abs(int(p >> s & 255) - int(q >> s & 255)));
        }
    return d;
}

std::vector<Uint32> Copy(SDL_Surface* s) {
    std::vector<Uint32> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out.push_back(PixelAt(s, x, y));
    return out;
}

AlertView* OpenAlert(TestGame& t) {
    auto* alert = t.game().manager().OpenView<AlertView>("AlertView");
    if (alert) alert->ShowTxt("恭喜您挑战成功", Callback(), false);
    t.Step();
    return alert;
}

// A kept layer is drawn afresh on any change that shows, and then matches a painter that
// never saw the panel before.
TEST(Layers, RedrawnOnEveryChangeThatShows) {
    TestGame t;
    OwnSceneOnly(t);
    shapescene::Battle(t.engine());
    ASSERT_TRUE(OpenAlert(t));
    auto kept = MakePainter();
    ASSERT_TRUE(kept);
    kept->Draw(t.engine());
    kept->Draw(t.engine());
    EXPECT_EQ(kept->stats().layersDrawn, 0) << "nothing changed, nothing redrawn";
    auto w = [&](const char* name) { return t.Widget("AlertView", name); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"text", [&] { w("tipsTxt")->GetComponent<engine::Text>()->text = "第二行"; }},
        {"text colour",
         [&] {
             w("tipsTxt")->GetComponent<engine::Text>()->color = {255, 40, 40, 255};
         }},
        {"image tint",
         [&] {
             w("okBtn")->GetComponent<engine::Image>()->color = {90, 200, 90, 255};
         }},
        {"hidden", [&] { w("ribbon")->SetActive(false); }},
        {"moved", [&] { w("okBtn")->localPosition.x += 12; }},
        {"pressed", [&] { w("okBtn")->GetComponent<engine::Button>()->pressed = true; }},
        {"disabled", [&] { w("okBtn")->GetComponent<engine::Button>()->interactable = false; }},
        {"half filled",
         [&] {
             auto* im = w("okBtn")->GetComponent<engine::Image>();
             im->fill = engine::Image::Fill::Horizontal;
             im->fillAmount = 0.5f;
         }},
        {"text taller than its box",
         [&] {
             w("tipsTxt")->GetComponent<engine::Text>()->text = "一\n二\n三\n四";
             w("tipsTxt")->size.y = 20;
         }},
        {"text outgrows its box",
         [&] {
             w("tipsTxt")->GetComponent<engine::Text>()->text =
                 "第一行很长很长很长很长很长很长很长很长很长很长很长很长很长很长\n第二行\n第三行\n"
                 "第四行\n第五行\n第六行\n第七行\n第八行";
         }},
        {"child added",
         [&] {
             engine::Node* n = w("frame")->CreateChild("extra");
             n->localPosition = {20, 20, 0};
             n->size = {80, 40};
             n->AddComponent<engine::Image>().color = {20, 120, 220, 255};
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const std::vector<Uint32> before = Copy(kept->surface());
        change();
        kept->Draw(t.engine());
        EXPECT_EQ(kept->stats().layersDrawn, 1);
        EXPECT_NE(Copy(kept->surface()), before) << "the change shows";
        auto fresh = MakePainter();
        fresh->Draw(t.engine());
        EXPECT_EQ(Compare(kept->surface(), fresh->surface()).pixels, 0);
    }
}

// A label changed in a panel that keeps its size repaints around the label, not the panel.
TEST(Layers, ALabelChangedRepaintsAroundIt) {
    TestGame t;
    OwnSceneOnly(t);
    shapescene::Battle(t.engine());
    ASSERT_TRUE(OpenAlert(t));
    auto kept = MakePainter();
    kept->Draw(t.engine());
    kept->Draw(t.engine());
    engine::Node* tips = t.Widget("AlertView", "tipsTxt");
    ASSERT_TRUE(tips);
    tips->GetComponent<engine::Text>()->color = {255, 40, 40, 255};
    kept->Draw(t.engine());
    EXPECT_EQ(kept->stats().layerParts, 1) << "drawn again only around the label";
    const SDL_Rect got = kept->changed();
    const engine::Rect r = tips->ScreenRect();
    const SDL_Rect around{int(r.x) - 8, int(r.y) - 8, int(r.w) + 16, int(r.h) + 16};
    SDL_Rect both;
    ASSERT_GT(got.w * got.h, 0);
    ASSERT_TRUE(SDL_IntersectRect(&got, &around, &both));
    EXPECT_TRUE(SDL_RectEquals(&both, &got))
        << got.x << "," << got.y << " " << got.w << "x" << got.h;
}

// Panels that stay unchanged are laid over one another once; the frame stays the same picture
// (within rounding) as each laid over the scene in turn, also after the bottom one changes.
TEST(Layers, SettledStackMatchesPanelsDrawnInTurn) {
    TestGame t;
    OwnSceneOnly(t);
    shapescene::Battle(t.engine());
    // Four: fewer are laid in turn without merging.
    for (const char* name : {"SettingView", "GiftView", "BuffView"})
        ASSERT_TRUE(t.game().manager().OpenView(name));
    ASSERT_TRUE(OpenAlert(t));
    auto kept = MakePainter();
    for (int i = 0; i < 40; ++i) kept->Draw(t.engine());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto fresh = MakePainter();
        fresh->Draw(t.engine());
        const Diff d = Compare(kept->surface(), fresh->surface());
        EXPECT_LE(d.most, 3);
        // The bottom panel changes: its layer is drawn again, the others stay merged.
        engine::Node* title = t.Widget("SettingView", "title");
        ASSERT_TRUE(title);
        title->SetActive(!title->activeSelf());
        for (int i = 0; i < 40; ++i) kept->Draw(t.engine());
    }
}

// Stacked panels dim the screen once, as a single one does; none leaves it undimmed.
TEST(Layers, OnlyTheTopMostBackdropDims) {
    TestGame t;
    OwnSceneOnly(t);
    shapescene::Battle(t.engine());
    const SDL_Rect corner{0, 0, 60, 60};  // outside every panel's frame
    auto frame = [&](const char* shot = nullptr) {
        auto p = MakePainter();
        p->Draw(t.engine());
        std::string error;
        if (shot) {
            EXPECT_TRUE(p->SavePng(ShotDir() + "/" + shot, error)) << error;
        }
        return Copy(p->surface());
    };
    auto cornerSum = [&](const std::vector<Uint32>& f) {
        long sum = 0;
        for (int y = corner.y; y < corner.h; ++y)
            for (int x = corner.x; x < corner.w; ++x) {
                const Uint32 p = f[y * 720 + x];
                sum += (p >> 16 & 255) + (p >> 8 & 255) + (p & 255);
            }
        return sum;
    };
    const long none = cornerSum(frame());
    ASSERT_TRUE(OpenAlert(t));
    const long one = cornerSum(frame());
    ASSERT_TRUE(t.game().manager().OpenView("SettingView"));
    t.Step();
    const long two = cornerSum(frame("stacked-backdrop.png"));
    EXPECT_LT(one * 2, none) << "a panel dims what is under it";
    EXPECT_NEAR(two, one, one / 50.0);
    // A dialog that is its own dimming (the platform's login dialog is made so), over them.
    auto& dialog = t.engine().CreateNode("SelfDimmingDialog", &t.engine().uiRoot());
    dialog.size = {720, 1280};
    dialog.AddComponent<engine::Canvas>().sortingOrder = 100000;
    auto& mask = dialog.AddComponent<engine::Image>();
    mask.color = {0, 0, 0, 176};
    mask.raycastTarget = true;
    auto& box = *dialog.CreateChild("frame");
    box.localPosition = {110, 500, 0};
    box.size = {500, 300};
    box.AddComponent<engine::Image>().sprite = "Textures/panel";
    t.Step();
    const long three = cornerSum(frame("self-dimming-dialog.png"));
    t.game().manager().CloseView("SettingView");
    t.game().manager().CloseView("AlertView");
    t.Step();
    const long alone = cornerSum(frame());
    EXPECT_LT(alone * 2, none) << "the dialog dims what is under it";
    EXPECT_NEAR(three, alone, alone / 50.0) << "stacked, it dims the screen once, as alone";
}

// In play, frame after frame, only what changed is painted again; the frame stays the very
// picture a painter drawing everything afresh makes, and a frame in which nothing changed
// paints nothing.
TEST(Layers, PaintingOnlyWhatChangedKeepsThePicture) {
    TestGame t;
    t.Step();
    t.game().manager().CloseView("CreateView");
    t.engine().prefs().SetInt("story", 1);  // straight into play
    t.game().manager().EnterGame();
    auto kept = MakePainter();
    int partial = 0;
    for (int frame = 0; frame < 12 * 60; ++frame) {
        t.Step();
        kept->Draw(t.engine());
        if (!kept->stats().whole) ++partial;
        if (frame % 45 != 44) continue;
        SCOPED_TRACE(frame);
        auto fresh = MakePainter();
        fresh->Draw(t.engine());
        EXPECT_EQ(Compare(kept->surface(), fresh->surface()).pixels, 0);
    }
    EXPECT_GT(partial, 60) << "the camera stands still while the hero fights";
    kept->Draw(t.engine());
    const SDL_Rect none = kept->changed();
    EXPECT_EQ(none.w * none.h, 0);
}

// A demon right behind the hero on the camera's line shows through him as a silhouette; one
// in the open, or one without a silhouette, leaves the frame as it was.
TEST(Silhouette, CoveredActorShowsThroughWhatCoversIt) {
    struct Case {
        const char* name;
        engine::Vec3 demon;
        bool marked;
        bool changes;
    };
    const Case cases[] = {
        {"behind the hero", {0, 0, 1.1f}, true, true},
        {"behind, unmarked", {0, 0, 1.1f}, false, false},
        {"in the open", {4, 0, 3}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame t;
        OwnSceneOnly(t);
        shapescene::Hero(t.engine(), {0, 0, 0});
        engine::Node& demon = shapescene::Demon(t.engine(), c.demon);
        shapescene::MainCamera(t.engine(), {0, 0, 0});
        auto plain = MakePainter();
        plain->Draw(t.engine());
        if (c.marked) demon.AddComponent<engine::Silhouette>();
        auto shown = MakePainter();
        shown->Draw(t.engine());
        const Diff d = Compare(plain->surface(), shown->surface());
        if (!c.changes) {
            EXPECT_EQ(d.pixels, 0);
            continue;
        }
        EXPECT_GT(d.pixels, 400) << "the covered part shows";
        std::string error;
        EXPECT_TRUE(shown->SavePng(ShotDir() + "/silhouette.png", error)) << error;
        // Only where the hero stands: the sky and the floor around them are untouched.
        EXPECT_EQ(Compare(plain->surface(), shown->surface(), {0, 0, 720, 200}).pixels, 0);
    }
}

// Twenty fights in a row, each caught half a second after the hero reached the monster: the
// monster shows in every one (itself, or its silhouette through the hero), never hidden.
TEST(Silhouette, TwentyFightsShowTheMonster) {
    TestGame t;
    t.Step();
    t.game().manager().CloseView("CreateView");
    t.engine().prefs().SetInt("story", 1);  // straight into play
    t.game().manager().EnterGame();
    auto& kills = t.game().Get<BattleStats>().kills;
    int shots = 0;
    for (int frame = 0; frame < 60 * 60 * 10 && shots < 20; ++frame) {
        const auto before = kills;
        t.Step();
        if (kills == before) continue;
        t.StepSeconds(0.5f);  // the next monster is up and the hero on his way or at it
        std::vector<engine::Node*> monsters;
        for (const auto& c : t.engine().sceneRoot().children())
            if (c->IsAlive() && c->activeSelf() && c->GetComponent<engine::Silhouette>())
                monsters.push_back(c.get());
        if (monsters.empty()) continue;
        SCOPED_TRACE(shots);
        auto with = MakePainter();
        with->Draw(t.engine());
        std::string error;
        EXPECT_TRUE(with->SavePng(ShotDir() + "/fight-" + std::to_string(shots) + ".png", error));
        for (engine::Node* m : monsters) m->SetActive(false);
        auto without = MakePainter();
        without->Draw(t.engine());
        for (engine::Node* m : monsters) m->SetActive(true);
        EXPECT_GT(Compare(with->surface(), without->surface(), {0, 200, 720, 900}).pixels, 1500);
        ++shots;
    }
    EXPECT_EQ(shots, 20);
}

}  // namespace
