#include "core/Timer.h"

void Timer::Update(float deltaTime) {
    currTime += deltaTime;
    if (currTime < time) return;
    // What runs past the period is dropped, not carried: one firing per frame at most.
    currTime = 0;
    currTimes += 1;
    functon();
}
