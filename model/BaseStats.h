#pragma once

// The hero's statistics per level. The fight model scales them by level and the equipment
// tables by a third, so both read them from here.
struct BaseStats {
    static constexpr float hp = 2640;
    static constexpr float attack = 66;
    static constexpr float defend = 66;
    static constexpr float crit = 18;
    static constexpr float hit = 9;
    static constexpr float dodge = 9;
};
