#pragma once

// What the titles keep as statics, held per context.
struct GrowthStatics {
    bool titleUpdate = false;  // RoleTitleItem.update: the worn title changed, refill the rows
};
