#include <gtest/gtest.h>

#include "activities/BuffView.h"
#include "model/GameModel.h"
#include "tests/support/AdHarness.h"

namespace {

// Leading units are dropped when zero, and hours are not turned into days. The last case is the
// most a purchase can reach: 86340 seconds left plus 10800 bought is 97140, or 26 hours 59
// minutes.
TEST(BuffView, TimeTextsHaveTwoDigitFields) {
    const std::pair<int, const char*> cases[] = {
        {0, "00秒"},
        {5, "05秒"},
        {60, "01分00秒"},
        {3599, "59分59秒"},
        {10800, "03时00分00秒"},
        {97140, "26时59分00秒"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(BuffView::GetTimeStr(seconds), text);
}

// The panel sells more buff by a watched video while less than a day is left.
TEST(BuffView, BuyingWhileLessThanADayIsLeft) {
    struct Case {
        const char* name;
        int left;            // seconds of buff when the panel opens
        std::string viewer;  // how the video is watched
        bool offered;
        int gain;  // how much later the buff ends once the video is over
    } cases[] = {
        {"23 h 59 min: up to 26 h 59 min", 86340, "watch", true, 10800},
        {"no buff: three hours from the payment", 0, "watch", true, 10800},
        {"a skipped video adds nothing", 3600, "skip", true, 0},
        {"a full day", 86400, "watch", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdk::StandInAdSdk::Behaviour b;
        b.loadDelaySeconds = 0.2;
        b.videoSeconds = 2;
        b.viewer = c.viewer;
        AdGame g(b);
        g.t.EnterPlay();
        GameModel::Instance().SetServerTime(1700000000);
        g.InitSdk();
        g.LoadVideo();
        auto& model = GameModel::Instance();
        // The buff is stored as an end time, so zero seconds left means it ends right now.
        const int end = model.GetDateTimeStamp() + c.left;
        model.buffEndTime = end;
        g.gm().OpenView("BuffView");
        g.t.Step();
        EXPECT_EQ(g.t.IsShown("BuffView", "openBtn"), c.offered);
        EXPECT_EQ(g.t.IsShown("BuffView", "closeBtn"), c.offered);
        EXPECT_EQ(g.t.IsShown("BuffView", "btn"), !c.offered);
        EXPECT_EQ(g.t.TextOf("BuffView", "timeTxt"), "双倍剩余时间：<color=#00FF00>" +
                                                         BuffView::GetTimeStr(model.GetBuffTime()) +
                                                         "</color>");
        if (c.offered) {
            EXPECT_TRUE(g.t.Click("BuffView", "openBtn"));
        }
        // Long enough for the 2 second video and its payment.
        g.t.StepSeconds(5);
        // A buff that had run out starts when the video pays, a few seconds after the press.
        const int gained = model.buffEndTime - end;
        // A running buff is extended from its old end, so the gain is exact. With none left, the
        // three hours count from the payment, which adds up to 4 seconds of waiting to the
        // difference.
        EXPECT_GE(gained, c.gain);
        EXPECT_LE(gained, c.gain + (c.left == 0 ? 4 : 0));
        const bool bought = c.gain > 0;
        EXPECT_EQ(g.notices->tips == std::vector<std::string>{"双倍时间已增加"}, bought);
        // Setting the model's field directly saves nothing, so the stored value stays 0 unless a
        // purchase wrote it.
        EXPECT_EQ(g.t.prefs().GetInt("buffEndTime", 0), bought ? model.buffEndTime : 0);
    }
}

}  // namespace

#include <set>

#include "engine/Widgets.h"
#include "engine/sdl/Painter.h"
#include "tests/support/TempDir.h"

namespace {

// The pitch is in bytes, so the row offset is applied before the cast to 32-bit pixels. The mask
// drops the top byte and keeps the three colour channels.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// The panel over the game in play: each widget's region holds a picture or text.
TEST(BuffView, IsDrawnOverTheGame) {
    TestGame t;
    t.Step();
    t.game().manager().CloseView("CreateView");
    t.EnterPlay();
    GameModel::Instance().SetServerTime(1700000000);
    GameModel::Instance().OpenBuff();
    t.game().manager().OpenView("BuffView");
    t.StepSeconds(1);
    std::string error;
    auto painter = engine::sdl::Painter::Create({}, error);
    ASSERT_TRUE(painter) << error;
    painter->Draw(t.engine());
    ASSERT_TRUE(painter->SavePng(ShotDir() + "/buff.png", error)) << error;
    for (const char* w : {"title", "desc", "timeTxt", "openBtn", "closeBtn"}) {
        SCOPED_TRACE(w);
        const engine::Rect r = t.Widget("BuffView", w)->ScreenRect();
        std::set<Uint32> seen;
        int bright = 0;
        for (int y = int(r.y); y < int(r.y + r.h); ++y)
            for (int x = int(r.x); x < int(r.x + r.w); ++x) {
                const Uint32 p = PixelAt(painter->surface(), x, y);
                seen.insert(p);
                // Brightness is the sum of three channels, at most 765; a grey of 110 each gives
                // 330.
                bright = std::max(bright, int((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)));
            }
        // More than eight colours rules out a region that is just a flat fill.
        EXPECT_GT(seen.size(), 8u);
        EXPECT_GT(bright, 330);
    }
}

}  // namespace
