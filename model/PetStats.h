#pragma once
#include <vector>

#include "model/ProVo.h"

// The pet's properties from the record's pet level, for the pet panel and the fight model.
namespace pet {

// The properties at level pet_lev + next; none before the pet hatches.
std::vector<ProVo> GetProList(int next);

}  // namespace pet
