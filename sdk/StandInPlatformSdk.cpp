/*
 * Answers the game's login, account and compliance calls as the behaviour directs. In interactive
 * mode, login and compliance open a dialog whose buttons give the result; otherwise a scripted
 * answer comes after a delay through calls_. One dialog is open at a time, held in dialog_, and a
 * button closes it before its action runs. Login and account results go to the done passed in,
 * compliance results to the callback set beforehand. FinishLogin and Logout keep loggedIn, which
 * CurrentAccount needs before it gives out an account.
 */
#include "sdk/StandInPlatformSdk.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace sdk {

StandInPlatformSdk::StandInPlatformSdk(engine::Engine& engine, Behaviour b)
    : behaviour(std::move(b)), engine_(engine), calls_(engine, "PlatformSdk") {}

StandInPlatformSdk::~StandInPlatformSdk() {
    // An open dialog's buttons hold `this`, so it must not outlive this object.
    if (engine::Node* d = dialog_.get()) engine_.Destroy(d);
}

void StandInPlatformSdk::After(std::function<void()> fn) {
    // Zero still means the next frame, not inside the call. In interactive mode only
    // CurrentAccount comes this way.
    calls_.After(behaviour.interactive ? 0 : behaviour.delaySeconds, std::move(fn));
}

void StandInPlatformSdk::Init(const CoreOptions& c, const std::vector<ComplianceOptions>& more) {
    core = c;
    complianceOptions = more;
    ++inits;
}

void StandInPlatformSdk::SetComplianceCallback(ComplianceCallback callback) {
    compliance_ = std::move(callback);
}

void StandInPlatformSdk::Login(const std::vector<std::string>& scopes, LoginDone done) {
    ++logins;
    lastScopes = scopes;
    if (behaviour.interactive) {
        AskLogin(std::move(done));
        return;
    }
    After([this, done] {
        // Read when the delay is over, so a change made meanwhile counts. Any value other than
        // "ok" and "cancel" fails.
        if (behaviour.login == "ok")
            FinishLogin(done, "");
        else if (behaviour.login == "cancel")
            FinishLogin(done, "login cancelled by the player");
        else
            FinishLogin(done, "login service failed");
    });
}

void StandInPlatformSdk::FinishLogin(const LoginDone& done, const std::string& error) {
    // Set before done, which may go straight on to ask for the account. A failed or cancelled
    // attempt also ends an earlier login.
    loggedIn = error.empty();
    done(error);
}

// Each attempt ends in one call of done; trying again after a cancel is the SDK's own attempt,
// reported to the same done.
void StandInPlatformSdk::AskLogin(LoginDone done) {
    ShowDialog("PlatformLoginDialog", "平台账号登录", "",
               {{"登录", [this, done] { FinishLogin(done, ""); }},
                {"取消", [this, done] {
                     // The notice first: whatever the game does next wins over it.
                     ShowDialog(kLoginCancelledDialog, "登录已取消", "登录平台账号后才能进入游戏。",
                                {{"重新登录", [this, done] { AskLogin(done); }}});
                     FinishLogin(done, "login cancelled by the player");
                 }}});
}

void StandInPlatformSdk::CurrentAccount(AccountDone done) {
    After([this, done] {
        // "error" wins even when logged in. Having no account is not an error: both the account
        // and the text are then empty.
        if (behaviour.account == "error") {
            done(std::nullopt, "account service unavailable");
        } else if (!loggedIn || behaviour.account == "none") {
            done(std::nullopt, "");
        } else {
            done(Account{kUnionId}, "");
        }
    });
}

void StandInPlatformSdk::StartCompliance(const std::string& userIdentifier) {
    lastUserIdentifier = userIdentifier;
    if (behaviour.interactive) {
        AskCompliance();
        return;
    }
    After([this] { Report(behaviour.complianceCode); });
}

