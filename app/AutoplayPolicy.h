#pragma once
#include <vector>

// The autoplayer's policy, all of it: a diligent player who leaves the battle running and, at
// most once every kPassSeconds of game time, makes one pass over the panels, opening each that
// has something to do (and any not looked at for kLookEverySeconds) from its HUD button,
// acting there and closing it again.
//
// - Equipment: raises while materials allow, strengthen, then advance, then quality; on each
//   tab the cheapest piece first (the lowest level on that tab; ties to the first slot).
//   Washes while coins exceed kCoinReserve plus a wash, the piece with the weakest applied roll
//   first, at most kWashesPerVisit a visit, and applies a roll whenever the panel marks it
//   better than the one worn.
// - Bag: composes all sets of a material whenever its red point says so (no piece still
//   needs that level); never takes a chance composition.
// - Titles: wears the unlocked title whose properties are worth most in fight power; a new
//   title's dialog is closed and the role panel does the wearing.
// - Pet: hatches once the level allows, feeds all essence, plays once a day, lets it follow.
// - Buff: buys three hours with a rewarded video while less than kBuffBelowSeconds is left.
// - Lottery: single draws, diamonds first, then coins, while each keeps its reserve
//   (kDiamondReserve, kCoinReserve), at most kDrawsPerVisit a visit; the dice only on the day's
//   two free rolls, on the face the panel offers.
// - Dungeons: claims the diamonds when the cooldown ends (a video), enters the first open
//   dungeon with attempts left while idle in the field, buys attempts with a video when a
//   dungeon has none left; a result screen is claimed with the video double when offered.
// - Targets: claims every rung met (looked at every kTargetLookSeconds) and enters the chapter
//   challenge once fight power reaches the recommended power of the next chapter.
// - Settings: redeems the config's promotional code once, typed into the gift panel.
// - Videos are always watched to the end.
// Every press is a tap at a widget's centre through the engine's pointer, as a player's.
namespace autoplay {

inline constexpr double kPassSeconds = 300;
inline constexpr double kLookEverySeconds = 6 * 3600;
// Coins kept back for a lottery draw.
inline constexpr int kCoinReserve = 20000;
inline constexpr int kWashesPerVisit = 3;
inline constexpr int kDiamondReserve = 500;
inline constexpr int kDrawsPerVisit = 10;
inline constexpr int kBuffBelowSeconds = 3600;
inline constexpr double kTargetLookSeconds = 1800;
// A visit ends after this many presses whatever is left to do (a stuck panel cannot hold the
// player).
inline constexpr int kMaxPressesPerVisit = 60;

// One piece as an upgrade tab shows it.
struct Piece {
    int level = 0;              // the tab's level of the piece (strength, step or quality)
    bool materialHeld = false;  // the material this raise takes is held
};

// The slot to raise on one tab, or -1 when no material for any piece is held.
int PieceToRaise(const std::vector<Piece>& pieces);

// The next raise over the three upgrade tabs (indexed by tab), or {-1, -1}.
struct Raise {
    int tab = -1;
    int slot = -1;
};
Raise NextRaise(const std::vector<Piece> (&tabs)[3]);

// Whether coins allow one more wash while keeping the reserve.
bool ShouldWash(int coins, int washCost);
// The piece to wash: the one whose applied roll is worth least.
int PieceToWash(const std::vector<float>& appliedFight);

bool ShouldBuyBuff(int buffLeftSeconds);
bool ShouldChallenge(float fightPower, float recommended);
// Whether one more draw of this cost keeps the reserve.
bool ShouldDraw(int held, int cost, int reserve);

}  // namespace autoplay
