#include "services/WebPage.h"

#include "core/Game.h"
#include "core/Notices.h"
#include "engine/Engine.h"

void OpenWebPage(const std::string& url) {
    if (!url.starts_with("https://") && !url.starts_with("http://")) return;
    auto& e = Game::Current().engine();
    if (e.platform().OpenURL(url)) return;
    e.log().Error("cannot open a web page");
    // No browser to hand it to: the player can still paste the address into one.
    e.platform().SetClipboard(url);
    Notices::Instance().ShowTips(kWebPageTip + std::string("\n") + url);
}
