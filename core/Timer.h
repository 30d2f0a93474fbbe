#pragma once
#include <cstdint>

#include "core/Callback.h"

// A countdown that calls functon every `time` seconds, `times` times (negative: for ever), at
// most once a frame.
class Timer {
public:
    Timer(Callback functon, float time, std::int32_t times)
        : functon(std::move(functon)), time(time), times(times) {}

    void Update(float deltaTime);
    bool IsEnd() const { return times >= 0 && currTimes >= static_cast<float>(times); }

    Callback functon;
    float time;
    std::int32_t times;
    float currTime = 0;
    float currTimes = 0;
};
