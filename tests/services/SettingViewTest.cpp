/*
 * Clicks through the settings, more-games and privacy panels of a running game and reads back
 * labels, preferences, clipboard, opened pages and tips. Most tests start from InPlay, whose
 * configuration supplies the group number and page addresses repeated in the expected strings, so
 * the two must change together. One test uses a plain TestGame to leave the pages unset.
 * OpenSettings goes through the HUD button and steps a frame, so labels can be read as soon as it
 * returns.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "hud/MainUI.h"
#include "model/GameModel.h"
#include "services/PrivacyView.h"
#include "services/SettingView.h"
#include "services/WebPage.h"
#include "tests/services/SettingsHarness.h"

namespace {

using settingstest::InPlay;

// A failed ASSERT here returns from the helper but not from the test that called it.
void OpenSettings(InPlay& g) {
    ASSERT_TRUE(g.t.Click("MainUI", "settingBtn"));
    g.t.Step();  // labels are filled before the panel's first frame
    ASSERT_TRUE(g.t.game().manager().FindView("SettingView"));
}

TEST(SettingView, GroupIsOfferedOnceMoreThanFourVideosPaid) {
    // 4 and 5 sit on either side of the limit: 4 paid videos still hide the group button, 5 show
    // it.
    for (const int ads : {0, 4, 5, 40}) {
        SCOPED_TRACE(ads);
        InPlay g;
        g.t.prefs().SetInt("adsNumber", ads);
        // The HUD button follows the preference on a frame, not at the moment it is set.
        g.t.Step();
        EXPECT_EQ(g.t.IsShown("MainUI", "qqBtn"), ads > 4);
        EXPECT_EQ(SettingView::qqOpen(), ads > 4);
        OpenSettings(g);
        EXPECT_EQ(g.t.IsShown("SettingView", "qqBtn"), ads > 4);
    }
}

TEST(SettingView, LabelsAndCopies) {
    InPlay g;
    OpenSettings(g);
    const std::string id = std::to_string(GameModel::Instance().userId);
    EXPECT_EQ(g.t.TextOf("SettingView", "idBtnTxt"), "用户ID:" + id + "\n（点击复制）");
    EXPECT_EQ(g.t.TextOf("SettingView", "qqBtnTxt"), "玩家Q群：87654321\n（点击复制）");
    struct Case {
        const char* button;
        std::string clipboard;
        const char* tip;
    } cases[] = {{"idBtn", id, "用户ID已复制"}, {"qqBtn", "87654321", "QQ群已复制"}};
    for (const auto& c : cases) {
        // Emptied for each row, because the tips are compared as a whole list.
        g.notes.Clear();
        // No videos are counted in this game, so the group button is hidden; it is switched on by
        // hand to make it clickable.
        g.t.Widget("SettingView", c.button)->SetActive(true);
        ASSERT_TRUE(g.t.Click("SettingView", c.button));
        EXPECT_EQ(g.t.platform().clipboard, c.clipboard);
        EXPECT_EQ(g.notes.tips, std::vector<std::string>{c.tip});
    }
}

TEST(SettingView, SwitchesFollowTheStateOnTheNextFrame) {
    struct Case {
        const char* button;
        const char* label;
        const char* key;
        const char* on;
        const char* off;
    } cases[] = {{"soundBtn", "soundBtnTxt", "sound", "声音：开", "声音：关"},
                 {"shadowBtn", "shadowBtnTxt", "shadow", "阴影：开", "阴影：关"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        InPlay g;
        OpenSettings(g);
        EXPECT_EQ(g.t.TextOf("SettingView", c.label), c.on);
        ASSERT_TRUE(g.t.Click("SettingView", c.button));
        // The default is the opposite of the expected value, so a key that was never written fails
        // the check. The read after switching back on uses 0 for the same reason.
        EXPECT_EQ(g.t.prefs().GetInt(c.key, 1), 0);
        g.t.Step();
        EXPECT_EQ(g.t.TextOf("SettingView", c.label), c.off);
        ASSERT_TRUE(g.t.Click("SettingView", c.button));
        g.t.Step();
        EXPECT_EQ(g.t.TextOf("SettingView", c.label), c.on);
        EXPECT_EQ(g.t.prefs().GetInt(c.key, 0), 1);
    }
    // A fresh game without a step after the clicks: the shadow quality and the model's sound flag
    // change within the click, while the labels wait for a frame.
    InPlay g;
    OpenSettings(g);
    g.t.Click("SettingView", "shadowBtn");
    EXPECT_EQ(g.t.platform().shadowQuality(), 0);
    g.t.Click("SettingView", "soundBtn");
    EXPECT_FALSE(GameModel::Instance().sound);
}

TEST(SettingView, EntriesOpenTheirPanelsAndPages) {
    InPlay g;
    OpenSettings(g);
    auto& m = g.t.game().manager();
    EXPECT_TRUE(g.t.Click("SettingView", "giftBtn"));
    EXPECT_TRUE(m.FindView("GiftView"));
    EXPECT_TRUE(g.t.Click("SettingView", "resetBtn"));
    EXPECT_TRUE(m.FindView("DeleteView"));
    EXPECT_TRUE(g.t.Click("SettingView", "descBtn"));
    MainUI::Instance()->moreBtnHandler();
    ASSERT_TRUE(m.FindView("MoreGameView"));
    EXPECT_TRUE(g.t.Click("MoreGameView", "moreBtn"));
    // The order matters: the guide page comes from the settings panel, the store page from the
    // more-games panel clicked after it.
    EXPECT_EQ(g.t.platform().openedUrls,
              (std::vector<std::string>{"https://guide.example.org/s?channel=t",
                                        "https://store.example.org/app"}));
}

// Without a browser the address is not lost: it is copied and named in a tip.
TEST(SettingView, PageThePlatformCannotOpenIsCopiedAndNamed) {
    InPlay g;
    OpenSettings(g);
    g.t.platform().opensUrls = false;
    g.notes.Clear();
    EXPECT_TRUE(g.t.Click("SettingView", "descBtn"));
    const std::string url = "https://guide.example.org/s?channel=t";
    EXPECT_EQ(g.t.platform().clipboard, url);
    EXPECT_EQ(g.notes.tips, std::vector<std::string>{kWebPageTip + ("\n" + url)});
    // The same button with a working browser. Clipboard and tips are emptied first, or the
    // leftovers of the failed attempt would fail the checks below.
    g.t.platform().opensUrls = true;
    g.t.platform().clipboard.clear();
    g.notes.Clear();
    EXPECT_TRUE(g.t.Click("SettingView", "descBtn"));
    EXPECT_TRUE(g.t.platform().clipboard.empty()) << "an opened page is not copied";
    EXPECT_TRUE(g.notes.tips.empty());
}

// With no page addresses configured, both buttons may be clicked without the platform being asked
// to open anything.
TEST(SettingView, UnconfiguredPagesOpenNothing) {
    TestGame t;
    t.EnterPlay();
    t.game().manager().OpenView("SettingView");
    t.game().manager().OpenView("MoreGameView");
    t.Click("SettingView", "descBtn");
    t.Click("MoreGameView", "moreBtn");
    EXPECT_TRUE(t.platform().openedUrls.empty());
}

TEST(PrivacyView, GateLaunchesOnceAgreedAndQuitsOnRefusal) {
    {
        InPlay g;
        auto& m = g.t.game().manager();
        // Play has already opened CreateView, so it is closed first; finding it again then proves
        // that the gate launched the game.
        m.CloseView("CreateView");
        g.t.prefs().SetInt("PrivacyView", 1);
        PrivacyView::OpenView();
        EXPECT_FALSE(m.FindView("PrivacyView"));
        EXPECT_TRUE(m.FindView("CreateView")) << "launched at once";
    }
    // A second game without a stored agreement: the gate must show the panel and hold the launch
    // back until okBtn is clicked.
    InPlay g;
    auto& m = g.t.game().manager();
    m.CloseView("CreateView");
    g.t.Step();
    PrivacyView::OpenView();
    ASSERT_TRUE(m.FindView("PrivacyView"));
    EXPECT_FALSE(m.FindView("CreateView"));
    EXPECT_TRUE(g.t.Click("PrivacyView", "userBtn"));
    EXPECT_TRUE(g.t.Click("PrivacyView", "privacyBtn"));
    // Both addresses are the configured site root with a path added.
    EXPECT_EQ(g.t.platform().openedUrls,
              (std::vector<std::string>{"http://site.example.org/server/user.html",
                                        "http://site.example.org/server/fenn/privacy.html"}));
    // The save count must rise during the click: agreement has to be written out, not just set in
    // memory.
    const int saves = g.t.prefs().saves();
    EXPECT_TRUE(g.t.Click("PrivacyView", "okBtn"));
    EXPECT_EQ(g.t.prefs().GetInt("PrivacyView"), 1);
    EXPECT_GT(g.t.prefs().saves(), saves);
    EXPECT_FALSE(m.FindView("PrivacyView"));
    EXPECT_TRUE(m.FindView("CreateView"));

    // Refusal asks the platform to quit and stores no agreement, so the preference still reads 0.
    InPlay refused;
    refused.t.game().manager().OpenView("PrivacyView");
    EXPECT_TRUE(refused.t.Click("PrivacyView", "noBtn"));
    EXPECT_TRUE(refused.t.platform().quit);
    EXPECT_EQ(refused.t.prefs().GetInt("PrivacyView"), 0);
}

}  // namespace
