// The two time services' answers: the first byte picks which reader gets the rest.
#include "fuzz/FuzzTarget.h"
#include "services/TimeProtocol.h"

IDLERPG_FUZZ_TARGET(time_answers) {
    if (size == 0) return 0;
    const std::string_view body = fuzz::Text(data + 1, size - 1);
    const auto t = (data[0] & 1) ? timeproto::SignedTime(body) : timeproto::PublicTime(body);
    // An accepted time is positive whole seconds that fit 32 bits.
    if (t && (*t <= 0 || *t / 1000 > 2147483647)) __builtin_trap();
    return 0;
}
