#include <gtest/gtest.h>

#include "engine/Widgets.h"
#include "sdk/StandInPlatformSdk.h"
#include "services/PlatformAccountManager.h"
#include "tests/support/TestGame.h"

namespace {

constexpr const char* kToken = "SecretPlatformToken000000000000000000000";

// A context without the start screen: the account manager and the stand-in SDK alone.
class PlatformAccount : public ::testing::Test {
  protected:
    // Replaces the whole context, so preferences, log and SDK counters start afresh. The loops
    // below rely on this: a pass stored by one row would otherwise let the next row skip the SDK.
    void Make(GameConfig::PlatformStandIn behaviour) {
        TestGame::Setup setup;
        setup.boot = false;
        setup.configure = [behaviour](GameConfig& c) {
            c.platformClientId = "testclient00000001";
            c.platformClientToken = kToken;
            c.platformStandIn = behaviour;
        };
        // Without the reset, make_unique would construct the new game while the old one was still
        // alive, since the assignment releases the old one last.
        t.reset();  // one context at a time
        t = std::make_unique<TestGame>(std::move(setup));
    }
    PlatformAccountManager& pam() { return PlatformAccountManager::Instance(); }
    // The cast is to a reference, so it throws std::bad_cast if the manager runs on another SDK,
    // instead of handing back null.
    sdk::StandInPlatformSdk& sdk() {
        return dynamic_cast<sdk::StandInPlatformSdk&>(pam().platformSdk());
    }
    // The callback holds a reference to n, so the counter must outlive every step in which the
    // callback can still run.
    Callback Counter(int& n) {
        return Callback([&n] { ++n; });
    }
    engine::Log& log() { return t->engine().log(); }

