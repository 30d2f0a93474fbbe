#include "services/WebPage.h"

#include "core/Game.h"
#include "engine/Engine.h"

void OpenWebPage(const std::string& url) {
    if (!url.starts_with("https://") && !url.starts_with("http://")) return;
    auto& e = Game::Current().engine();
    if (!e.platform().OpenURL(url)) e.log().Error("cannot open a web page");
}
