/*
 * Opens six panels in turn over a running battle, paints each with the SDL painter, saves the
 * picture and checks that the listed widgets show something. ExpectDrawn judges the pixels within
 * a widget's screen box rather than comparing against a reference image. Every panel gets its own
 * game, while one painter serves them all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/GameManager.h"
#include "core/PanelOpeners.h"
#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "tests/services/SettingsHarness.h"
#include "tests/support/TempDir.h"

namespace {

// Assumes four bytes per pixel. pitch counts bytes per row, so the row offset is added before the
// cast; the mask drops the top byte.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// A widget holds a picture or text: many colours in its box, something bright among them.
void ExpectDrawn(TestGame& t, SDL_Surface* s, const std::string& panel, const char* widget) {
    SCOPED_TRACE(panel + "/" + widget);
    engine::Node* n = t.Widget(panel, widget);
    ASSERT_TRUE(n);
    const engine::Rect r = n->ScreenRect();
    std::set<Uint32> seen;
    int bright = 0;
    // Samples every second pixel both ways: a 100 by 40 box gives 50 × 20 = 1000 samples.
    for (int y = int(r.y); y < int(r.y + r.h); y += 2)
        for (int x = int(r.x); x < int(r.x + r.w); x += 2) {
            const Uint32 p = PixelAt(s, x, y);
            seen.insert(p);
            bright = std::max(bright, int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)));
        }
    EXPECT_GT(seen.size(), 8u);
    // The channel sum runs to 765; a grey of 111 per channel gives 333 and passes, 110 gives 330
    // and fails.
    EXPECT_GT(bright, 330);
}

// Each panel over the battle and the HUD, as a player sees it.
TEST(SettingsRender, PanelsAreDrawnOverTheBattle) {
    struct Case {
        const char* panel;
        std::vector<const char*> widgets;
    } cases[] = {
        {"SettingView", {"title", "idBtnTxt", "qqBtnTxt", "soundBtn", "giftBtn", "resetBtn"}},
        {"GiftView", {"title", "hint", "input", "okBtn"}},
        {"DeleteView", {"title", "warn", "input", "okBtn"}},
        {"MoreGameView", {"title", "hint", "moreBtn"}},
        {"PrivacyView", {"title", "content", "userBtn", "okBtn", "noBtn"}},
        {"CheatView", {"title", "input6", "btn0", "btn6", "progressTxt"}},
    };
    const std::filesystem::path dir = ShotDir();
    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    ASSERT_TRUE(painter) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        settingstest::InPlay g;
        // Five paid videos are the fewest that show the group button, whose label is among the
        // widgets checked.
        g.t.prefs().SetInt("adsNumber", 5);
        g.t.game().manager().CloseView("CreateView");
        g.t.StepSeconds(2);
        g.t.game().manager().OpenView(c.panel);
        if (std::string(c.panel) == "CheatView") {
            // The run's level-ups would bring the new-title dialog over the panel.
            PanelOpeners::Instance().Add("TitleTips", [] {});
            g.t.Step();
            g.t.Type("CheatView", "input6", "100000");
            g.t.Click("CheatView", "btn6");
        }
        // Lets the panel fill its labels before it is painted.
        g.t.Step();
        painter->Draw(g.t.engine());
        ASSERT_TRUE(painter->SavePng((dir / (std::string(c.panel) + ".png")).string(), error))
            << error;
        for (const char* w : c.widgets) ExpectDrawn(g.t, painter->surface(), c.panel, w);
    }
}

}  // namespace
