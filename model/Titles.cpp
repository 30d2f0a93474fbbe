/*
 * Decides when titles open and what they add. UnlockNew runs each title still closed through
 * GetDesc, which tests the condition while building its text, and marks those that hold in the
 * player record. UnlockedPros goes by those marks, not the conditions, so a title stays open after
 * the diamonds that earned it are spent. The newest title is kept with the current Game.
 */
#include "model/Titles.h"

#include <algorithm>
#include <cstdint>

#include "core/Format.h"
#include "core/Game.h"
#include "model/BaseStats.h"
#include "model/GameModel.h"
#include "model/GoodsInfo.h"
#include "model/LotteryCount.h"

namespace {

struct TitleState {
    int newest = 0;
};

// 1001 needs chapter 8 and 1005 chapter 50; any other id passed in, such as 1006, needs 100.
int ChapterNeed(int id) {
    static constexpr int need[] = {8, 15, 20, 30, 50};
    const int rank = id - 1000;
    return rank >= 1 && rank <= 5 ? need[rank - 1] : 100;
}

// The lowest value of a field among the worn pieces.
int LowestWorn(std::int32_t GoodsInfo::*field) {
    // The weakest piece decides: one at 11 among others at 12 gives 11. Each entry is
    // dereferenced, so none may be null.
    int low = 999999999;
    for (const auto& piece : GameModel::Instance().equipList) low = std::min(low, (*piece).*field);
    return low;
}

// A condition of "current reaches need": the text with the threshold and the progress.
std::string Progress(const char* pattern, const std::string& threshold, int current, int need,
                     bool& isOpen) {
    // The threshold comes as text apart from `need` so that it can be shown shortened: 5000000
    // appears as 500万 but is compared in full.
    isOpen = current >= need;
    return Format(pattern, threshold, ProVo::ShowNeedNumber(current, need));
}

}  // namespace

namespace titles {

std::string GetDesc(int id, bool& isOpen) {
    // Cleared first, so an id without a rule stays closed and gets an empty text.
    isOpen = false;
    auto& model = GameModel::Instance();
    if (id >= 1000 && id <= 1999) {
        const int need = ChapterNeed(id);
        return Progress("达到{0}章激活({1})", std::to_string(need), model.layer, need, isOpen);
    }
    switch (id) {
        case 2001:
            return Progress("钻石达{0}永久激活({1})", ProVo::ShowValue(50000), model.money, 50000,
                            isOpen);
        case 2002:
            return Progress("铜币达{0}永久激活({1})", ProVo::ShowValue(5000000), model.coin,
                            5000000, isOpen);
        case 2003:
            return Progress("高级寻宝达{0}次激活({1})", "1000", lottery::GetTotalTimes1(), 1000,
                            isOpen);
        case 3001:
            return Progress("全身装备强化+{0}激活({1})", "12", LowestWorn(&GoodsInfo::strength), 12,
                            isOpen);
        case 3002:
            return Progress("全身装备{0}阶激活({1})", "12", LowestWorn(&GoodsInfo::step), 12,
                            isOpen);
        case 3003:
            // Index 4 is the last of the five colour names. This text shows no progress, so the
            // test is made here instead of in Progress.
            isOpen = LowestWorn(&GoodsInfo::color) >= 4;
            return Format("全身装备<color=#{0}>{1}</color>", GoodsInfo::GetColorStr(4),
                          GoodsInfo::GetColorName(4));
        default:
            return "";
    }
}

std::vector<ProVo> GetProList(int id) {
    // The last digit sets the size: 1001 gives (1 + 2) / 3, the base value once, and 1006 gives 8
    // / 3 of it.
    const int a = id % 10;
    if (id >= 1000 && id <= 1999) {
        const float k = static_cast<float>(a + 2);
        return {{2, BaseStats::attack * k / 3.0f}, {3, BaseStats::defend * k / 3.0f}};
    }
    if (id >= 2000 && id <= 2999) {
        // 2001 adds the base twice, 2002 once and 2003 three times.
        const float f = a == 1 ? 2.0f : a == 2 ? 1.0f : static_cast<float>(a);
        return {{1, BaseStats::hp * f}, {5, BaseStats::hit * f}};
    }
    if (id >= 3000 && id <= 3999)
        return {{2, BaseStats::attack * 2.0f}, {3, BaseStats::defend * 2.0f}};
    return {};
}

std::string GetSprite(int id) {
    return "Textures/title/" + std::to_string(id);
}

std::vector<ProVo> UnlockedPros() {
    auto& model = GameModel::Instance();
    std::vector<ProVo> out;
    // Entries of one type are not merged: with 1001 and 1002 both open, attack appears twice, so a
    // reader has to add them up.
    for (int id : titleList)
        if (model.Get_TitleIdIsOpen(id))
            for (const ProVo& p : GetProList(id)) out.push_back(p);
    return out;
}

int UnlockNew() {
    auto& model = GameModel::Instance();
    int newest = 0;
    for (int id : titleList) {
        // Titles already open are passed over, so the result names only one opened in this pass.
        if (model.Get_TitleIdIsOpen(id)) continue;
        bool isOpen = false;
        GetDesc(id, isOpen);
        if (!isOpen) continue;
        model.Set_TitleIdIsOpen(id);
        newest = id;
    }
    // A pass that opens nothing returns 0 but leaves the earlier newest title in place for Newest.
    if (newest != 0) Game::Current().Get<TitleState>().newest = newest;
    return newest;
}

int Newest() {
    return Game::Current().Get<TitleState>().newest;
}

}  // namespace titles
