#include "engine/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {

double SteadyClock::Now() const {
    using namespace std::chrono;
    return duration_cast<duration<double>>(steady_clock::now().time_since_epoch()).count();
}

double SystemDeviceClock::NowUnix() const {
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

int SystemDeviceClock::UtcOffsetAt(std::int64_t unixSeconds) const {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff);
}

}  // namespace engine
