/*
 * Checks the overlay's flying tips, notices and damage texts, and the main screen's labels, bars,
 * red points and buttons. Overlay tests call a show method, advance the game clock and look at the
 * copies beside a template and at the pool they return to. Main screen tests change the model or
 * the stored settings, step a frame and read the widgets. Some widgets follow their source on the
 * next frame, while labels and red points wait for the flag behind MainUI::gameUpdate.
 */
#include <gtest/gtest.h>

#include "battle/SceneModel.h"
#include "core/Accessibility.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Projection.h"
#include "engine/Shape.h"
#include "engine/Widgets.h"
#include "hud/BottomUI.h"
#include "hud/MainUI.h"
#include "model/GameModel.h"
#include "tests/support/TestGame.h"

namespace {

// Members are initialised in declaration order, so t must stay declared before ui, whose
// initialiser opens the overlay through t's manager. The reference points into that game and is
// valid only as long as t lives.
class Overlay : public ::testing::Test {
  protected:
    Overlay() : ui(*t.game().manager().OpenView<BottomUI>("BottomUI")) {}
    // Copies of a template now flying, and their texts.
    std::vector<engine::Node*> Flying(const engine::Node* tmpl) {
        // Copies are siblings of their template and carry its name, so the template itself has to
        // be left out, as do inactive nodes. The result is in child order, which the tests use to
        // tell an earlier copy from a later one.
        std::vector<engine::Node*> out;
        for (const auto& c : tmpl->parent()->children())
            if (c.get() != tmpl && c->name() == tmpl->name() && c->activeSelf())
                out.push_back(c.get());
        return out;
    }
    static std::string TextOf(const engine::Node* n) {
        return n->GetComponentInChildren<engine::Text>()->text;
    }
    TestGame t{TestGame::Drawn()};  // what these check is drawn
    BottomUI& ui;
};

TEST_F(Overlay, TipsShareTheStartAndPooledCopiesComeBackInReturnOrder) {
    ui.ShowTips("一");
    t.StepSeconds(0.2f);
    ui.ShowTips("二");
    auto flying = Flying(ui.tipsItem);
    ASSERT_EQ(flying.size(), 2u);
    EXPECT_EQ(flying[1]->localPosition, (engine::Vec3{0, 0, 0})) << "both start at the middle";
    // Screen y grows downwards, so a rising tip has a negative y.
    EXPECT_LT(flying[0]->localPosition.y, 0) << "the first has risen";
    engine::Node* first = flying[0];
    // The tips are now 1.3 s and 1.1 s old, both past their time.
    t.StepSeconds(1.1f);
    EXPECT_TRUE(Flying(ui.tipsItem).empty());
    ASSERT_EQ(ui.pool_tipsItem.size(), 2u);
    // The pool works first in, first out: the copy that returned first waits at the front and is
    // the next one used, with its text replaced.
    EXPECT_EQ(ui.pool_tipsItem.front().get(), first);
    ui.ShowTips("三");
    EXPECT_EQ(Flying(ui.tipsItem), (std::vector<engine::Node*>{first}));
    EXPECT_EQ(TextOf(first), "三");
    EXPECT_EQ(ui.pool_tipsItem.size(), 1u);
}

// A tip of several lines gets a box of its height and stays up a second longer per line.
TEST_F(Overlay, LongerTipsTallerAndLonger) {
    struct Case {
        const char* msg;
        int lines;
    } cases[] = {{"金币不足", 1},
                 {"网页打不开，地址已复制：\nhttps://guide.example.org/s", 2},
                 {"网页打不开，地址已复制：\nhttps://a-very-long-host-name.example.org/server/fenn/"
                  "privacy.html?from=settings",
                  4}};  // the address wraps twice at the estimate
    for (const auto& c : cases) {
        SCOPED_TRACE(c.msg);
        ui.ShowTips(c.msg);
        auto flying = Flying(ui.tipsItem);
        ASSERT_EQ(flying.size(), 1u);
        // The first line is part of the base height and each further one adds a line height, so
        // the four-line case expects three extra.
        EXPECT_FLOAT_EQ(flying[0]->Find("bg")->size.y,
                        BottomUI::kTipHeight + BottomUI::kTipLineHeight * (c.lines - 1));
        // Stops 0.1 s before the tip's end, and the next step goes 0.1 s past it, so a duration
        // wrong by more than that fails on one side. The overlay is then empty again, which the
        // next case needs to find exactly one tip.
        t.StepSeconds(BottomUI::TipSeconds(c.lines) - 0.1f);
        EXPECT_EQ(Flying(ui.tipsItem).size(), 1u) << "still up";
        t.StepSeconds(0.2f);
        EXPECT_TRUE(Flying(ui.tipsItem).empty());
    }
}

TEST_F(Overlay, FightNoticeTextsColoursAndRestart) {
    ui.ShowFight(1234);
    EXPECT_EQ(ui.fightTxt->text, "战斗力：+1234");
    EXPECT_EQ(ui.fightTxt->color, (engine::Color{255, 255, 0, 255}));
    // Leaves the first notice partway through its rise, so the second call has to interrupt it.
    t.StepSeconds(0.3f);
    ui.ShowFight(-1234);
    EXPECT_EQ(ui.fightTxt->text, "战斗力：-1234");
    EXPECT_EQ(ui.fightTxt->color, (engine::Color{255, 0, 0, 255}));
    // The notice is a single node and not a pooled copy, so a new call takes over the one that may
    // still be moving.
    engine::Node& n = *ui.fightNotice;
    EXPECT_EQ(n.localPosition, (engine::Vec3{0, BottomUI::kFightStartY, 0}))
        << "restarted from its start";
    t.StepSeconds(0.5f);
    EXPECT_NEAR(n.localPosition.y, BottomUI::kFightStartY - BottomUI::kFightRise, 0.01f);
    // The first notice began 0.3 s earlier and lasts about 0.8 s in all, so a stage left over from
    // it would hide the node at about this moment.
    EXPECT_TRUE(n.activeSelf()) << "holds for 0.3 s";
    // 0.85 s after the restart, just past the 0.5 s rise and the 0.3 s hold.
    t.StepSeconds(0.35f);
    EXPECT_FALSE(n.activeSelf());
    EXPECT_EQ(t.engine().tweens().count(), 0u) << "the first notice's stages were cancelled";
}

TEST_F(Overlay, DelayedSystemTipFollowsTheCurrentOnceOnly) {
    ui.ShowSystemTips("经验 +10");
    ui.DelayShowSystemTips("稍后");
    // The first tip is still up, and the waiting one must not have replaced it.
    t.StepSeconds(0.5f);
    EXPECT_EQ(TextOf(Flying(ui.tipsItem2).at(0)), "经验 +10");
    t.StepSeconds(0.6f);
    auto now = Flying(ui.tipsItem2);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(TextOf(now[0]), "稍后");
    // The queue is static and must be empty once its tip is shown; otherwise the same tip would
    // come again when this one ends, which the last step checks.
    EXPECT_TRUE(BottomUI::delaySystemTips().empty());
    t.StepSeconds(1.2f);
    EXPECT_TRUE(Flying(ui.tipsItem2).empty());
}

TEST_F(Overlay, DamageTextStartsWhereTheCameraSeesThePoint) {
    engine::Camera* cam = engine::FindMainCamera(t.engine());
    ASSERT_NE(cam, nullptr);
    // A point straight along the camera's view (its local +Z) is the screen's middle.
    const engine::Vec3 looked =
        cam->node().position() + cam->node().rotation().Rotate(engine::Vec3{0, 0, 10});
    // Positions on the overlay are measured from the screen's middle, so a point on the camera's
    // axis must land on 0, 0.
    ui.ShowHpTxt1(looked, "66");
    auto flying = Flying(ui.hpTxt1);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NEAR(flying[0]->localPosition.x, 0, 0.01f);
    EXPECT_NEAR(flying[0]->localPosition.y, 0, 0.01f);
    EXPECT_EQ(TextOf(flying[0]), "66");
    ui.ShowHpTxt1(looked + engine::Vec3{-1, 0, 0}, "1");
    EXPECT_GT(Flying(ui.hpTxt1).back()->localPosition.x, 0)
        << "facing -z, world -x is screen right";
    t.StepSeconds(0.6f);
    EXPECT_EQ(ui.pool_hpTxt1.size(), 2u);
}

// A burst of hits: each flies on its own, or with reduced motion one still copy per kind shows
// the latest and leaves when the last has had its time.
TEST_F(Overlay, ReducedMotionShowsOneStillDamageTextPerKind) {
    // The hero flag selects ShowHpTxt2 over ShowHpTxt1. The pool is held by reference, so its size
    // is read live at each check.
    struct Kind {
        bool hero;
        engine::Node* tmpl;
        const BottomUI::Pool& pool;
    };
    const Kind kinds[] = {{false, ui.hpTxt1, ui.pool_hpTxt1}, {true, ui.hpTxt2, ui.pool_hpTxt2}};
    BottomUI& overlay = ui;
    auto show = [&overlay](const Kind& k, engine::Vec3 at, const std::string& text) {
        k.hero ? overlay.ShowHpTxt2(at, text) : overlay.ShowHpTxt1(at, text);
    };
    auto& reduced = Accessibility::Instance().reducedMotion;
    // Five hits 0.05 s apart, 0.25 s in all, each with its own text and world x, so a copy that
    // moved or kept an old text can be told apart.
    auto burst = [&](const Kind& k) {
        for (int i = 1; i <= 5; ++i) {
            show(k, {float(i), 0, 0}, std::to_string(i));
            t.StepSeconds(0.05f);
        }
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.tmpl->name());
        // The pass before left the setting on, so each kind turns it off first.
        reduced = false;
        burst(k);
        EXPECT_EQ(Flying(k.tmpl).size(), 5u) << "the normal look: every hit flies";
        t.StepSeconds(0.6f);
        ASSERT_TRUE(Flying(k.tmpl).empty());

        reduced = true;
        burst(k);
        auto shown = Flying(k.tmpl);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(TextOf(shown[0]), "5");
        const engine::Vec3 at = shown[0]->localPosition;
        // The last hit is now 0.45 s old and the first 0.65 s. A damage text is gone after 0.6 s,
        // so the copy is still up only because each hit starts its time again.
        t.StepSeconds(0.4f);
        EXPECT_EQ(Flying(k.tmpl), shown) << "up for its time from the last hit";
        EXPECT_EQ(shown[0]->localPosition, at) << "standing still";
        t.StepSeconds(0.2f);
        EXPECT_TRUE(Flying(k.tmpl).empty());
        // The normal burst made five copies, and the reduced one must take from those and return
        // what it took, adding none.
        EXPECT_EQ(k.pool.size(), 5u) << "every copy went back to its pool";
        show(k, {}, "6");
        EXPECT_EQ(Flying(k.tmpl).size(), 1u);
        EXPECT_EQ(k.pool.size(), 4u) << "shown from the pool";
    }
}

