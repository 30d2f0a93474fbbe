#pragma once
#include <vector>

#include "model/BaseStats.h"
#include "model/ProVo.h"

// The hero's combat statistics and fight power, and every number a fight needs. Single
// precision throughout, in the order the formulas are written, so results repeat exactly.
class FightModel {
  public:
    static FightModel& Instance();

    // Rebuilds the six statistics and fight power from level, equipment, titles and pet; shows
    // the change of fight power once there was one before.
    void CalculateFight();
    float GetProFight(const std::vector<ProVo>& list) const;
    float GetLayerFight(int next) const;
    float GetMonsterHp() const;
    float GetPlayerAttack() const { return attack * 0.5f; }
    bool GetPlayerCrit() const;
    bool GetPlayerDodge() const;
    float GetMonsterAttack() const;
    // The two rolls given the factor and the draw r in [0, 100).
    static bool IsCrit(float factor, int r) { return factor * static_cast<float>(r) > 80.0f; }
    static bool IsDodge(float factor, int r) { return factor * static_cast<float>(r) > 90.0f; }
    float CritFactor() const { return Factor(crit, fight_crit); }
    float DodgeFactor() const { return Factor(dodge, fight_dodge); }

    float hp = 100;
    float hpMax = 100;
    float attack = 0;
    float defend = 0;
    float crit = 0;
    float hit = 0;
    float dodge = 0;
    float fight = 0;

    static constexpr float base_hp = BaseStats::hp;
    static constexpr float base_attack = BaseStats::attack;
    static constexpr float base_defend = BaseStats::defend;
    static constexpr float base_crit = BaseStats::crit;
    static constexpr float base_hit = BaseStats::hit;
    static constexpr float base_dodge = BaseStats::dodge;
    static constexpr float fight_hp = 66.0f / 2640.0f;
    static constexpr float fight_attack = 1;
    static constexpr float fight_defend = 1;
    static constexpr float fight_crit = 66.0f / 18.0f;
    static constexpr float fight_hit = 66.0f / 9.0f;
    static constexpr float fight_dodge = 66.0f / 9.0f;
    static constexpr float fightCal = 9;
    static constexpr int proNumber = 6;

  private:
    void AddList(const std::vector<ProVo>& list);
    // One statistic's share of the chapter fight value of chapter layer + next.
    float Share(int next) const;
    // Rating factor against the rating a hero of this chapter is expected to have.
    float Factor(float rating, float weight) const;
};
