#pragma once
#include <memory>

#include "core/Timer.h"

// What the activity rows and the target rows keep as statics, held per context.
struct DungeonStatics {
    // ActivityItem.moneyTime: wakes the HUD when the diamond cooldown ends; null when none runs.
    std::shared_ptr<Timer> moneyTime;
    // TargetItem.challBossLev: target 0's rung when its challenge was entered.
    int challBossLev = 0;
};
