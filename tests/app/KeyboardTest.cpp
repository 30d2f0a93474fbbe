// The desktop keys, played on a fresh game in play.
#include <gtest/gtest.h>

#include "app/Keyboard.h"
#include "core/BaseView.h"
#include "core/GameManager.h"
#include "tests/support/TestGame.h"

namespace {

struct KeyGame {
    explicit KeyGame(const std::map<std::string, std::string>& keys = {}) {
        t.EnterPlay();
        // As the start screen's enter button leaves it.
        t.game().manager().CloseView("CreateView");
        t.Step();
        keyboard().Install(t.game(), keys);
    }
    Keyboard& keyboard() { return t.game().Get<Keyboard>(); }
    void Key(const std::string& name) {
        t.engine().KeyDown(name);
        t.Step();
    }
    bool Open(const std::string& panel) { return t.game().manager().FindView(panel) != nullptr; }
    TestGame t;
};

TEST(Keyboard, NumbersAndLettersOpenTheHudsPanelsAndEscapeClosesThem) {
    const struct {
        const char* key;
        const char* panel;
    } cases[] = {
        {"1", "RoleView"},     {"2", "BagView"},     {"3", "EquipView"},
        {"4", "ActivityView"}, {"5", "TargetView"},  {"6", "PetEggView"},
        {"B", "BuffView"},     {"L", "LotteryView"}, {"S", "SettingView"},
    };
    KeyGame g;
    for (const auto& c : cases) {
        g.Key(c.key);
        ASSERT_TRUE(g.Open(c.panel)) << c.key;
        // A panel covers the HUD: its keys reach nothing under it.
        g.Key("2");
        EXPECT_EQ(g.Open("BagView"), std::string(c.panel) == "BagView") << c.key;
        g.Key("Escape");
        EXPECT_FALSE(g.Open(c.panel)) << c.key << ": Escape is the close button";
        EXPECT_FALSE(g.Open("AlertView")) << c.key;
    }
}

TEST(Keyboard, EscapeOnTheBareHudAsksBeforeQuitting) {
    KeyGame g;
    g.Key("Escape");
    ASSERT_TRUE(g.Open("AlertView"));
    g.Key("Escape");  // the question's own cancel
    EXPECT_FALSE(g.Open("AlertView"));
    EXPECT_FALSE(g.t.platform().quitRequested());
    g.Key("Escape");
    g.Key("Keypad Enter");
    EXPECT_TRUE(g.t.platform().quitRequested());
}

TEST(Keyboard, NoSingleKeyResetsSpendsOrOpensTheDebugPanel) {
    KeyGame g;
    auto& gm = g.t.game().manager();
    // The data reset's own dialog: no key confirms it or moves onto its button.
    gm.OpenView("DeleteView");
    for (const char* key : {"Return", "Space", "Tab", "Space", "Tab", "Return"}) g.Key(key);
    EXPECT_TRUE(g.Open("DeleteView"));
    EXPECT_EQ(g.keyboard().focus(), nullptr);
    g.Key("Escape");  // leaving it is no harm
    EXPECT_FALSE(g.Open("DeleteView"));
    // A question that may spend: Return does not answer it.
    bool confirmed = false;
    Notices::Instance().ShowAlert("确定合成吗？", Callback([&] { confirmed = true; }), false);
    g.t.Step();
    g.Key("Return");
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(g.Open("AlertView"));
    g.Key("Escape");
    EXPECT_FALSE(confirmed);
    // The debug button, shown, is never in the focus ring.
    g.t.Widget("MainUI", "cheatBtn")->SetActive(true);
    for (int i = 0; i < 30; ++i) {
        g.Key("Tab");
        ASSERT_NE(g.keyboard().focus(), nullptr);
        EXPECT_NE(g.keyboard().focus()->node().name(), "cheatBtn");
    }
}

TEST(Keyboard, TabMovesAVisibleFocusThatSpacePresses) {
    KeyGame g;
    g.Key("S");
    ASSERT_TRUE(g.Open("SettingView"));
    g.Key("Tab");
    engine::Button* first = g.keyboard().focus();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->node().Find("focusRing"), nullptr) << "the focus is drawn";
    g.Key("Tab");
    engine::Button* second = g.keyboard().focus();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->node().Find("focusRing"), nullptr) << "one ring at a time";
    // Round to the gift button and press it.
    for (int i = 0; i < 20 && g.keyboard().focus()->node().name() != "giftBtn"; ++i) g.Key("Tab");
    ASSERT_EQ(g.keyboard().focus()->node().name(), "giftBtn");
    g.Key("Space");
    ASSERT_TRUE(g.Open("GiftView"));
    // The focus goes over the panel on top now.
    g.Key("Tab");
    ASSERT_NE(g.keyboard().focus(), nullptr);
    const engine::Node* gift = &g.t.game().manager().FindView("GiftView")->node();
    const engine::Node* n = &g.keyboard().focus()->node();
    while (n && n != gift) n = n->parent();
    EXPECT_EQ(n, gift);
}

TEST(Keyboard, ReturnInTheGiftCodeFieldRedeemsAndTypedKeysAreOnlyText) {
    KeyGame g;
    g.t.game().manager().OpenView("GiftView");
    g.t.Tap("GiftView", "input");
    ASSERT_NE(g.t.engine().focusedInput(), nullptr);
    g.t.engine().TextInput("2");
    g.Key("2");  // the key that typed it opens nothing
    EXPECT_FALSE(g.Open("BagView"));
    g.Key("Backspace");
    EXPECT_EQ(g.t.TextOf("GiftView", "input"), "");
    g.t.engine().TextInput("nosuchcode");
    g.Key("Return");
    // Redeemed: this code is no gift, which the redeem button's answer says.
    ASSERT_TRUE(g.Open("AlertView"));
    EXPECT_EQ(g.t.TextOf("AlertView", "tipsTxt"), "请输入正确的礼包兑换码");
}

TEST(Keyboard, TheKeyMapRebindsByName) {
    KeyGame g({{"bag", "f2"}, {"back", "no such key"}});
    g.Key("2");
    EXPECT_FALSE(g.Open("BagView")) << "the old key is free";
    g.Key("F2");
    ASSERT_TRUE(g.Open("BagView"));
    g.Key("Escape");  // a key that is not one keeps its default
    EXPECT_FALSE(g.Open("BagView"));
}

}  // namespace
