#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The game platform's login and age-compliance SDK, as the game uses it. Every callback comes
// on the main thread, from the frame loop.
class PlatformSdk {
  public:
    struct CoreOptions {
        std::string clientId;
        std::string clientToken;  // secret: an SDK keeps it to itself
    };
    struct ComplianceOptions {
        bool showSwitchAccount = true;
        bool useAgeRange = false;
    };
    struct Account {
        std::string unionId;
    };
    // Result codes of the compliance start-up.
    enum Code : int {
        kLoginSuccess = 500,
        kExited = 1000,
        kSwitchAccount = 1001,
        kPeriodRestrict = 1030,
        kDurationLimit = 1050,
        kAgeLimit = 1100,
        kInvalidClientOrNetwork = 1200,
        kRealNameStop = 9002,
    };

    // error empty: success.
    using LoginDone = std::function<void(const std::string& error)>;
    using AccountDone = std::function<void(std::optional<Account>, const std::string& error)>;
    using ComplianceCallback = std::function<void(int code, const std::string& errorMsg)>;

    virtual ~PlatformSdk() = default;
    virtual void Init(const CoreOptions& core, const std::vector<ComplianceOptions>& more) = 0;
    virtual void SetComplianceCallback(ComplianceCallback callback) = 0;
    virtual void Login(const std::vector<std::string>& scopes, LoginDone done) = 0;
    virtual void CurrentAccount(AccountDone done) = 0;
    // Runs the check for the account; its end arrives through the compliance callback.
    virtual void StartCompliance(const std::string& userIdentifier) = 0;
    virtual void Logout() = 0;
};

}  // namespace sdk
