// What a player types into the gift-code panel: the whole redemption path, on a fixed scheme.
#include <memory>
#include <string>

#include "activities/GiftView.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Widgets.h"
#include "fuzz/FuzzTarget.h"
#include "model/GameModel.h"

namespace {

std::unique_ptr<Game> MakeGame() {
    GameConfig config;
    config.gift = {"fuzzdebugcode", "fuzzpromo01", "fz", 1000003, 7919, 1000000007};
    auto game = std::make_unique<Game>(engine::EngineServices::Null(), std::move(config));
    game->Boot(nullptr);  // the manager only: the panel is built by hand below
    return game;
}

GiftView& MakeView(Game& game) {
    engine::Node& panel = game.engine().CreateNode("GiftView");
    panel.CreateChild("input")->AddComponent<engine::InputField>();
    return panel.AddComponent<GiftView>();
}

int Redeem(GiftView& view, const std::string& text) {
    const int before = GameModel::Instance().money;
    view.input->SetText(text);
    view.okBtnHandler();
    return GameModel::Instance().money - before;
}

}  // namespace

IDLERPG_FUZZ_TARGET(gift_code) {
    static auto game = MakeGame();
    static GiftView& view = MakeView(*game);
    game->engine().prefs().DeleteAll();
    GameModel::Instance().InitData();
    const std::string text(fuzz::Text(data, size));
    // A code pays its diamonds once or not at all; the same text again pays nothing.
    const int gained = Redeem(view, text);
    if (gained != 0 && gained != GiftView::kMoney) __builtin_trap();
    if (gained != 0 && Redeem(view, text) != 0) __builtin_trap();
    return 0;
}
