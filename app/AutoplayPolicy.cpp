/*
 * Stateless choices made from the numbers passed in; NextRaise runs PieceToRaise tab by tab until
 * one yields a slot.
 */
#include "app/AutoplayPolicy.h"

namespace autoplay {

int PieceToRaise(const std::vector<Piece>& pieces) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
        if (!pieces[i].materialHeld) continue;
        // Strict comparison keeps the earlier slot: held levels 3, 2, 2 give slot 1.
        if (best < 0 || pieces[i].level < pieces[best].level) best = i;
    }
    return best;
}

Raise NextRaise(const std::vector<Piece> (&tabs)[3]) {
    for (int tab = 0; tab < 3; ++tab)
        if (const int slot = PieceToRaise(tabs[tab]); slot >= 0) return {tab, slot};
    return {};
}

bool ShouldWash(int coins, int washCost) {
    // Widened so the sum cannot overflow; at cost 500, 20500 coins suffice.
    return static_cast<long long>(coins) >= static_cast<long long>(kCoinReserve) + washCost;
}

int PieceToWash(const std::vector<float>& appliedFight) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(appliedFight.size()); ++i)
        if (best < 0 || appliedFight[i] < appliedFight[best]) best = i;
    // Still -1 for an empty list.
    return best;
}

bool ShouldBuyBuff(int buffLeftSeconds) {
    return buffLeftSeconds < kBuffBelowSeconds;
}

bool ShouldChallenge(float fightPower, float recommended) {
    return fightPower >= recommended;
}

bool ShouldDraw(int held, int cost, int reserve) {
    // Landing exactly on the reserve passes: 600 held, cost 100, reserve 500.
    return static_cast<long long>(held) - cost >= reserve;
}

}  // namespace autoplay
