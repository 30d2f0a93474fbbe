// The feedback to a press drawn by the software renderer over the panel that was pressed.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "growth/PetView.h"
#include "hud/BottomUI.h"
#include "hud/StoryView.h"
#include "model/GameModel.h"
#include "tests/support/Screens.h"

namespace {

// Near-white pixels in a box: white text over a dimmed panel shows many, the panel alone few.
int WhitePixels(SDL_Surface* s, const engine::Rect& r) {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(s->h, int(r.y + r.h)); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(s->w, int(r.x + r.w)); ++x) {
            const Uint32 p = screens::PixelAt(s, x, y);
            if ((p >> 16 & 255) > 240 && (p >> 8 & 255) > 240 && (p & 255) > 240) ++n;
        }
    return n;
}

// The flying copy of an overlay template, or null.
engine::Node* Flying(const engine::Node* tmpl) {
    for (const auto& c : tmpl->parent()->children())
        if (c.get() != tmpl && c->name() == tmpl->name() && c->activeSelf()) return c.get();
    return nullptr;
}

class FeedbackRender : public ::testing::Test {
  protected:
    FeedbackRender() {
        t.Step();
        t.game().manager().CloseView("CreateView");
        t.EnterPlay();
        t.StepSeconds(1);
        painter = screens::MakePainter();
    }
    BottomUI& ui() { return *BottomUI::Instance(); }
    TestGame t;
    std::unique_ptr<engine::sdl::Painter> painter;
};

TEST_F(FeedbackRender, TipOfAPressShowsOverTheEggPanel) {
    GameModel::Instance().lev = PetView::open_lev - 1;
    PetView::OpenView();
    t.Step();
    ASSERT_TRUE(t.game().manager().FindView("PetEggView"));
    ASSERT_TRUE(t.Click("PetEggView", "openBtn"));
    t.StepSeconds(0.2f);
    engine::Node* tip = Flying(ui().tipsItem);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->GetComponentInChildren<engine::Text>()->text, "等级不足");
    const engine::Rect box = tip->Find("txt")->ScreenRect();

    SDL_Surface* s = screens::Shoot(t, *painter, "tip-over-egg");
    const int withTip = WhitePixels(s, box);
    tip->SetActive(false);
    s = screens::Shoot(t, *painter, "egg-without-tip");
    const int without = WhitePixels(s, box);
    EXPECT_GT(withTip, without + 150) << "the tip's white text is drawn over the panel's dim";
}

TEST_F(FeedbackRender, FeedbackLayerIsAboveEveryPanelAndTheRestOfTheOverlayBelow) {
    for (const char* panel : {"RoleView", "AlertView"}) t.game().manager().OpenView(panel);
    t.Step();
    const auto panels = t.engine().PanelsInDrawOrder();
    ASSERT_FALSE(panels.empty());
    EXPECT_EQ(panels.back(), ui().feedbackLayer());
    for (engine::Node* n : {ui().tipsItem, ui().tipsItem2, ui().fightNotice}) {
        engine::Node* root = n;
        while (root->parent() != &t.engine().uiRoot()) root = root->parent();
        EXPECT_EQ(root, ui().feedbackLayer()) << n->name();
    }
    EXPECT_EQ(ui().sortingOrder(), 10) << "damage texts and the title keep the overlay's order";
    ui().ShowTips("金币不足");
    t.Step();
    // A tip over a button takes no press from it.
    for (engine::Node* hit = t.engine().HitTest({360, 630}); hit; hit = hit->parent())
        EXPECT_NE(hit, ui().feedbackLayer());
    t.game().manager().CloseView("BottomUI");
    t.Step();
    EXPECT_EQ(t.engine().uiRoot().Find("BottomUIFeedback"), nullptr) << "goes with the overlay";
}

