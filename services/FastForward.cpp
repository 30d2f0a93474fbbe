#include "services/FastForward.h"

#include <algorithm>
#include <limits>

#include "battle/FightModel.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Timer.h"
#include "model/GameModel.h"

namespace {
// Gains are taken in 64 bits and held at the 32-bit limits; Add_Exp and Add_Coin then hold
// the sums there as every other gain does.
int Saturate(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}
}  // namespace

FastForward& FastForward::Instance() {
    return Game::Current().Get<FastForward>();
}

void FastForward::Start(std::int64_t n) {
    Cancel();
    total_ = std::max<std::int64_t>(n, 0);
    done_ = 0;
    Run(kCyclesPerFrame);  // a short run is done at once, as the press asked
    if (!running()) return;
    timer_ = GameManager::Instance().AddTimer(
        Callback([] { FastForward::Instance().Run(kCyclesPerFrame); }), 0, -1);
}

void FastForward::Cancel() {
    StopTimer();
    total_ = done_ = 0;
}

void FastForward::StopTimer() {
    if (!timer_) return;
    GameManager::Instance().RemoveTimer(timer_);
    timer_.reset();
}

void FastForward::Run(std::int64_t count) {
    const std::int64_t end = done_ + std::min(count, total_ - done_);
    while (done_ < end) {
        Cycle();
        ++done_;
    }
    if (!running()) StopTimer();
}

void FastForward::Cycle() {
    auto& model = GameModel::Instance();
    model.Add_Money(GameModel::activityMoney * 5);
    model.Add_Coin(Saturate(std::int64_t{model.activityCoin()} * 20));
    model.Add_Coin(Saturate(std::int64_t{model.offlineCoin()} * 4));
    for (const std::int64_t share : {1000000, 1600000, 400000})
        model.Add_Exp(Saturate(std::int64_t{model.layer} * share));
    auto& fight = FightModel::Instance();
    fight.CalculateFight();
    if (fight.fight >= fight.GetLayerFight(1) && model.layer < std::numeric_limits<int>::max())
        model.Set_Layer(model.layer + 1);
}
