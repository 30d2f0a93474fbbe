// The activity list, the result screen and the targets drawn by the software renderer over the
// game in play.
#include <gtest/gtest.h>

#include <set>

#include "activities/ResultView.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "model/GameModel.h"
#include "tests/support/Screens.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

using engine::sdl::Painter;

// The pitch counts bytes, so the row offset is added to a byte pointer before the cast to 32-bit
// pixels. The mask drops the top byte, leaving 24 bits of colour to compare. Neither coordinate is
// checked against the surface, so callers must stay inside it.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// Boots a game into play with the creation panel closed and one second run, then draws it through
// a painter of its own. A gtest constructor cannot use ASSERT macros, so a painter that fails to
// start is reported with EXPECT.
class DungeonRender : public ::testing::Test {
  protected:
    DungeonRender() {
        t.Step();
        t.game().manager().CloseView("CreateView");
        t.EnterPlay();
        t.StepSeconds(1);
        std::string error;
        painter = Painter::Create({}, error);
        EXPECT_TRUE(painter) << error;
    }
    SDL_Surface* Draw(const std::string& file) {
        // One step runs first so that what the test has just opened or changed reaches the frame
        // that is drawn.
        t.Step();
        painter->Draw(t.engine());
        std::string error;
        EXPECT_TRUE(painter->SavePng(ShotDir() + "/" + file, error)) << error;
        return painter->surface();
    }
    // Each widget's region holds a picture or text: many colours and something bright.
    void ExpectDrawn(SDL_Surface* s, const std::string& panel,
                     std::initializer_list<const char*> paths) {
        // The ASSERTs return from this helper only. The calling test carries on, already marked as
        // failed.
        BaseView* view = t.game().manager().FindView(panel);
        ASSERT_TRUE(view);
        for (const char* p : paths) {
            SCOPED_TRACE(panel + "/" + p);
            engine::Node* n = view->node().Find(p);
            ASSERT_TRUE(n);
            ASSERT_TRUE(n->activeInHierarchy());
            const engine::Rect r = n->ScreenRect();
            std::set<Uint32> seen;
            int bright = 0;
            for (int y = int(r.y); y < int(r.y + r.h); ++y)
                for (int x = int(r.x); x < int(r.x + r.w); ++x) {
                    const Uint32 px = PixelAt(s, x, y);
                    seen.insert(px);
                    // Brightness is the sum of the three channels, from 0 to 765. A pixel of 120,
                    // 120, 100 gives 340 and passes the limit of 330 below, while a dark one of
                    // 60, 60, 60 gives 180.
                    bright = std::max(bright, int((px >> 16 & 255) + (px >> 8 & 255) + (px & 255)));
                }
            // A flat fill has one colour and fails here, as does an empty rectangle, which leaves
            // the set empty.
            EXPECT_GT(seen.size(), 8u);
            EXPECT_GT(bright, 330);
        }
    }
    TestGame t;
    std::unique_ptr<Painter> painter;
};

TEST_F(DungeonRender, ActivityList) {
    auto& m = GameModel::Instance();
    // Add_Lev takes a difference, so this raises the level by 29. It is done before the view
    // opens, as are the five uses of activity 2.
    m.Add_Lev(29);
    m.AddActivityUseTimes(2, 5);
    t.game().manager().OpenView("ActivityView");
    SDL_Surface* s = Draw("activityview.png");
    ExpectDrawn(
        s, "ActivityView",
        {"frame/title", "frame/item0/moneyBtn", "frame/item0/coinIcon", "frame/item0/nameTxt",
         "frame/item1/good", "frame/item1/goBtn", "frame/item2/timesBtn",
         "frame/item3/good/GoodsItem", "frame/item6/openTxt", "frame/closeBtn"});
}

TEST_F(DungeonRender, Targets) {
    t.game().manager().OpenView("TargetView");
    SDL_Surface* s = Draw("targetview.png");
    ExpectDrawn(s, "TargetView",
                {"frame/title", "frame/item0/nameTxt", "frame/item0/goBtn", "frame/item1/openTxt",
                 "frame/item5/nameTxt", "frame/item5/pic", "frame/closeBtn"});
}

TEST_F(DungeonRender, ResultOfAMaterialDungeon) {
    GameModel::Instance().Set_Layer(12);
    // The step comes before the close so that a panel raised by the new layer already exists when
    // it is closed and cannot cover the result.
    t.Step();
    t.game().manager().CloseView("TitleTips");  // chapter 12 unlocks a title
    auto* v = t.game().manager().OpenView<ResultView>("ResultView");
    ASSERT_TRUE(v);
    v->SetData(SceneType::Strength, 1);
    SDL_Surface* s = Draw("resultview.png");
    ExpectDrawn(s, "ResultView",
                {"frame/nameTxt", "frame/goods/slot0/GoodsItem", "frame/toggle", "frame/btn1",
                 "frame/btn2"});
}

// The longest label of the result button, the buff's countdown, keeps clear of its edges.
TEST_F(DungeonRender, ResultButtonLabelKeepsItsMargins) {
    GameModel::Instance().OpenBuff();
    auto* v = t.game().manager().OpenView<ResultView>("ResultView");
    ASSERT_TRUE(v);
    v->SetData(SceneType::Coin, 1);
    Draw("resultview-buff.png");
    engine::Node* btn = t.Widget("ResultView", "frame/btn1");
    auto* label = btn->FindDeep("btnTxt1")->GetComponent<engine::Text>();
    // The margin is only worth measuring on the countdown label, so the exact text is settled
    // first.
    ASSERT_EQ(label->text, "双倍领取（15s）");
    screens::ExpectInkInside(screens::TextInk(t, *painter, *label), btn->ScreenRect(), 10);
}

}  // namespace