TEST_F(Overlay, TitlePictureFollowsTheWornTitle) {
    auto& model = GameModel::Instance();
    t.Step();
    EXPECT_FALSE(ui.titleImage->activeSelf());
    // The id is worn without being unlocked first: the picture depends on the worn id alone, and 0
    // hides it.
    model.Set_TitleId(3);
    t.Step();
    EXPECT_TRUE(ui.titleImage->activeSelf());
    model.Set_TitleId(0);
    t.Step();
    EXPECT_FALSE(ui.titleImage->activeSelf());
}

// googletest builds a new fixture for each test, so every test starts with its own game and a
// newly opened main screen.
class Hud : public ::testing::Test {
  protected:
    Hud() { hud = t.game().manager().OpenView<MainUI>("MainUI"); }
    std::string Text(const char* w) { return t.TextOf("MainUI", w); }
    // The button asked for the panel: it is open, or its layout was looked for (not built yet).
    bool Opened(const std::string& panel) {
        return t.game().manager().FindView(panel) || t.engine().log().Contains("Panel/" + panel);
    }
    TestGame t;
    MainUI* hud = nullptr;
};

// The text rounds up, so 57.4 shows as 58% and 0.1 as 1%, and a fighter with a little health left
// does not read 0%. The bar keeps the unrounded ratio. A negative ratio counts as 0 in both.
TEST_F(Hud, HealthPercentRoundsUpAndStopsAtZero) {
    struct Case {
        float ratio;
        const char* text;
        float fill;
    } cases[] = {{0.574f, "58%", 0.574f},
                 {0.001f, "1%", 0.001f},
                 {0, "0%", 0},
                 {-0.3f, "0%", 0},
                 {1, "100%", 1}};
    for (const auto& c : cases) {
        hud->Set_myHp(c.ratio);
        hud->Set_otherHp(c.ratio);
        EXPECT_EQ(Text("hpTxt1"), c.text);
        EXPECT_EQ(Text("hpTxt2"), c.text);
        EXPECT_EQ(hud->hpBar1->fillAmount, c.fill);
        EXPECT_EQ(hud->hpBar2->fillAmount, c.fill);
    }
}

