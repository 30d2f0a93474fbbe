// The accessibility choices as a player sees them: off by default, each changing only its part.
#include <gtest/gtest.h>

#include "core/Accessibility.h"
#include "core/GameManager.h"
#include "engine/Tween.h"
#include "growth/GoodsTips.h"
#include "tests/support/Screens.h"
#include "tests/support/TestGame.h"

namespace {

// Returns null when the view does not open, so callers assert on the result. The frame stepped at
// the end lets the view settle before its widgets are read.
GoodsTips* OpenTips(TestGame& t, const GoodsInfo& item) {
    auto* tips = t.game().manager().OpenView<GoodsTips>("GoodsTips");
    if (tips) tips->SetData(item);
    t.Step();
    return tips;
}

TEST(Accessibility, TheModeNamesTheQualityTheColourTells) {
    TestGame t;
    t.EnterPlay();
    GoodsInfo sword(1001, 0);
    sword.color = 2;
    ASSERT_TRUE(OpenTips(t, sword));
    EXPECT_FALSE(t.IsShown("GoodsTips", "qualityLine")) << "off by default";
    const std::string name = t.TextOf("GoodsTips", "nameTxt");
    // The tooltip is closed and a frame stepped before the mode changes, so the second opening
    // builds its text under the new setting.
    t.game().manager().CloseView("GoodsTips");
    t.Step();

    Accessibility::Instance().namesStates = true;
    ASSERT_TRUE(OpenTips(t, sword));
    ASSERT_TRUE(t.IsShown("GoodsTips", "qualityLine"));
    EXPECT_EQ(t.TextOf("GoodsTips", "qualityLine"), "品质：紫色");
    EXPECT_EQ(t.TextOf("GoodsTips", "nameTxt"), name) << "the game's own text stays";
    // The tooltip's cell names it too.
    engine::Node* cell = t.Widget("GoodsTips", "goodsItem");
    // The cell is checked before the search because FindDeep is called through it; a null here
    // would crash the run instead of failing the test.
    ASSERT_TRUE(cell);
    engine::Node* label = cell->FindDeep("qualityTxt");
    ASSERT_TRUE(label && label->activeInHierarchy());
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "紫色");
}

// Compares drawn pixels, since the widget's text is the same at any scale. The same tooltip is
// shot at 100, 150 and again 100 percent, and the last shot must match the first, which shows that
// scaling leaves nothing behind in the layout.
TEST(Accessibility, LargerTextIsDrawnLargerWhereItFits) {
    TestGame t;
    t.EnterPlay();
    GoodsInfo sword(1001, 0);
    sword.color = 1;
    ASSERT_TRUE(OpenTips(t, sword));
    engine::Node* desc = t.Widget("GoodsTips", "descTxt");
    ASSERT_TRUE(desc);
    const engine::Rect r = desc->ScreenRect();
    const SDL_Rect box{int(r.x), int(r.y), int(r.w), int(r.h)};
    auto painter = screens::MakePainter();
    ASSERT_TRUE(painter);
    // The rows of the description's box that hold text (bright pixels): taller glyphs, more.
    auto inked = [&](int percent) {
        t.engine().textScalePercent = percent;
        SDL_Surface* s = screens::Shoot(t, *painter, "tips-text-" + std::to_string(percent));
        int rows = 0;
        for (int y = box.y; y < box.y + box.h; ++y) {
            bool ink = false;
            for (int x = box.x; x < box.x + box.w && !ink; ++x) {
                const Uint32 p = screens::PixelAt(s, x, y);
                // Red, green and blue are added up, 765 at most, and a sum over 400 counts as
                // text. The inner loop stops at the first such pixel, because a row counts once
                // however much text it holds.
                ink = (p >> 16 & 255) + (p >> 8 & 255) + (p & 255) > 400;
            }
            rows += ink;
        }
        return rows;
    };
    const int normal = inked(100);
    ASSERT_GT(normal, 0);
    const int large = inked(150);
    // More than a tenth taller is asked for, not the full half, because the box may limit the
    // growth: 40 rows at normal size need at least 45.
    EXPECT_GT(large, normal * 11 / 10) << "larger where the box leaves room";
    EXPECT_LE(large, box.h) << "and never past it";
    EXPECT_EQ(inked(100), normal) << "back to the layout's size";
}

// Runs the same half-second move twice. Halfway through, the normal tween is near -50, while the
// reduced one still stands at 0. Both call back only after the full time and end exactly at -100,
// so code waiting for the callback sees the same timing in either mode.
TEST(Accessibility, ReducedMotionKeepsTheTimingButNotTheMovement) {
    TestGame t(TestGame::Drawn());  // tweens step in between only on frames that are shown
    auto& tweens = t.engine().tweens();
    engine::Node& n = t.engine().CreateNode("tip", &t.engine().uiRoot());
    for (const bool reduced : {false, true}) {
        tweens.reducedMotion = reduced;
        n.localPosition = {0, 0, 0};
        bool done = false;
        tweens.MoveLocal(n, {0, -100, 0}, 0.5f, [&] { done = true; });
        t.StepSeconds(0.25f);
        EXPECT_NEAR(n.localPosition.y, reduced ? 0 : -50, 5) << reduced;
        EXPECT_FALSE(done);
        // Together with the first step this makes 0.55 seconds, just past the tween's half second.
        t.StepSeconds(0.3f);
        EXPECT_TRUE(done) << reduced;
        EXPECT_EQ(n.localPosition.y, -100) << reduced;
    }
}

// Each click starts from the state the previous one left, so the order of the table matters. Text
// size goes from 100 to 125, to 150 and back to 100, and the frame rate drops to 30 and returns to
// 60.
TEST(Accessibility, TheDesktopPageChangesEachChoiceAndSaysSo) {
    TestGame t;
    t.EnterPlay();
    int saved = 0;
    Accessibility& a = Accessibility::Instance();
    // Stands in for saving: the callback must run once per click, so seven clicks give seven,
    // including those that return a choice to its starting value.
    a.changed = [&] { ++saved; };
    t.game().manager().OpenView("SettingView");
    t.Step();
    EXPECT_FALSE(t.IsShown("SettingView", "desktopPage"));
    ASSERT_TRUE(t.Click("SettingView", "desktopBtn"));
    t.Step();
    ASSERT_TRUE(t.IsShown("SettingView", "desktopPage"));
    const struct {
        const char* button;
        const char* label;
        const char* says;
    } cases[] = {
        {"textScaleBtn", "textScaleTxt", "文字大小：125%"},
        {"textScaleBtn", "textScaleTxt", "文字大小：150%"},
        {"textScaleBtn", "textScaleTxt", "文字大小：100%"},
        {"accessModeBtn", "accessModeTxt", "无障碍模式：开"},
        {"motionBtn", "motionTxt", "减少动效：开"},
        {"frameRateBtn", "frameRateTxt", "帧率：30"},
        {"frameRateBtn", "frameRateTxt", "帧率：60"},
    };
    int clicks = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(t.Click("SettingView", c.button)) << c.button;
        ++clicks;
        // A frame passes before the label is read, so the check sees the text as the player would
        // after the click.
        t.Step();
        EXPECT_EQ(t.TextOf("SettingView", c.label), c.says);
    }
    EXPECT_EQ(saved, clicks) << "every change is kept";
    EXPECT_TRUE(a.namesStates);
    EXPECT_TRUE(a.reducedMotion);
    ASSERT_TRUE(t.Click("SettingView", "backBtn"));
    EXPECT_FALSE(t.IsShown("SettingView", "desktopPage"));
}

}  // namespace
