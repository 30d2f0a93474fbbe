/*
 * Takes a login through three SDK steps, each started by the callback of the one before: login,
 * account lookup, compliance check. SdkLogin parks the caller's callback in loginCallback, and the
 * kLoginSuccess result takes it out and runs it. After a login error, a missing account or any
 * other code it stays parked, until a later success runs it or another waiting SdkLogin replaces
 * it. A pass is kept in a member for this run and in the preferences for later starts.
 */
#include "services/PlatformAccountManager.h"

#include "core/Format.h"
#include "core/Game.h"
#include "sdk/StandInPlatformSdk.h"

namespace {

// The value 1 means the check was passed; a missing key reads as 0, not passed.
constexpr const char* kStoredPass = "hasCheckedCompliance";

engine::Engine& Eng() {
    return Game::Current().engine();
}

// Builds the default SDK from the configured behaviour; UseSdk can replace it before the first
// login.
std::shared_ptr<sdk::PlatformSdk> MakeStandIn() {
    const auto& c = Game::Current().config().platformStandIn;
    sdk::StandInPlatformSdk::Behaviour b;
    b.interactive = c.interactive;
    b.delaySeconds = c.delaySeconds;
    b.login = c.login;
    b.account = c.account;
    b.complianceCode = c.complianceCode;
    return std::make_shared<sdk::StandInPlatformSdk>(Eng(), std::move(b));
}

}  // namespace

PlatformAccountManager::PlatformAccountManager()
    : clientId(Game::Current().config().platformClientId),
      clientToken(Game::Current().config().platformClientToken),
      sdk_(MakeStandIn()) {}

PlatformAccountManager& PlatformAccountManager::Instance() {
    return Game::Current().Get<PlatformAccountManager>();
}

void PlatformAccountManager::SdkLogin(Callback callback) {
    if (IsEnable && Eng().prefs().GetInt(kStoredPass, 0) != 1) {
        InitSDK();
        if (!Instance().hasCheckedCompliance_) {
            loginCallback = std::move(callback);
            OnLoginButtonClick();
            return;
        }
    }
    if (callback) callback();
}

void PlatformAccountManager::InitSDK() {
    sdk::PlatformSdk::CoreOptions core{clientId, clientToken};
    sdk::PlatformSdk::ComplianceOptions compliance;
    compliance.showSwitchAccount = false;
    compliance.useAgeRange = true;
    sdk_->Init(core, {compliance});
    // Registered before OnLoginButtonClick starts the login, so the compliance result has a
    // receiver when it comes.
    sdk_->SetComplianceCallback(
        [this](int code, const std::string& msg) { ComplianceCallback(code, msg); });
}

void PlatformAccountManager::OnLoginButtonClick() {
    sdk_->Login({"public_profile"}, [this](const std::string& error) {
        if (!error.empty()) {
            Eng().log().Info("用户登录取消或错误");
            return;
        }
        StartCheckCompliance();
    });
}

void PlatformAccountManager::StartCheckCompliance() {
    sdk_->CurrentAccount(
        [this](std::optional<sdk::PlatformSdk::Account> account, const std::string& error) {
            if (!error.empty()) Eng().log().Info(Format("获取用户信息出现异常：{0}", error));
            if (account)
                Instance().StartCheckCompliance(account->unionId);
            else
                sdk_->Logout();
        });
}

void PlatformAccountManager::StartCheckCompliance(const std::string& userIdentifier) {
    // Cleared first, so an earlier pass does not count for the account now being checked.
    hasCheckedCompliance_ = false;
    sdk_->StartCompliance(userIdentifier);
}

void PlatformAccountManager::ComplianceCallback(int code, const std::string&) {
    using S = sdk::PlatformSdk;
    switch (code) {
        case S::kLoginSuccess: {
            Instance().hasCheckedCompliance_ = true;
            Eng().prefs().SetInt(kStoredPass, 1);
            if (!loginCallback) return;
            // Emptied before it runs: the callback starts play and may come back here.
            Callback run = std::move(loginCallback);
            loginCallback = Callback();
            run();
            return;
        }
        // These three codes end the session: the account is logged out and the waiting callback is
        // not run.
        case S::kExited:
        case S::kSwitchAccount:
        case S::kRealNameStop:
            sdk_->Logout();
            return;
        case S::kAgeLimit:
        case S::kInvalidClientOrNetwork:
            return;
        default:
            Eng().log().Info("其他可选回调");
            return;
    }
}
