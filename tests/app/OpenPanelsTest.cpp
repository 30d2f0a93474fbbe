/*
 * Checks how panels asked for by name at start are refused or opened. Check returns an empty
 * string when the names can be opened, and otherwise a line with the refused name and the panels
 * there are. Step is then called again and again: it waits for play to begin and opens the panels
 * once.
 */
#include <gtest/gtest.h>

#include "app/OpenPanels.h"
#include "core/GameManager.h"
#include "core/PanelOpeners.h"
#include "tests/support/RunGame.h"
#include "tests/support/Services.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace {

TEST(OpenPanels, UnknownNameIsRefusedWithThePanelsThereAre) {
    TestGame t;
    EXPECT_EQ(OpenPanels({"DescView"}).Check(t.game()), "");
    const std::string line = OpenPanels({"DescView", "NoSuchView"}).Check(t.game());
    EXPECT_NE(line.find("\"NoSuchView\""), std::string::npos) << line;
    EXPECT_NE(line.find(" DescView"), std::string::npos) << line;
}

TEST(OpenPanels, OpenOnceWhenPlayBeginsThroughThePanelsOpener) {
    TestGame t;
    int opened = 0;
    PanelOpeners::Instance().Add("CountedView", [&] { ++opened; });
    OpenPanels panels({"DescView", "CountedView"});
    panels.Step(t.game());
    EXPECT_EQ(opened, 0) << "not before play";
    EXPECT_FALSE(t.game().manager().FindView("DescView"));
    t.EnterPlay();
    // Two steps in play: the second must not run the opener again, so opened is 1 and not 2.
    panels.Step(t.game());
    panels.Step(t.game());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(t.game().manager().FindView("DescView"));
}

// An unknown name, and the debug panel outside debug mode (the debug code is not entered at
// start): exit 2 with one line.
TEST(OpenPanels, CommandLineExitsTwoWithOneLine) {
    const TempDir tmp("open");
    for (const char* name : {"NoSuchView", "CheatView"}) {
        SCOPED_TRACE(name);
        const GameRun r = RunGame("--headless --simulate 1 --open " + std::string(name) +
                                  " --data-dir " + tmp / "data");
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find(name), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

TEST(OpenPanels, DebugPanelOpensOnlyInDebugMode) {
    for (const bool debug : {false, true}) {
        TestGame t;
        GameManager::IsDebug() = debug;
        OpenPanels panels({"CheatView"});
        // Check passes exactly when debug mode is on. Step is still called after a refusal, to
        // show that the panel stays shut even then.
        EXPECT_EQ(panels.Check(t.game()).empty(), debug);
        t.EnterPlay();
        panels.Step(t.game());
        t.Step();
        EXPECT_EQ(t.game().manager().FindView("CheatView") != nullptr, debug);
    }
}

}  // namespace
