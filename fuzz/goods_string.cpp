// The save's "goods" text (item ids joined by '_'), read at start and written back on a change.
#include <memory>
#include <string>

#include "core/Game.h"
#include "fuzz/FuzzTarget.h"
#include "model/GameModel.h"

IDLERPG_FUZZ_TARGET(goods_string) {
    static auto game = std::make_unique<Game>(engine::EngineServices::Null(), GameConfig{});
    auto& prefs = game->engine().prefs();
    prefs.DeleteAll();
    prefs.SetString("goods", std::string(fuzz::Text(data, size)));
    GameModel& model = GameModel::Instance();
    model.InitData();
    if (model.goodsList.empty()) return 0;
    // Whatever was read is written back as ids the reader takes again, in the same order.
    const int id = model.goodsList.front()->id;
    const std::size_t before = model.goodsList.size();
    model.Add_goods(id, 1);
    model.InitData();
    if (model.goodsList.size() != before || model.goodsList.front()->id != id) __builtin_trap();
    return 0;
}
