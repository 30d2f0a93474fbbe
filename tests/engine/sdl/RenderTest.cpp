#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "core/AlertView.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "engine/sdl/Art.h"
#include "engine/sdl/Painter.h"
#include "tests/support/OwnScene.h"
#include "tests/support/Screens.h"
#include "tests/support/ShapeScene.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using engine::sdl::Painter;

using screens::Brightest;
using screens::Colours;
using screens::ExpectDrawn;
using screens::MakePainter;
using screens::PixelAt;

std::string OutDir() {
    return ShotDir();
}

TEST(Render, AlertOverShapes) {
    TestGame t;
    OwnSceneOnly(t);
    shapescene::Battle(t.engine());
    auto* alert = t.game().manager().OpenView<AlertView>("AlertView");
    ASSERT_TRUE(alert);
    alert->ShowTxt("恭喜您挑战成功，已进入第<color=#00FF00>3章</color>", Callback(), false);
    t.Step();
    auto painter = MakePainter();
    ASSERT_TRUE(painter);
    painter->Draw(t.engine());
    SDL_Surface* s = painter->surface();
    ASSERT_EQ(s->w, 720);
    ASSERT_EQ(s->h, 1280);
    std::string error;
    const std::string path = OutDir() + "/alert.png";
    ASSERT_TRUE(painter->SavePng(path, error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 10000u);

    EXPECT_GT(painter->stats().triangles, 200);  // ground and actors
    EXPECT_EQ(painter->stats().shadows, 4);
    EXPECT_GE(painter->stats().texts, 3);  // title, message, button label
    // The battle shows around the dialog, the dialog's title, message and button inside it.
    EXPECT_GT(Colours(s, {0, 880, 720, 400}), 20u);
    ExpectDrawn(t, s, "AlertView", {"title", "tipsTxt", "okBtn"});
}

// What a player sees: the start screen, the HUD over the battle, a dialog over both.
TEST(Render, GameScreens) {
    TestGame t;
    t.Step();
    auto painter = MakePainter();
    std::string error;
    painter->Draw(t.engine());
    ASSERT_TRUE(painter->SavePng(OutDir() + "/start.png", error)) << error;
    ExpectDrawn(t, painter->surface(), "CreateView", {"title", "enterBtn"});

    t.game().manager().CloseView("CreateView");  // as its enter button does
    t.EnterPlay();
    t.StepSeconds(6);
    painter->Draw(t.engine());
    ASSERT_TRUE(painter->SavePng(OutDir() + "/hud.png", error)) << error;
    SDL_Surface* s = painter->surface();
    EXPECT_GT(painter->stats().triangles, 100);
    EXPECT_GE(painter->stats().shadows, 1);          // the hero's at least
    EXPECT_GT(Colours(s, {0, 450, 720, 500}), 40u);  // the battle between the bars
    ExpectDrawn(t, s, "MainUI", {"head", "btn1", "btn6"});

    if (auto* alert = t.game().manager().OpenView<AlertView>("AlertView"))
        alert->ShowTxt("恭喜您挑战成功，已进入第<color=#00FF00>2章</color>", Callback(), false);
    t.Step();
    painter->Draw(t.engine());
    ASSERT_TRUE(painter->SavePng(OutDir() + "/hud-alert.png", error)) << error;
    ExpectDrawn(t, painter->surface(), "AlertView", {"title", "tipsTxt", "okBtn"});
}

}  // namespace

namespace {
TEST(Render, DescOverShapes) {
    TestGame t;
    OwnSceneOnly(t);
    shapescene::Battle(t.engine());
    t.game().manager().OpenView("DescView");
    t.Step();
    auto painter = MakePainter();
    painter->Draw(t.engine());
    std::string error;
    ASSERT_TRUE(painter->SavePng(OutDir() + "/desc.png", error)) << error;
    t.game().manager().CloseView("DescView");
    t.Step();
    painter->Draw(t.engine());
    ASSERT_TRUE(painter->SavePng(OutDir() + "/battle.png", error)) << error;
}
}  // namespace

namespace {

// Where a world point lands on screen under the scene's main camera.
SDL_Point ScreenOf(engine::Engine& e, engine::Vec3 world) {
    engine::Node* cam = e.sceneRoot().Find("MainCamera");
    const auto* c = cam->GetComponent<engine::Camera>();
    const engine::Vec3 v = cam->rotation().Inverse().Rotate(world - cam->position());
    const float f = 640 / std::tan(c->fieldOfView * 3.14159265f / 360);
    return {static_cast<int>(360 + v.x * f / v.z), static_cast<int>(640 - v.y * f / v.z)};
}

TEST(Render, ActorsStandOnAWideFloorAndShadowsFollowTheSetting) {
    TestGame t;
    OwnSceneOnly(t);
    auto& e = t.engine();
    // A floor far wider than the view, as a map has, added after the actors.
    shapescene::Battle(e);
    engine::Node& floor = e.CreateNode("map");
    shapescene::Part(floor, "ground", engine::Shape::Kind::Box, {0, -0.1f, 0}, {90, 0.2f, 70},
                     {40, 120, 220, 255});
    t.Step();
    auto painter = MakePainter();
    painter->Draw(e);
    SDL_Surface* s = painter->surface();
    const SDL_Point body = ScreenOf(e, {0, 1.1f, 0});  // the hero's body
    const Uint32 px = PixelAt(s, body.x, body.y);
    EXPECT_GT(px >> 16 & 255, px & 255) << std::hex << px;  // brown, not the blue floor
    const SDL_Point beside = ScreenOf(e, {-3, 0, 0});       // floor beside the hero
    const Uint32 fl = PixelAt(s, beside.x, beside.y);
    EXPECT_GT(fl & 255, fl >> 16 & 255) << std::hex << fl;  // the floor shows around the actors
    EXPECT_EQ(painter->stats().shadows, 4);                 // the map casts none

    const SDL_Point under = ScreenOf(e, {0, 0, -0.45f});  // in the hero's shadow
    const Uint32 shaded = PixelAt(s, under.x, under.y);
    t.platform().SetShadowQuality(0);
    painter->Draw(e);
    EXPECT_EQ(painter->stats().shadows, 0);
    const Uint32 lit = PixelAt(s, under.x, under.y);
    EXPECT_LT(shaded & 255, lit & 255) << std::hex << shaded << " " << lit;
}

}  // namespace
