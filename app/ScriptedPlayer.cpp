#include "app/ScriptedPlayer.h"

#include "core/BaseView.h"
#include "core/Game.h"
#include "core/GameManager.h"

void ScriptedPlayer::Step(Game& game) {
    BaseView* start = game.manager().FindView("CreateView");
    if (!start) return;
    engine::Node* button = start->node().FindDeep("enterBtn");
    if (!button || !button->activeInHierarchy()) return;
    auto& engine = game.engine();
    const double now = engine.clock().realtimeExact();
    if (now - lastPress_ < kRetrySeconds) return;
    lastPress_ = now;
    const engine::Rect r = button->ScreenRect();
    const engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    engine.PointerDown(centre);
    engine.PointerUp(centre);
}

const char* ScriptedPlayer::Where(Game& game) {
    auto& gm = game.manager();
    if (gm.FindView("CreateView")) return "on the start screen";
    if (gm.FindView("StoryView")) return "in the story";
    return "in play";
}
