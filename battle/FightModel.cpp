/*
 * Works out the hero's ratings and fight power, and from the chapter the strength of the monsters
 * he meets. CalculateFight rebuilds the ratings from level, equipment, titles and pet; the monster
 * formulas start from a chapter's fight power, shared out by Share. Crit and dodge compare the
 * hero's rating with such a share and then draw a number.
 */
#include "battle/FightModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/SceneModel.h"
#include "core/Game.h"
#include "core/Notices.h"
#include "core/PanelOpeners.h"
#include "model/GameModel.h"
#include "model/PetStats.h"
#include "model/Titles.h"

FightModel& FightModel::Instance() {
    return Game::Current().Get<FightModel>();
}

namespace {

// Property types 1..6 (血量, 攻击, 防御, 暴击, 命中, 闪避); any other type adds nothing.
bool KnownType(int type) {
    return type >= 1 && type <= 6;
}

// Indexed by property type, with slot 0 unused. The order must match kWeight, or a property would
// raise one rating and be weighed as another.
constexpr float FightModel::*kStat[7] = {
    nullptr,           &FightModel::hpMax, &FightModel::attack, &FightModel::defend,
    &FightModel::crit, &FightModel::hit,   &FightModel::dodge};

constexpr float kWeight[7] = {0,
                              FightModel::fight_hp,
                              FightModel::fight_attack,
                              FightModel::fight_defend,
                              FightModel::fight_crit,
                              FightModel::fight_hit,
                              FightModel::fight_dodge};

}  // namespace

void FightModel::AddList(const std::vector<ProVo>& list) {
    for (const ProVo& p : list)
        if (KnownType(p.type)) this->*kStat[p.type] += p.value;
}

void FightModel::CalculateFight() {
    // RoleTitleItem.CheckOpen(true): the dialog of a new title is the role panel's, above.
    if (titles::UnlockNew() != 0) PanelOpeners::Instance().Open("TitleTips");
    const float old = fight;
    auto& model = GameModel::Instance();
    const float L = static_cast<float>(model.lev);
    // Assigned, not added, so repeated calls do not pile up. Only the maximum is set; the current
    // hp is left alone.
    hpMax = base_hp * L;
    attack = base_attack * L;
    defend = base_defend * L;
    crit = base_crit * L;
    hit = base_hit * L;
    dodge = base_dodge * L;
    for (const auto& piece : model.equipList) {
        AddList(piece->GetProList(0, false));
        if (piece->washProList) AddList(*piece->washProList);
    }
    AddList(titles::UnlockedPros());
    AddList(pet::GetProList(0));
    float sum = hpMax * fight_hp;
    sum = sum + attack * fight_attack;
    sum = sum + defend * fight_defend;
    sum = sum + crit * fight_crit;
    sum = sum + hit * fight_hit;
    sum = sum + dodge * fight_dodge;
    // Rounded down before scaling, which GetProFight does not do; the breakdown's rounding line
    // absorbs the difference.
    fight = std::floor(sum) * fightCal;
    // Silent on the first calculation, when there is no earlier value to compare with.
    if (old > 0 && old != fight) Notices::Instance().ShowFight(fight - old);
}

float FightModel::GetProFight(const std::vector<ProVo>& list) const {
    float sum = 0;
    for (const ProVo& p : list)
        if (KnownType(p.type)) sum += p.value * kWeight[p.type];
    return sum * fightCal;
}

float FightModel::GetLayerFight(int next) const {
    // In 32 bits as the game does; chapters past 42948 wrap round instead of failing.
    const auto chapter =
        static_cast<std::uint32_t>(GameModel::Instance().layer) + static_cast<std::uint32_t>(next);
    // Layer 3 with next 1 gives 200000. Layer 42949 with next 1 gives 2147500000, which wraps to
    // -2147467296.
    return static_cast<float>(static_cast<std::int32_t>(chapter * 50000u));
}

// One property's even part of a chapter's fight power, with the fightCal scaling taken out again.
float FightModel::Share(int next) const {
    return GetLayerFight(next) / (fightCal * static_cast<float>(proNumber));
}

float FightModel::GetMonsterHp() const {
    const float S = Share(1);
    auto& scene = SceneModel::Instance();
    if (scene.sceneId == SceneType::Chall) return S / fight_hp * 2.0f;
    if (scene.IsBoss()) return S * 20.0f;
    return S;
}

float FightModel::GetMonsterAttack() const {
    const SceneType id = SceneModel::Instance().sceneId;
    if (id == SceneType::Chall) return Share(1) * 0.5f * 3.0f * 1.3f * 0.5f;
    if (id == SceneType::Boss) {
        const float S0 = Share(0);
        // Every 10 points of defence take 1 off before the multipliers, which come to 1.95. A
        // share of 1000 against 2000 defence gives (500 - 200) * 1.95 = 585; the result never
        // drops below 1.
        return std::max(1.0f, (S0 * 0.5f + defend / -10.0f) * 3.0f * 1.3f * 0.5f);
    }
    return 1;
}

// A rating equal to the reference gives 1, twice the reference 1.01 and none at all 0.99, so
// ratings shift the chance gently. Chall ignores them.
float FightModel::Factor(float rating, float weight) const {
    if (SceneModel::Instance().sceneId == SceneType::Chall) return 1;
    const float ref = Share(1) / weight;
    return (rating - ref) / ref / 100.0f + 1.0f;
}

bool FightModel::GetPlayerCrit() const {
    // Each call draws a new number, so a blow must ask once and keep the answer.
    return IsCrit(CritFactor(), Game::Current().engine().random().Range(0, 100));
}

bool FightModel::GetPlayerDodge() const {
    return IsDodge(DodgeFactor(), Game::Current().engine().random().Range(0, 100));
}
