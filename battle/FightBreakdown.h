#pragma once
#include <string>
#include <vector>

// Where the hero's fight power comes from: the level, each equipment piece (its washed
// properties included), the unlocked titles and the pet, each as whole points, and last the
// rounding, so the lines always add up to the fight power shown.
struct FightSource {
    std::string name;
    long long points = 0;
};
std::vector<FightSource> FightBreakdown();
