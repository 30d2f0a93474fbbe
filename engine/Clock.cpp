/*
 * Reads the system's clocks as seconds in double precision, and the local zone's offset from UTC.
 */
#include "engine/Clock.h"

#include <time.h>
#include <chrono>
#include <ctime>

namespace engine {

double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

double BootTimeClock::Now() const {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);  // Linux has it since 2.6.39
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double SystemDeviceClock::NowUnix() const {
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

int SystemDeviceClock::UtcOffsetAt(std::int64_t unixSeconds) const {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // The zone's rules are applied to the given instant, not to now, so daylight saving counts: a
    // zone at UTC+1 gives 3600 in winter and 7200 in summer.
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace engine
