#include "app/ScriptedPlayer.h"

#include "core/BaseView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/Engine.h"

namespace {

void TapCentre(engine::Engine& engine, const engine::Node& node) {
    const engine::Rect r = node.ScreenRect();
    const engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    engine.PointerDown(centre);
    engine.PointerUp(centre);
}

// The platform's own dialogs (shown in the window): log in, then pass the age check.
engine::Node* PlatformChoice(engine::Engine& engine) {
    engine::Node& ui = engine.uiRoot();
    if (engine::Node* d = ui.Find("PlatformLoginDialog")) return d->FindDeep("登录");
    if (engine::Node* d = ui.Find("PlatformComplianceDialog")) return d->FindDeep("通过");
    return nullptr;
}

// A rewarded video a feature asked for (the ad SDK's own panel): watched to the end, then
// closed once its close button shows, never skipped. True while one is on screen.
bool WatchAd(engine::Engine& engine) {
    engine::Node* video = engine.uiRoot().Find("AdVideoPanel");
    if (!video || !video->IsAlive()) return false;
    engine::Node* close = video->Find("closeBtn");
    if (close && close->activeInHierarchy()) TapCentre(engine, *close);
    return true;
}

}  // namespace

void ScriptedPlayer::Step(Game& game) {
    if (WatchAd(game.engine())) return;
    BaseView* start = game.manager().FindView("CreateView");
    if (!start) return;
    auto& engine = game.engine();
    const double now = engine.clock().realtimeExact();
    if (now - lastPress_ < kRetrySeconds) return;
    engine::Node* button = PlatformChoice(engine);
    if (!button) button = start->node().FindDeep("enterBtn");
    if (!button || !button->activeInHierarchy()) return;
    lastPress_ = now;
    TapCentre(engine, *button);
}

const char* ScriptedPlayer::Where(Game& game) {
    auto& gm = game.manager();
    if (gm.FindView("CreateView")) return "on the start screen";
    if (gm.FindView("StoryView")) return "in the story";
    return "in play";
}
