// The equipment and bag queries of the player record.
#include <algorithm>

#include "model/GameModel.h"

namespace {

bool IsComposable(const GoodsInfo& g) {
    return g.Get_IsStrengthGood() || g.Get_IsStepGood() || g.Get_IsColorGood();
}

}  // namespace

// The level a piece has now picks the material for its next one: a piece at strength 3 looks for
// id 2004, and a single one in the bag is enough to light the point. The wash tab instead lights
// for a piece with no wash entries once the coins cover washCoin.
bool GameModel::GeEquipRedPoint(int tabIndex, const GoodsInfo& equip) const {
    switch (tabIndex) {
        case 0:
            return Get_goodsNum(2001 + equip.strength) > 0;
        case 1:
            return Get_goodsNum(3001 + equip.step) > 0;
        case 2:
            return Get_goodsNum(4001 + equip.color) > 0;
        case 3:
            return (!equip.washProList || equip.washProList->empty()) && coin >= washCoin;
        default:
            return false;
    }
}

bool GameModel::GetEquipTabRedPoint(int tabIndex) const {
    return std::any_of(equipList.begin(), equipList.end(),
                       [&](const auto& e) { return GeEquipRedPoint(tabIndex, *e); });
}

bool GameModel::GetAllEquipRedPoint() const {
    for (int tab = 0; tab < 4; ++tab)
        if (GetEquipTabRedPoint(tab)) return true;
    return false;
}

int GameModel::GetCompNumber(const GoodsInfo& info) const {
    return info.Get_IsColorGood() ? 10 : 2;
}

// True when every piece is at or past the level this material raises to: no piece needs it.
bool GameModel::GetGoodNeedComp(const GoodsInfo& info) const {
    // This start value survives when the material is of none of the three kinds, and the result is
    // then true for ordinary levels, so GetCompRedPoint rules such goods out with IsComposable
    // first.
    int lowest = 99999999;
    auto lowestOf = [&](auto field) {
        for (const auto& e : equipList) lowest = std::min(lowest, (*e).*field);
    };
    if (info.Get_IsStrengthGood())
        lowestOf(&GoodsInfo::strength);
    else if (info.Get_IsStepGood())
        lowestOf(&GoodsInfo::step);
    else if (info.Get_IsColorGood())
        lowestOf(&GoodsInfo::color);
    return lowest >= info.Get_GoodLev();
}

bool GameModel::GetCompRedPoint(const GoodsInfo& info) const {
    // The count must cover one whole composition: nine colour materials show nothing, ten may.
    if (!IsComposable(info) || info.num < GetCompNumber(info)) return false;
    return GetGoodNeedComp(info);
}

bool GameModel::GetAllCompRedPoint() const {
    return std::any_of(goodsList.begin(), goodsList.end(),
                       [&](const auto& g) { return GetCompRedPoint(*g); });
}
