#pragma once
#include <array>
#include <string>
#include <vector>

#include "model/ProVo.h"

// The title rules, with the player record they read: what unlocks each title, what it adds and
// its picture. Titles unlock for good and add their properties whether worn or not. The fight
// model, the hero's title, the HUD and the role panel all read them here.
namespace titles {

inline constexpr std::array<int, 12> titleList = {1001, 1002, 1003, 1004, 1005, 1006,
                                                  2001, 2002, 2003, 3001, 3002, 3003};

// The condition text with its progress; isOpen tells whether the condition holds now.
std::string GetDesc(int id, bool& isOpen);
std::vector<ProVo> GetProList(int id);
std::string GetSprite(int id);
// The properties of every unlocked title, in list order.
std::vector<ProVo> UnlockedPros();
// Unlocks every title whose condition holds now; returns the last of them in list order, or 0.
// That one is kept as the newest title for the new-title dialog.
int UnlockNew();
// The title the last unlocking pass unlocked last (0: none in this run).
int Newest();

}  // namespace titles
