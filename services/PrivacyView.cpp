/*
 * Gates the launch on a stored consent flag: OpenView launches at once when the preference is 1
 * and otherwise shows the panel. Agreeing stores the flag and launches, while refusing quits and
 * stores nothing.
 */
#include "services/PrivacyView.h"

#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "services/WebPage.h"

void PrivacyView::OpenView() {
    auto& manager = GameManager::Instance();
    if (Game::Current().engine().prefs().GetInt("PrivacyView", 0) == 1) {
        manager.LaunchGame();
        return;
    }
    manager.OpenView("PrivacyView");
}

void PrivacyView::Awake() {
    BaseView::Awake();
    Handler("ClickUserHandler", [this] { ClickUserHandler(); });
    Handler("ClickPrivacyHandler", [this] { ClickPrivacyHandler(); });
    Handler("ClickOkHandler", [this] { ClickOkHandler(); });
    Handler("ClickNoHandler", [this] { ClickNoHandler(); });
}

void PrivacyView::ClickUserHandler() {
    const std::string& site = Game::Current().config().pages.site;
    // With no site configured the press does nothing, rather than opening a bare path.
    if (!site.empty()) OpenWebPage(site + kUserPath);
}

void PrivacyView::ClickPrivacyHandler() {
    const std::string& site = Game::Current().config().pages.site;
    if (!site.empty()) OpenWebPage(site + kPrivacyPath);
}

void PrivacyView::ClickOkHandler() {
    auto& prefs = engine().prefs();
    prefs.SetInt("PrivacyView", 1);
    // Saved before the launch, so the consent is already stored if play ends abruptly.
    prefs.Save();
    CloseHandler();
    GameManager::Instance().LaunchGame();
}

void PrivacyView::ClickNoHandler() {
    engine().platform().Quit();
}
