#pragma once
#include <cstdint>

namespace engine {

// Frame time and real time since start-up. The loop advances it once per frame: the window by
// the monotonic clock, headless runs and tests by the step they choose.
class Clock {
public:
    void Advance(float deltaTime) {
        deltaTime_ = deltaTime;
        realtime_ += deltaTime;
        ++frameCount_;
    }
    float deltaTime() const { return deltaTime_; }
    float realtimeSinceStartup() const { return static_cast<float>(realtime_); }
    double realtimeExact() const { return realtime_; }
    std::int64_t frameCount() const { return frameCount_; }

private:
    float deltaTime_ = 0;
    double realtime_ = 0;
    std::int64_t frameCount_ = 0;
};

// The device's own wall clock and time zone, which the player may set to anything.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    // Now as Unix time, seconds with fraction.
    virtual double NowUnix() const = 0;
    // The local zone's offset from UTC in seconds at the given Unix instant.
    virtual int UtcOffsetAt(std::int64_t unixSeconds) const = 0;
};

// The machine's clock and the process's zone (TZ).
class SystemDeviceClock final : public DeviceClock {
public:
    double NowUnix() const override;
    int UtcOffsetAt(std::int64_t unixSeconds) const override;
};

// A device clock that tests set by hand.
class FixedDeviceClock final : public DeviceClock {
public:
    double now = 0;
    int offsetNow = 0;
    int offset1970 = 0;
    double NowUnix() const override { return now; }
    int UtcOffsetAt(std::int64_t unixSeconds) const override {
        return unixSeconds < 31536000 ? offset1970 : offsetNow;
    }
};

}  // namespace engine
