#pragma once
#include <memory>
#include <string>

#include "core/Callback.h"
#include "sdk/PlatformSdk.h"

// Wraps the platform's login and age-compliance SDK: logs the player in, runs the check for the
// account and then the waiting callback. A passed check is stored, so later starts skip both.
class PlatformAccountManager {
  public:
    PlatformAccountManager();
    static PlatformAccountManager& Instance();

    // Makes sure the player is logged in and has passed the check, then runs callback (which
    // may be empty). While the check is outstanding the callback waits in loginCallback.
    void SdkLogin(Callback callback);
    void InitSDK();
    void OnLoginButtonClick();
    void StartCheckCompliance();
    void StartCheckCompliance(const std::string& userIdentifier);
    // The SDK's compliance result.
    void ComplianceCallback(int code, const std::string& errorMsg);

    bool hasCheckedCompliance() const { return hasCheckedCompliance_; }
    sdk::PlatformSdk& platformSdk() { return *sdk_; }
    // Replaces the SDK (tests script their own); before the first login.
    void UseSdk(std::shared_ptr<sdk::PlatformSdk> sdk) { sdk_ = std::move(sdk); }

    bool IsEnable = true;
    const std::string clientId;
    Callback loginCallback;  // a single slot: the last SdkLogin that had to wait wins

  private:
    const std::string clientToken;  // secret
    bool hasCheckedCompliance_ = false;
    std::shared_ptr<sdk::PlatformSdk> sdk_;
};
