#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "sdk/DelayedCalls.h"
#include "sdk/PlatformSdk.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace sdk {

// The platform SDK's stand-in. Interactive (the window), it asks the player with dialogs of its
// own: log in or cancel, then pass, under age, exit or switch account. A cancelled login and an
// age limit end in a notice of its own that says why and offers to try again, as the real SDK's
// windows do (the game shows nothing there). Otherwise (headless, tests) it answers as its
// behaviour says after a delay of game time.
class StandInPlatformSdk final : public PlatformSdk {
  public:
    struct Behaviour {
        bool interactive = false;
        double delaySeconds = 0.5;
        std::string login = "ok";       // "ok", "cancel", "error"
        std::string account = "found";  // "found", "none", "error"
        int complianceCode = kLoginSuccess;
    };

    StandInPlatformSdk(engine::Engine& engine, Behaviour behaviour);
    ~StandInPlatformSdk() override;

    void Init(const CoreOptions& core, const std::vector<ComplianceOptions>& more) override;
    void SetComplianceCallback(ComplianceCallback callback) override;
    void Login(const std::vector<std::string>& scopes, LoginDone done) override;
    void CurrentAccount(AccountDone done) override;
    void StartCompliance(const std::string& userIdentifier) override;
    void Logout() override;

    Behaviour behaviour;

    // What the game asked, for tests and the debug view.
    int inits = 0;
    int logins = 0;
    int logouts = 0;
    bool loggedIn = false;
    std::vector<std::string> lastScopes;
    std::string lastUserIdentifier;
    CoreOptions core;
    std::vector<ComplianceOptions> complianceOptions;
    // The dialog on screen, if any ("PlatformLoginDialog", "PlatformComplianceDialog" or one of
    // the notices below).
    engine::Node* dialog() const;

    static constexpr const char* kUnionId = "standin-union-0001";
    static constexpr const char* kLoginCancelledDialog = "PlatformLoginCancelledDialog";
    static constexpr const char* kAgeLimitDialog = "PlatformAgeLimitDialog";

  private:
    void After(std::function<void()> fn);
    void AskLogin(LoginDone done);
    void FinishLogin(const LoginDone& done, const std::string& error);
    void AskCompliance();
    // A modal dialog over every panel: title, an optional message, buttons (the first stands out).
    void ShowDialog(const std::string& name, const std::string& title, const std::string& message,
                    std::vector<std::pair<std::string, std::function<void()>>> buttons);
    void CloseDialog();
    void Report(int code);

    engine::Engine& engine_;
    engine::Handle<engine::Node> dialog_;
    ComplianceCallback compliance_;
    DelayedCalls calls_;  // declared last: its driver goes first
};

}  // namespace sdk
