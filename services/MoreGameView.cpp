/*
 * Wires the panel's one button, by its handler name, to opening the configured store page.
 */
#include "services/MoreGameView.h"

#include "core/Game.h"
#include "services/WebPage.h"

void MoreGameView::Awake() {
    BaseView::Awake();
    Handler("moreBtnHandler", [this] { moreBtnHandler(); });
}

void MoreGameView::moreBtnHandler() {
    OpenWebPage(Game::Current().config().pages.store);
}
