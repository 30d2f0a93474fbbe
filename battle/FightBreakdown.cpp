/*
 * Splits the hero's fight power into named lines by going through the same sources as
 * FightModel::CalculateFight. A source or weight added there has to be added here too, or its
 * points end up in the rounding line. The total is the stored fight, so CalculateFight must have
 * run since the last change.
 */
#include "battle/FightBreakdown.h"

#include <cmath>

#include "battle/FightModel.h"
#include "model/GameModel.h"
#include "model/PetStats.h"
#include "model/Titles.h"

std::vector<FightSource> FightBreakdown() {
    auto& fight = FightModel::Instance();
    const auto& model = GameModel::Instance();
    std::vector<FightSource> out;
    long long sum = 0;
    const auto add = [&](std::string name, float points) {
        const long long whole = std::llround(points);
        sum += whole;
        out.push_back({std::move(name), whole});
    };
    const float L = static_cast<float>(model.lev);
    float base = FightModel::base_hp * L * FightModel::fight_hp;
    base = base + FightModel::base_attack * L * FightModel::fight_attack;
    base = base + FightModel::base_defend * L * FightModel::fight_defend;
    base = base + FightModel::base_crit * L * FightModel::fight_crit;
    base = base + FightModel::base_hit * L * FightModel::fight_hit;
    base = base + FightModel::base_dodge * L * FightModel::fight_dodge;
    add("等级", base * FightModel::fightCal);
    for (const auto& piece : model.equipList) {
        float points = fight.GetProFight(piece->GetProList(0, false));
        if (piece->washProList) points += fight.GetProFight(*piece->washProList);
        add(piece->GetName(), points);
    }
    add("称号", fight.GetProFight(titles::UnlockedPros()));
    add("宠物", fight.GetProFight(pet::GetProList(0)));
    // Takes up whatever whole-point rounding left over, and may be negative: lines of 40, 25 and
    // 10 against a fight of 76 leave 1.
    out.push_back({"取整", std::llround(fight.fight) - sum});
    return out;
}
