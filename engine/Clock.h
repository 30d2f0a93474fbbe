#pragma once
#include <cstdint>
#include <memory>

namespace engine {

// A clock that only runs forward, in seconds from an arbitrary origin, whatever the device's
// wall clock does. The window follows the machine's; tests inject their own.
class MonotonicClock {
  public:
    virtual ~MonotonicClock() = default;
    virtual double Now() const = 0;
};

// std::chrono::steady_clock. It stops while the machine is suspended.
class SteadyClock final : public MonotonicClock {
  public:
    double Now() const override;
};

// CLOCK_BOOTTIME: monotonic too, but it counts the time the machine was suspended, so a laptop
// closed with the window open comes back with its real time run on.
class BootTimeClock final : public MonotonicClock {
  public:
    double Now() const override;
};

// Real time that runs this far beyond the frames (a suspend, a minimised window) is time away.
inline constexpr double kBackgroundGapSeconds = 600;

// Frame time and real time since start-up. The loop advances it once per frame with the frame's
// delta, which moves the game (the window caps it, so a stall is not a jump). Real time is the
// sum of those steps (headless runs and tests), or, once the clock follows a monotonic clock
// (the window), that clock's time read when asked: it keeps running through stalls and while
// the window is minimised and no frames run.
class Clock {
  public:
    // Returns how much real time ran beyond this step since the previous one: 0 while stepped,
    // a frame's jitter normally, the time away after a suspend.
    double Advance(float deltaTime) {
        deltaTime_ = deltaTime;
        stepped_ += deltaTime;
        const double real = realtimeExact();
        const double gap = source_ ? real - lastReal_ - deltaTime : 0;
        lastReal_ = real;
        return gap;
    }
    // The time away so far has been dealt with (a return from the background was announced).
    void Resync() { lastReal_ = realtimeExact(); }
    // Real time from now on follows source, carrying on from the time reached so far.
    void Follow(std::shared_ptr<const MonotonicClock> source) {
        const double reached = realtimeExact();
        source_ = std::move(source);
        if (source_)
            origin_ = source_->Now() - reached;
        else
            stepped_ = reached;
        lastReal_ = reached;
    }
    bool followsMonotonic() const { return source_ != nullptr; }
    float deltaTime() const { return deltaTime_; }
    float realtimeSinceStartup() const { return static_cast<float>(realtimeExact()); }
    double realtimeExact() const { return source_ ? source_->Now() - origin_ : stepped_; }

  private:
    float deltaTime_ = 0;
    double stepped_ = 0;
    std::shared_ptr<const MonotonicClock> source_;
    double origin_ = 0;
    double lastReal_ = 0;  // real time at the previous step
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
