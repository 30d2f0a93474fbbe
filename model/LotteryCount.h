#pragma once

// "lottery_times1": every advanced (diamond) treasure draw ever made. The lottery adds to it;
// the title for a thousand advanced draws reads it. Both go through these two.
namespace lottery {

int GetTotalTimes1();
void AddTotalTimes1(int times);

}  // namespace lottery