// From an hour up, the text is whole hours rounded down, so 86399 s reads 23 hours; below that it
// is minutes and seconds, so 3599 s reads 59:59. The red point shows while less than a full day is
// left, so it goes out at exactly 86400 s.
TEST_F(Hud, BuffTimeTextAndRedPoint) {
    auto& model = GameModel::Instance();
    struct Case {
        int left;
        const char* text;
        bool red;
    } cases[] = {{7200, "2小时", true}, {3599, "59:59", true},    {65, "01:05", true},
                 {0, "00:00", true},    {86400, "24小时", false}, {86399, "23小时", true}};
    for (const auto& c : cases) {
        // An end time of 0 stands for no buff at all; the other cases count from the model's own
        // clock.
        model.buffEndTime = c.left ? model.GetDateTimeStamp() + c.left : 0;
        t.Step();
        EXPECT_EQ(Text("buffTxt"), c.text) << c.left;
        EXPECT_EQ(t.IsShown("MainUI", "buffRedPoint"), c.red) << c.left;
    }
}

TEST_F(Hud, FirstFrameDrawsAllAndLaterRedrawsOnlyOnTheFlag) {
    auto& model = GameModel::Instance();
    SceneModel::Instance().EnterScene(SceneType::HangUp);
    model.Add_Coin(123456);
    t.Step();
    EXPECT_EQ(Text("levTxt"), "1级");
    EXPECT_EQ(Text("layerTxt"), "1章");
    // 123456 is 12.3456 units of ten thousand, shown with two decimals.
    EXPECT_EQ(Text("coinTxt"), "12.35万");
    EXPECT_EQ(Text("moneyTxt"), "0");
    EXPECT_EQ(Text("sceneTxt"), "除妖谷");
    EXPECT_FALSE(t.IsShown("MainUI", "descBtn"));
    EXPECT_FALSE(t.IsShown("MainUI", "moreBtn"));

    // These calls bring a label redraw on the next frame, which writing a field directly, as with
    // lev below, does not.
    model.Add_Money(5);
    model.Add_Coin(1);
    model.Set_Layer(2);
    model.exp = 6000;  // experience alone: the bar moves, the labels wait
    t.Step();
    EXPECT_EQ(Text("layerTxt"), "2章");
    EXPECT_EQ(Text("moneyTxt"), "5");
    EXPECT_FLOAT_EQ(hud->expBar->fillAmount, 6000.0f / model.upLevExp());
    model.lev = 7;
    t.Step();
    EXPECT_EQ(Text("levTxt"), "1级") << "no flag, no redraw";
    // gameUpdate returns a reference to the flag, so assigning to it asks for one redraw.
    MainUI::gameUpdate() = true;
    t.Step();
    EXPECT_EQ(Text("levTxt"), "7级");

    // The redraw runs the title check: a chapter set without the flag unlocks its title at the
    // next redraw, which opens the new-title dialog.
    model.layer = 8;
    t.Step();
    // Title 1001 needs chapter 8, so it is already due here but waits for the redraw that runs the
    // check.
    EXPECT_FALSE(model.Get_TitleIdIsOpen(1001));
    MainUI::gameUpdate() = true;
    t.Step();
    EXPECT_TRUE(model.Get_TitleIdIsOpen(1001));
    EXPECT_NE(t.game().manager().FindView("TitleTips"), nullptr);
}