// One check can report more than once: the under-age choice reports kAgeLimit, and its notice
// offers a new round that ends in a report of its own.
void StandInPlatformSdk::AskCompliance() {
    ShowDialog("PlatformComplianceDialog", "实名认证与防沉迷", "",
               {{"通过", [this] { Report(kLoginSuccess); }},
                {"未成年",
                 [this] {
                     ShowDialog(kAgeLimitDialog, "未成年人游戏时间受限",
                                "根据防沉迷规定，未成年人仅可在周五、周六、周日和法定节假日的 "
                                "20:00 至 21:00 进行游戏。",
                                {{"重新认证", [this] { AskCompliance(); }}});
                     Report(kAgeLimit);
                 }},
                {"退出", [this] { Report(kExited); }},
                {"切换账号", [this] { Report(kSwitchAccount); }}});
}

void StandInPlatformSdk::Report(int code) {
    if (compliance_) {
        // The callback may set another one while it runs; the copy keeps the running one alive.
        // Success has an empty message, while 1100 gives "compliance ended with 1100".
        auto cb = compliance_;
        cb(code, code == kLoginSuccess ? "" : "compliance ended with " + std::to_string(code));
    }
}

void StandInPlatformSdk::Logout() {
    ++logouts;
    loggedIn = false;
}

engine::Node* StandInPlatformSdk::dialog() const {
    return dialog_.get();
}

void StandInPlatformSdk::CloseDialog() {
    // The click being handled belongs to a button on this dialog, so the node stays until the end
    // of the frame. Clearing the handle now lets the button's action open a new dialog at once.
    if (engine::Node* d = dialog_.get()) engine_.DestroyAtEndOfFrame(d);
    dialog_ = {};
}

void StandInPlatformSdk::ShowDialog(
    const std::string& name, const std::string& title, const std::string& message,
    std::vector<std::pair<std::string, std::function<void()>>> buttons) {
    CloseDialog();
    const float messageHeight = message.empty() ? 0 : 130;
    auto& root = engine_.CreateNode(name, &engine_.uiRoot());
    root.size = {engine::Engine::kScreenWidth, engine::Engine::kScreenHeight};
    root.AddComponent<engine::Canvas>().sortingOrder = 100000;  // above every game panel
    auto& mask = root.AddComponent<engine::Image>();
    mask.color = {0, 0, 0, 176};
    mask.raycastTarget = true;

    auto& frame = *root.CreateChild("frame");
    // The height grows with the content: two buttons and no message give 140 + 184 = 324, which
    // puts the frame at y = 478.
    const float h = 140 + messageHeight + 92 * static_cast<float>(buttons.size());
    frame.localPosition = {110, (1280 - h) / 2, 0};
    frame.size = {500, h};
    frame.AddComponent<engine::Image>().sprite = "Textures/panel";
    auto& caption = *frame.CreateChild("title");
    caption.localPosition = {0, 30, 0};
    caption.size = {500, 50};
    auto& text = caption.AddComponent<engine::Text>();
    text.text = title;
    text.fontSize = 30;
    text.color = {248, 227, 166, 255};

    if (!message.empty()) {
        auto& why = *frame.CreateChild("message");
        why.localPosition = {40, 100, 0};
        why.size = {420, 110};
        auto& t = why.AddComponent<engine::Text>();
        t.text = message;
        t.fontSize = 24;
        t.color = {244, 238, 230, 255};
    }

    // Buttons start at 110, below the title's end at 80, or at 240 with a message, which ends at
    // 210.
    float y = 110 + messageHeight;
    bool first = true;
    for (auto& [label, action] : buttons) {
        auto& b = *frame.CreateChild(label);
        b.localPosition = {100, y, 0};
        b.size = {300, 72};
        // The way forward stands out; the other choices are grey.
        b.AddComponent<engine::Image>().sprite =
            first ? "Textures/btn_yellow" : "Textures/btn_gray";
        auto& t = b.AddComponent<engine::Text>();
        t.text = label;
        t.fontSize = 28;
        t.color = first ? engine::Color{58, 36, 16, 255} : engine::Color{244, 238, 230, 255};
        first = false;
        // The action is copied, as the buttons list is gone by the time of a click. Closing comes
        // first; the other way round, a dialog opened by the action would be closed right away.
        b.AddComponent<engine::Button>().onClickFn = [this, fn = action] {
            CloseDialog();
            fn();
        };
        y += 92;
    }
    dialog_ = root.handle();
}

}  // namespace sdk
