#pragma once
#include "core/BaseView.h"

// The consent gate: the user agreement and the privacy policy as web pages, agree to play,
// refuse to quit. Start-up launches the game directly, so nothing shows it at start today.
class PrivacyView : public BaseView {
  public:
    // Launches the game at once once the player has agreed; otherwise shows the gate.
    static void OpenView();

    void ClickUserHandler();
    void ClickPrivacyHandler();
    void ClickOkHandler();
    void ClickNoHandler();

    static constexpr const char* kUserPath = "/server/user.html";
    static constexpr const char* kPrivacyPath = "/server/fenn/privacy.html";

  protected:
    void Awake() override;
};
