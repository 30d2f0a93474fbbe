#pragma once
#include <functional>
#include <string>
#include <vector>

#include "model/ProVo.h"

// What the fight model, the hero's title and the HUD ask of the titles and the pet (growth/),
// which build on the battle. Filled when growth/ registers; empty: nothing unlocked, no pet.
struct GrowthHooks {
    static GrowthHooks& Instance();

    // RoleTitleItem.CheckOpen(isCalculateFight).
    std::function<void(bool)> checkTitles;
    // The properties of every unlocked title, in titleList order (RoleTitleItem.GetProList).
    std::function<std::vector<ProVo>()> titlePros;
    // PetView.GetProList(next).
    std::function<std::vector<ProVo>(int)> petPros;
    // RoleTitleItem.GetSprite(id): the title's picture.
    std::function<std::string(int)> titleSprite;
};
