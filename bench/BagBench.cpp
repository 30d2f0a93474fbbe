#include <benchmark/benchmark.h>

#include <chrono>

#include "app/Compose.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "growth/BagView.h"
#include "model/GameModel.h"

namespace {

// A headless game whose bag holds 201 kinds: two 2001 (composable, no piece needs them) and
// 2003..2202 once each.
struct BagGame {
    BagGame() : game(engine::EngineServices::Null(), Config()) {
        game.Boot(ComposeGame);
        auto& model = GameModel::Instance();
        for (auto& p : model.equipList) p->Set_strength(1);
        model.Add_goods(2001, 2);
        for (int id = 2003; id <= 2202; ++id) model.Add_goods(id, 1);
    }
    static GameConfig Config() {
        GameConfig c;
        c.assetsDir = std::string(IDLERPG_SOURCE_DIR) + "/assets";
        return c;
    }
    Game game;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Opening the bag: the panel, its 41 rows and 201 cells, and the first layout.
void BM_BagOpen201(benchmark::State& state) {
    BagGame g;
    auto& gm = g.game.manager();
    int rows = 0, cells = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* bag = gm.OpenView<BagView>("BagView");
        state.SetIterationTime(Seconds(start));
        rows = bag->rowsCreated();
        cells = bag->cellsCreated();
        gm.CloseView("BagView");
        g.game.Frame(1.0f / 60.0f);  // destroyed at the frame's end
    }
    state.counters["rows"] = rows;
    state.counters["cells"] = cells;
}
BENCHMARK(BM_BagOpen201)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One sure composition and the layout after it, with the bag open; no row or cell is made.
void BM_BagRelayoutAfterComposition(benchmark::State& state) {
    BagGame g;
    auto& model = GameModel::Instance();
    auto* bag = g.game.manager().OpenView<BagView>("BagView");
    const int rowsBefore = bag->rowsCreated(), cellsBefore = bag->cellsCreated();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bag->comBtn1Handler();  // 2001 is selected: its red point wins the selection
        state.SetIterationTime(Seconds(start));
        model.Add_goods(2002, -1);
        model.Add_goods(2001, 2);
        bag->ShowSelf();
    }
    state.counters["kinds"] = static_cast<double>(model.goodsList.size());
    state.counters["newRows"] = bag->rowsCreated() - rowsBefore;
    state.counters["newCells"] = bag->cellsCreated() - cellsBefore;
}
BENCHMARK(BM_BagRelayoutAfterComposition)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