    std::unique_ptr<TestGame> t;
};

// Runs a full login for nine codes. 500 passes; 1000, 1001 and 9002 log the account out; 1030,
// 1050 and the arbitrary 4242 write the log line for other codes; 1100 and 1200 do none of these.
TEST_F(PlatformAccount, EveryComplianceCode) {
    struct Case {
        int code;
        // At most one flag is set in a row, so the outcomes exclude each other.
        bool passes, logsOut, otherLine;
    } cases[] = {
        {500, true, false, false},  {1000, false, true, false},  {1001, false, true, false},
        {9002, false, true, false}, {1100, false, false, false}, {1200, false, false, false},
        {1030, false, false, true}, {1050, false, false, true},  {4242, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The delay keeps the answer out of the SdkLogin call, so ran can be seen at 0 first; the
        // one-second step below then leaves time for it to arrive.
        Make({.delaySeconds = 0.2, .complianceCode = c.code});
        int ran = 0;
        pam().SdkLogin(Counter(ran));
        EXPECT_EQ(ran, 0) << "waits for the check";
        t->StepSeconds(1.0f);
        EXPECT_EQ(ran, c.passes ? 1 : 0);
        EXPECT_EQ(pam().hasCheckedCompliance(), c.passes);
        // A default of 0 makes an absent key and a stored 0 read alike, so this shows that no pass
        // was stored, not that nothing was written.
        EXPECT_EQ(t->prefs().GetInt("hasCheckedCompliance", 0), c.passes ? 1 : 0);
        EXPECT_EQ(sdk().logouts, c.logsOut ? 1 : 0);
        EXPECT_EQ(log().Contains("其他可选回调"), c.otherLine);
        if (c.code == 1100) {
            EXPECT_TRUE(log().lines().empty()) << "age limit: nothing logged";
        }
        // What the SDK was given.
        EXPECT_EQ(sdk().inits, 1);
        EXPECT_EQ(sdk().core.clientId, "testclient00000001");
        // This has to be an ASSERT, because the next two lines index element 0.
        ASSERT_EQ(sdk().complianceOptions.size(), 1u);
        EXPECT_FALSE(sdk().complianceOptions[0].showSwitchAccount);
        EXPECT_TRUE(sdk().complianceOptions[0].useAgeRange);
        EXPECT_EQ(sdk().lastScopes, std::vector<std::string>{"public_profile"});
        EXPECT_EQ(sdk().lastUserIdentifier, sdk::StandInPlatformSdk::kUnionId);
        EXPECT_FALSE(log().Contains(kToken));
    }
}

// Covers the ends that come before the compliance check. A cancelled or failed login has no
// session to close and so expects no logout; a successful login whose account is missing or
// unreadable expects one.
TEST_F(PlatformAccount, LoginAndAccountFailures) {
    struct Case {
        const char* login;
        const char* account;
        // Null leaves the log unchecked for that row; otherwise the text must appear in exactly
        // one line.
        const char* line;
        int logouts;
    } cases[] = {
        {"cancel", "found", "用户登录取消或错误", 0},
        {"error", "found", "用户登录取消或错误", 0},
        {"ok", "none", nullptr, 1},
        {"ok", "error", "获取用户信息出现异常：account service unavailable", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.account);
        Make({.delaySeconds = 0.1, .login = c.login, .account = c.account});
        int ran = 0;
        pam().SdkLogin(Counter(ran));
        t->StepSeconds(1.0f);
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(sdk().logouts, c.logouts);
        EXPECT_TRUE(sdk().lastUserIdentifier.empty()) << "no check started";
        if (c.line) {
            EXPECT_EQ(log().CountContaining(c.line), 1u);
        }
        EXPECT_EQ(t->prefs().GetInt("hasCheckedCompliance", 0), 0) << "the next start asks again";
    }
}

TEST_F(PlatformAccount, StoredPassOrSwitchedOffRunsAtOnceWithoutSdk) {
    Make({});
    // Written after the context is built, yet honoured: the stored pass is looked up when SdkLogin
    // is called.
    t->prefs().SetInt("hasCheckedCompliance", 1);
    int ran = 0;
    pam().SdkLogin(Counter(ran));
    EXPECT_EQ(ran, 1);
    // An empty callback must be accepted on the immediate path too.
    pam().SdkLogin(Callback());
    EXPECT_EQ(sdk().inits, 0);
    EXPECT_EQ(sdk().logins, 0);

    // The new context has no stored pass, so only the cleared IsEnable can explain the next
    // immediate run. ran is carried over and goes from 1 to 2.
    Make({});
    pam().IsEnable = false;
    pam().SdkLogin(Counter(ran));
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(sdk().inits, 0);
}

// The first login has no callback to run, but its pass must still be stored; the second then runs
// its callback inside the call, with no frame stepped.
TEST_F(PlatformAccount, PassBeforeSecondLoginStoresAndSecondRunsAtOnce) {
    Make({.delaySeconds = 0.1});
    pam().SdkLogin(Callback());  // the start screen opening
    t->StepSeconds(1.0f);
    EXPECT_EQ(t->prefs().GetInt("hasCheckedCompliance", 0), 1);
    int ran = 0;
    pam().SdkLogin(Counter(ran));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(sdk().logins, 1) << "no new login once stored";
}

// There is one waiting callback, not a queue: the second SdkLogin replaces the first one's. Both
// logins pass, yet second ends at 1, because the first pass to arrive uses the callback up.
TEST_F(PlatformAccount, WaitingCallbackRunsOnceAndLastWaiterWins) {
    Make({.delaySeconds = 0.1});
    int first = 0, second = 0;
    pam().SdkLogin(Counter(first));
    pam().SdkLogin(Counter(second));
    EXPECT_EQ(sdk().inits, 2) << "initialised again";
    EXPECT_EQ(sdk().logins, 2) << "and a second login started";
    t->StepSeconds(1.0f);  // both logins end in code 500
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Calls the manager's handler directly, as a third pass after the two that came from the
    // logins.
    pam().ComplianceCallback(500, "");
    EXPECT_EQ(second, 1) << "a further pass invokes nothing more";
}

// Takes one context through three attempts: a cancelled login, a minor's answer and a pass. The
// same counter serves all three, so its final 1 also shows that the two failed attempts left no
// callback behind.
TEST_F(PlatformAccount, InteractiveDialogsAskThePlayer) {
    Make({.interactive = true});
    int ran = 0;
    pam().SdkLogin(Counter(ran));
    ASSERT_NE(sdk().dialog(), nullptr);
    EXPECT_EQ(sdk().dialog()->name(), "PlatformLoginDialog");
    // Looks the dialog up again on each click, since an answer replaces it. The ASSERT leaves just
    // the lambda, so the test carries on after a missing button.
    auto click = [&](const char* label) {
        engine::Node* b = sdk().dialog() ? sdk().dialog()->FindDeep(label) : nullptr;
        ASSERT_NE(b, nullptr) << label;
        EXPECT_TRUE(b->GetComponent<engine::Button>()->Click());
    };
    click("取消");
    ASSERT_NE(sdk().dialog(), nullptr);
    // No frame is stepped after the click: the cancellation notice takes the login dialog's place
    // at once.
    EXPECT_EQ(sdk().dialog()->name(), sdk::StandInPlatformSdk::kLoginCancelledDialog);
    EXPECT_TRUE(log().Contains("用户登录取消或错误"));

    // A new login by the game takes over from the notice that is still open.
    pam().SdkLogin(Counter(ran));
    click("登录");
    // The compliance dialog comes from the frame loop, so it is not there straight after the
    // click.
    t->StepSeconds(0.1f);
    ASSERT_NE(sdk().dialog(), nullptr);
    EXPECT_EQ(sdk().dialog()->name(), "PlatformComplianceDialog");
    click("未成年");
    EXPECT_EQ(ran, 0);

    pam().SdkLogin(Counter(ran));
    click("登录");
    t->StepSeconds(0.1f);
    click("通过");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(t->prefs().GetInt("hasCheckedCompliance", 0), 1);
}

// A cancelled login and a minor's age limit: the SDK's own notice says why and its one button
// tries again, through to a pass; the game adds nothing of its own on the way.
TEST_F(PlatformAccount, InteractiveDeadEndsSayWhyAndTryAgain) {
    struct Case {
        // Button labels clicked in order, from the login dialog to the notice.
        std::vector<const char*> toDeadEnd;
        const char* notice;
        const char* says;
        const char* retry;
        const char* logged;  // the game's own line, if any
    } cases[] = {
        {{"取消"},
         sdk::StandInPlatformSdk::kLoginCancelledDialog,
         "登录平台账号后才能进入游戏",
         "重新登录",
         "用户登录取消或错误"},
        {{"登录", "未成年"},
         sdk::StandInPlatformSdk::kAgeLimitDialog,
         "未成年人仅可在",
         "重新认证",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        Make({.interactive = true});
        int ran = 0;
        pam().SdkLogin(Counter(ran));
        auto click = [&](const char* label) {
            t->Step();  // the answer that shows the next dialog comes from the frame loop
            engine::Node* b = sdk().dialog() ? sdk().dialog()->FindDeep(label) : nullptr;
            ASSERT_NE(b, nullptr) << label;
            EXPECT_TRUE(b->GetComponent<engine::Button>()->Click());
        };
        for (const char* label : c.toDeadEnd) click(label);
        t->StepSeconds(1.0f);
        ASSERT_NE(sdk().dialog(), nullptr);
        EXPECT_EQ(sdk().dialog()->name(), c.notice);
        engine::Node* why = sdk().dialog()->FindDeep("message");
        ASSERT_NE(why, nullptr);
        // A substring search, so says needs to hold just a telling part of the message.
        EXPECT_NE(why->GetComponent<engine::Text>()->text.find(c.says), std::string::npos);
        EXPECT_EQ(log().lines().size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_TRUE(log().Contains(c.logged));
        }
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(t->prefs().GetInt("hasCheckedCompliance", 0), 0);

        click(c.retry);
        // The two retries resume at different points. After a cancelled login the login dialog
        // returns and needs its own click; after the age limit the compliance dialog comes
        // straight back. logged is set for the cancelled row alone, so it also tells the two
        // apart.
        if (c.logged) click("登录");
        click("通过");
        EXPECT_EQ(ran, 1) << "the retry led through to play";
        EXPECT_EQ(t->prefs().GetInt("hasCheckedCompliance", 0), 1);
        EXPECT_EQ(sdk().logins, 1) << "the retry is the SDK's own, not a new login by the game";
        EXPECT_EQ(log().lines().size(), c.logged ? 1u : 0u);
        // The dialog is checked for removal after one more frame, not directly after the click.
        t->Step();
        EXPECT_EQ(sdk().dialog(), nullptr);
    }
}

// The compliance dialog offers the entries the game asked for, and its exit ends the game (as
// the privacy dialog's refusal does) instead of leaving a logged-out start screen.
TEST_F(PlatformAccount, ComplianceDialogEntriesAndExit) {
    struct Case {
        bool reinitWithSwitch;  // the options as another game would pass them
        bool offersSwitch;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reinitWithSwitch);
        Make({.interactive = true});
        int ran = 0;
        pam().SdkLogin(Counter(ran));
        // Initialises again while the login dialog is open. The compliance dialog is built later,
        // so it takes the new options and offers the switch entry.
        if (c.reinitWithSwitch) sdk().Init({}, {{.showSwitchAccount = true}});
        sdk().dialog()->FindDeep("登录")->GetComponent<engine::Button>()->Click();
        t->StepSeconds(0.1f);
        ASSERT_NE(sdk().dialog(), nullptr);
        ASSERT_EQ(sdk().dialog()->name(), "PlatformComplianceDialog");
        EXPECT_EQ(sdk().dialog()->FindDeep("切换账号") != nullptr, c.offersSwitch);
        // Checked before the click as well, so the quit request can be put down to the exit
        // button.
        EXPECT_FALSE(t->engine().platform().quitRequested());
        sdk().dialog()->FindDeep("退出")->GetComponent<engine::Button>()->Click();
        EXPECT_TRUE(t->engine().platform().quitRequested());
        EXPECT_EQ(sdk().logouts, 1) << "the game still hears the exit";
        EXPECT_EQ(ran, 0);
    }
}

}  // namespace
