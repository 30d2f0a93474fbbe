#include <gtest/gtest.h>

#include <cmath>

#include "battle/Actors.h"
#include "core/GameManager.h"
#include "engine/Projection.h"
#include "engine/sdl/Painter.h"
#include "tests/support/TestGame.h"

namespace {

// The free area between the HUD's top bar and its bottom bar.
constexpr float kFreeTop = 150, kFreeBottom = 1140;

// Minutes of the idle battle from a fresh save, as the main camera shows it: while hero and
// monster fight both stand between the HUD's bars and the fight sits around the middle there;
// a new monster shows above the bottom buttons; the sky or distant scenery shows under the top
// bar.
TEST(BattleView, TheFightSitsBetweenTheHudBarsUnderAHorizon) {
    TestGame t;
    t.Step();
    t.game().manager().CloseView("CreateView");
    t.EnterPlay();
    auto& e = t.engine();
    const Monster* last = nullptr;
    float lastHp = 0;
    int fights = 0, spawns = 0;
    double sumY = 0;
    for (int f = 0; f < 3 * 60 * 60; ++f) {
        t.Step();
        engine::Camera* cam = engine::FindMainCamera(e);
        Player* hero = nullptr;
        Monster* monster = nullptr;
        e.sceneRoot().ForEachComponentInChildren<Player>([&](Player& p) { hero = &p; });
        e.sceneRoot().ForEachComponentInChildren<Monster>([&](Monster& m) {
            if (m.IsAlive()) monster = &m;
        });
        ASSERT_TRUE(cam);
        if (!hero || !monster) continue;
        auto body = [&](const engine::Node& n) {
            return engine::WorldToScreenPoint(*cam, n.position() + engine::Vec3{0, 0.9f, 0},
                                              {720, 1280});
        };
        const engine::Vec3 h = body(hero->node()), m = body(monster->node());
        if (monster != last || monster->hp > lastHp) {  // a new one (copies are pooled)
            ++spawns;
            if (m.z > 0) {
                EXPECT_LT(m.y, kFreeBottom) << "frame " << f;
            }
        }
        last = monster;
        lastHp = monster->hp;
        const engine::Vec3 apart = hero->position() - monster->position();
        if (std::hypot(apart.x, apart.z) > 2.6f) continue;  // walking up to it
        ++fights;
        sumY += (h.y + m.y) / 2;
        for (const engine::Vec3& s : {h, m}) {
            EXPECT_GT(s.z, 0);
            EXPECT_TRUE(s.x > 0 && s.x < 720 && s.y > kFreeTop && s.y < kFreeBottom)
                << "frame " << f << " at " << s.x << ", " << s.y;
        }
        if (HasFailure()) return;
    }
    EXPECT_GE(spawns, 2);
    ASSERT_GT(fights, 60 * 60);
    EXPECT_NEAR(sumY / fights, (kFreeTop + kFreeBottom) / 2, 100);

    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    ASSERT_TRUE(painter) << error;
    painter->Draw(e);
    SDL_Surface* s = painter->surface();
    int notGrass = 0, n = 0;
    for (int y = 160; y < 200; ++y)  // beside the scene's name, above the hero's bar
        for (int x = 0; x < 140; ++x, ++n) {
            const Uint32 p =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
            notGrass += (p & 255) >= (p >> 8 & 255);  // blue at least as strong as green
        }
    EXPECT_GT(notGrass, n * 3 / 4);
}

}  // namespace