// A tip's text keeps inside its box, one line or two (a web page's address on its own line).
TEST_F(FeedbackRender, TipTextKeepsInsideItsBox) {
    const char* const tips[] = {
        "金币不足", "网页打不开，地址已复制：\nhttps://guide.example.org/s?channel=t",
        "网页打不开，地址已复制：\nhttps://a-very-long-host-name.example.org/"
        "server/fenn/privacy.html?from=settings&channel=test"};
    int shot = 0;
    for (const char* msg : tips) {
        SCOPED_TRACE(msg);
        ui().ShowTips(msg);
        t.Step();
        engine::Node* tip = nullptr;
        for (const auto& c : ui().tipsItem->parent()->children())
            if (c.get() != ui().tipsItem && c->activeSelf() && c->name() == "tipsItem" &&
                c->GetComponentInChildren<engine::Text>()->text == msg)
                tip = c.get();
        ASSERT_TRUE(tip);
        screens::Shoot(t, *painter, "tip-" + std::to_string(shot++));
        screens::ExpectInkInside(
            screens::TextInk(t, *painter, *tip->Find("txt")->GetComponent<engine::Text>()),
            tip->Find("bg")->ScreenRect(), 4);
        t.StepSeconds(1.1f);
    }
}

// The fight-power notice, from its start to where it holds, stays clear of the worn title's
// plate, and its outline darkens the ground around its letters.
TEST_F(FeedbackRender, FightNoticeClearOfTheTitlePlateWithAnOutline) {
    GameModel::Instance().Set_TitleIdIsOpen(1006);
    GameModel::Instance().Set_TitleId(1006);
    t.Step();
    ASSERT_TRUE(ui().titleImage->activeSelf());
    const engine::Rect plate = ui().titleImage->ScreenRect();
    ui().ShowFight(176400);
    for (const float at : {0.0f, 0.5f}) {
        SCOPED_TRACE(at);
        t.StepSeconds(at);
        screens::Shoot(t, *painter, at == 0 ? "fight-notice-start" : "fight-notice-held");
        const SDL_Rect ink = screens::TextInk(t, *painter, *ui().fightTxt);
        ASSERT_GT(ink.w, 0);
        const bool apart = ink.y >= plate.y + plate.h || ink.y + ink.h <= plate.y ||
                           ink.x >= plate.x + plate.w || ink.x + ink.w <= plate.x;
        EXPECT_TRUE(apart) << "notice " << ink.x << "," << ink.y << " " << ink.w << "x" << ink.h;
    }
    // The outline: dark pixels hug the letters (the copies behind them, a step around).
    SDL_Surface* s = screens::Shoot(t, *painter, "fight-notice-held");
    const engine::Rect r = ui().fightTxt->node().ScreenRect();
    int dark = 0, yellow = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            const Uint32 p = screens::PixelAt(s, x, y);
            const int R = p >> 16 & 255, G = p >> 8 & 255, B = p & 255;
            if (R + G + B < 120) ++dark;
            if (R > 230 && G > 230 && B < 60) ++yellow;
        }
    EXPECT_GT(yellow, 300);
    EXPECT_GT(dark, yellow / 2) << "no outline around the letters";
}

// The story's characters appear where they stay: what the first few drew is untouched when
// a few lines more have been typed.
TEST(StoryRender, TypedCharactersStayInPlace) {
    TestGame t;
    auto painter = screens::MakePainter();
    t.Step();
    t.game().manager().CloseView("CreateView");  // as entering the game does
    StoryView::ShowStory(Callback([] {}));
    auto* view = dynamic_cast<StoryView*>(t.game().manager().FindView("StoryView"));
    ASSERT_TRUE(view);
    while (view->number < 5) t.Step(0.25f);
    const SDL_Rect first = screens::TextInk(t, *painter, *view->descTxt);
    ASSERT_GT(first.w, 0);
    SDL_Surface* s = screens::Shoot(t, *painter, "story-5");
    std::vector<Uint32> before;
    for (int y = first.y; y < first.y + first.h; ++y)
        for (int x = first.x; x < first.x + first.w - 3; ++x)
            before.push_back(screens::PixelAt(s, x, y));
    while (view->number < 40) t.Step(0.25f);
    s = screens::Shoot(t, *painter, "story-40");
    std::size_t moved = 0, k = 0;
    for (int y = first.y; y < first.y + first.h; ++y)
        for (int x = first.x; x < first.x + first.w - 3; ++x)
            moved += before[k++] != screens::PixelAt(s, x, y);
    EXPECT_EQ(moved, 0u) << "the first characters moved as more were typed";
    const SDL_Rect later = screens::TextInk(t, *painter, *view->descTxt);
    EXPECT_GT(later.h, first.h * 2) << "several lines are shown by now";
}

}  // namespace
