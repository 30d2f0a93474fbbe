#pragma once
#include <cstdint>
#include <string>

// Offline earnings: experience and coins for the time away, at most one day's worth, measured
// on the trusted clock; time the double-experience buff covered counts double.
namespace offline {

struct Earnings {
    std::int32_t exp = 0;
    std::int32_t coins = 0;
};

// What an absence of `away` seconds pays at this chapter, with the buff ending at buffEndTime
// (trusted seconds) and the absence starting at lastLogin.
Earnings Compute(std::int64_t away, std::int64_t lastLogin, std::int64_t buffEndTime, int layer,
                 int offlineCoin);
// The alert announcing them, with the full, uncapped absence.
std::string AlertText(std::int64_t away, const Earnings& e);

// GameManager.OpenOffLineExpView: computes, pays and announces the earnings.
void OpenOffLineExpView();

inline constexpr std::int64_t kMinAwaySeconds = 600;

}  // namespace offline
