/*
 * Checks how panels are stacked, closed and tapped, and that the layout files fit the code. The
 * manager hands out sorting orders in steps of ten and keeps the highest in uiOrder; closing a
 * panel takes it out of FindView at once but destroys it only at the end of the frame. Several
 * tests therefore step once after a close before they open or tap again. The alert tests add the
 * rule for its two forms and the moment its callback runs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/AlertView.h"
#include "core/DescView.h"
#include "core/GameManager.h"
#include "engine/Widgets.h"
#include "tests/support/TestGame.h"

namespace {

int OrderOf(GameManager& gm, const std::string& name) {
    BaseView* v = gm.FindView(name);
    // Open panels start at 10, so -1 cannot be mistaken for an order.
    return v ? v->sortingOrder() : -1;
}

class Panels : public ::testing::Test {
protected:
    TestGame t;
    GameManager& gm = t.game().manager();
};

TEST_F(Panels, OrderArithmeticOnOpenAndClose) {
    gm.OpenView("AlertView");
    gm.OpenView("DescView");
    EXPECT_EQ(OrderOf(gm, "AlertView"), 10);
    EXPECT_EQ(OrderOf(gm, "DescView"), 20);
    gm.CloseView("AlertView");
    // Closing the lower panel moves the one above down by ten, and the counter with it.
    EXPECT_EQ(OrderOf(gm, "DescView"), 10);
    EXPECT_EQ(gm.uiOrder, 10);
    EXPECT_EQ(gm.FindView("AlertView"), nullptr);
}

TEST_F(Panels, ClosingTopPanelLeavesOthersAndReopenRaises) {
    gm.OpenView("AlertView");
    gm.OpenView("DescView");
    gm.CloseView("DescView");
    EXPECT_EQ(OrderOf(gm, "AlertView"), 10);
    EXPECT_EQ(gm.uiOrder, 10);
    gm.OpenView("DescView");
    gm.OpenView("AlertView");  // already open: raised, counter not lowered for its old order
    // The alert had 10 and the guide 20. Raising the alert takes the next order, 30, and its old
    // place at 10 stays vacant.
    EXPECT_EQ(OrderOf(gm, "AlertView"), 30);
    EXPECT_EQ(gm.uiOrder, 30);
    gm.CloseView("NotOpen");
    EXPECT_EQ(gm.uiOrder, 30);
}

TEST_F(Panels, ClosedPanelIsDestroyedAtEndOfFrame) {
    BaseView* v = gm.OpenView("DescView");
    auto h = v->handle<BaseView>();
    gm.CloseView("DescView");
    EXPECT_TRUE(h) << "still alive until the frame ends";
    t.Step();
    EXPECT_FALSE(h);
}

// The question form needs a callback and a close button that is not hidden; the other three
// combinations show the notice with its single button.
TEST_F(Panels, AlertNoticeAndQuestionForms) {
    struct Case {
        bool withCallback;
        bool hideClose;
        bool notice;
    } cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        auto* a = gm.OpenView<AlertView>("AlertView");
        ASSERT_NE(a, nullptr);
        a->ShowTxt("文本", c.withCallback ? Callback([] {}) : Callback(), c.hideClose);
        EXPECT_EQ(t.IsShown("AlertView", "okBtn"), c.notice);
        EXPECT_EQ(t.IsShown("AlertView", "panel"), !c.notice);
        gm.CloseView("AlertView");
        // Lets the closed alert be destroyed, so the next case starts on a new one.
        t.Step();
    }
}

TEST_F(Panels, ConfirmRunsCallbackAfterClosingAndSecondAlertReplacesFirst) {
    int first = 0, second = 0;
    gm.OpenView<AlertView>("AlertView")->ShowTxt("一", [&] { ++first; }, false);
    // The alert is still open, so this call replaces both its text and its callback; the first
    // callback is dropped without running.
    gm.OpenView<AlertView>("AlertView")->ShowTxt("二", [&] { ++second; }, true);
    EXPECT_EQ(t.TextOf("AlertView", "tipsTxt"), "二");
    EXPECT_TRUE(t.Click("AlertView", "okBtn"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(gm.FindView("AlertView"), nullptr);
}

TEST_F(Panels, ConfirmCallbackOpeningNewAlertLeavesItOpen) {
    gm.OpenView<AlertView>("AlertView")->ShowTxt(
        "问", [&] { gm.OpenView<AlertView>("AlertView")->ShowTxt("新", Callback(), false); }, false);
    // The alert has to close before its callback runs; the other way round, the close would take
    // down the alert just opened.
    EXPECT_TRUE(t.Click("AlertView", "okBtn2"));
    t.Step();
    ASSERT_NE(gm.FindView("AlertView"), nullptr);
    EXPECT_EQ(t.TextOf("AlertView", "tipsTxt"), "新");
    EXPECT_TRUE(gm.FindView("AlertView")->IsOpen);
}

TEST_F(Panels, QuestionCloseButtonSkipsCallback) {
    int ran = 0;
    gm.OpenView<AlertView>("AlertView")->ShowTxt("问", [&] { ++ran; }, false);
    EXPECT_TRUE(t.Click("AlertView", "closeBtn"));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(gm.FindView("AlertView"), nullptr);
}

TEST_F(Panels, TapGoesToTopPanelAndBackdropBlocksBelow) {
    t.Step();
    gm.CloseView("CreateView");  // the start screen opens on the first frame
    int ran = 0;
    gm.OpenView<AlertView>("AlertView")->ShowTxt("问", [&] { ++ran; }, false);
    gm.OpenView("DescView");  // its backdrop covers the alert
    // Tap is used and not Click because a covering panel can stop it, which is the point here.
    t.Tap("AlertView", "okBtn2");
    EXPECT_EQ(ran, 0);
    gm.CloseView("DescView");
    // The closed guide lives until the frame ends, and its backdrop with it.
    t.Step();
    t.Tap("AlertView", "okBtn2");
    EXPECT_EQ(ran, 1);
}

TEST_F(Panels, GuideOpenedFromHudPointsToSettingsWhenClosed) {
    auto* d = gm.OpenView<DescView>("DescView");
    d->isMainOpen = true;
    EXPECT_TRUE(t.Click("DescView", "closeBtn"));
    EXPECT_EQ(gm.FindView("DescView"), nullptr);
    EXPECT_EQ(t.TextOf("AlertView", "tipsTxt"), "再次打开新手攻略界面请前往右上角-设置-新手攻略");
}

TEST(Layouts, EveryLayoutLoadsAndBinds) {
    TestGame t;
    auto& res = t.engine().resources();
    // Reads the real layout folder of the source tree, so a newly added layout is checked without
    // touching this test.
    const std::string dir = std::string(IDLERPG_SOURCE_DIR) + "/assets/layouts";
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const engine::LayoutNode* desc = res.Layout(name);
        ASSERT_NE(desc, nullptr) << "layout did not parse";
        ASSERT_TRUE(desc->component.empty() || res.HasComponent(desc->component))
            << "unknown class " << desc->component;
        engine::Node* node = res.Instantiate("Panel/" + name, &t.engine().uiRoot());
        ASSERT_NE(node, nullptr);
        auto* view = node->GetComponent<BaseView>();
        // A layout may name no class; it then only has to load, and the binding check is skipped.
        if (!desc->component.empty()) {
            ASSERT_NE(view, nullptr);
            // The streamed part is evaluated only on failure, so front() is not called on an empty
            // list.
            EXPECT_TRUE(view->bindErrors().empty()) << view->bindErrors().front();
        }
        node->ForEachComponentInChildren<engine::Button>([&](engine::Button& b) {
            // A button may have no action; one that names a handler must find it on the nearest
            // view above it.
            if (b.onClick.empty()) return;
            auto* target = b.node().GetComponentInParent<BaseView>();
            EXPECT_TRUE(target && target->HasHandler(b.onClick))
                << b.node().name() << " calls missing handler " << b.onClick;
        });
        t.engine().Destroy(node);
        ++checked;
    }
    // An empty folder would otherwise pass without a single check.
    EXPECT_GT(checked, 0);
}

}  // namespace