TEST_F(Hud, SceneLabelShowsAtOnceOnEnteringADungeon) {
    // The test raises no flag itself, so the label has to follow from entering alone.
    t.game().manager().EnterScene(SceneType::Exp);
    t.Step();
    EXPECT_EQ(Text("sceneTxt"), "经验副本中（0/10）");
}

TEST_F(Hud, RedPointsFollowTheirQueries) {
    // The bag's and the equipment's come from the record: two stones of a level every piece is
    // past can be combined; no piece has its next material and no coins for a wash.
    auto& model = GameModel::Instance();
    // Raises each piece past the stones' level, which makes the two stones spare.
    for (auto& piece : model.equipList) piece->Set_strength(1);
    model.Add_goods(2001, 2);
    t.Step();
    EXPECT_TRUE(t.IsShown("MainUI", "iconRedPoint2"));
    EXPECT_FALSE(t.IsShown("MainUI", "iconRedPoint3"));
    EXPECT_TRUE(t.IsShown("MainUI", "iconRedPoint4")) << "a new player's dungeons are open";
    EXPECT_FALSE(t.IsShown("MainUI", "iconRedPoint6"));
    EXPECT_FALSE(t.IsShown("MainUI", "lotteryPoint")) << "the dice wait for level 50";
    // Changed behind the record's back, so nothing asks for a redraw.
    model.goodsList.clear();
    // Exactly the price of one wash, so the equipment query has to accept an equal amount.
    model.coin = GameModel::washCoin;
    model.lev = 50;  // the pet's: today's play is unused
    t.Step();
    // The stones are gone from the model but the point still shows, as points keep their last
    // drawn state until a redraw.
    EXPECT_TRUE(t.IsShown("MainUI", "iconRedPoint2")) << "red points wait for the refresh";
    MainUI::gameUpdate() = true;
    t.Step();
    EXPECT_FALSE(t.IsShown("MainUI", "iconRedPoint2"));
    EXPECT_TRUE(t.IsShown("MainUI", "iconRedPoint3"));
    EXPECT_TRUE(t.IsShown("MainUI", "iconRedPoint6"));
    EXPECT_TRUE(t.IsShown("MainUI", "lotteryPoint")) << "and so do the free rolls";
}

TEST_F(Hud, GroupButtonOnceEnoughVideosAndNeverAfterItWasPressed) {
    t.Step();
    EXPECT_FALSE(t.IsShown("MainUI", "qqBtn"));
    t.prefs().SetInt("adsNumber", 5);
    // The video count is read from the stored settings on the frame, with no redraw asked for.
    t.Step();
    ASSERT_TRUE(t.IsShown("MainUI", "qqBtn"));
    EXPECT_TRUE(t.Click("MainUI", "qqBtn"));
    // The press is stored, and this mark outweighs the count: even nine videos do not bring the
    // button back below.
    EXPECT_EQ(t.prefs().GetInt("qq_open"), 1);
    EXPECT_TRUE(Opened("SettingView"));
    t.prefs().SetInt("adsNumber", 9);
    t.Step();
    EXPECT_FALSE(t.IsShown("MainUI", "qqBtn"));
}

TEST_F(Hud, DebugButtonAndPanelButtons) {
    t.Step();
    EXPECT_FALSE(t.IsShown("MainUI", "cheatBtn"));
    // Has to be on before the table below is run, since its last entry presses the debug button.
    GameManager::IsDebug() = true;
    t.Step();
    EXPECT_TRUE(t.IsShown("MainUI", "cheatBtn"));
    struct Case {
        const char* button;
        const char* panel;
    } cases[] = {{"btn1", "RoleView"},          {"btn2", "BagView"},
                 {"btn3", "EquipView"},         {"btn4", "ActivityView"},
                 {"btn5", "TargetView"},        {"btn6", "PetEggView"},
                 {"lotteryBtn", "LotteryView"}, {"buffBtn", "BuffView"},
                 {"settingBtn", "SettingView"}, {"cheatBtn", "CheatView"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(t.Click("MainUI", c.button)) << c.button;
        // Opened, or asked for while its feature is not built yet.
        EXPECT_TRUE(t.game().manager().FindView(c.panel) ||
                    t.engine().log().Contains(std::string("Panel/") + c.panel))
            << c.button;
    }
}

TEST_F(Hud, GuideButtonOpensTheGuideFromTheHud) {
    engine::Node* desc = t.Widget("MainUI", "descBtn");
    // The main screen hides this button here, so the test shows it by hand and presses it without
    // stepping a frame in between.
    desc->SetActive(true);
    EXPECT_TRUE(t.Click("MainUI", "descBtn"));
    // The press records that the guide was opened and hides the button in the same call.
    EXPECT_EQ(t.prefs().GetInt("DescView"), 1);
    EXPECT_FALSE(desc->activeSelf());
    // Closing the guide brings up an alert that tells the player where in the settings to find it
    // again.
    t.Click("DescView", "closeBtn");
    EXPECT_EQ(t.TextOf("AlertView", "tipsTxt"), "再次打开新手攻略界面请前往右上角-设置-新手攻略");
}

}  // namespace
