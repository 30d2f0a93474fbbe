#include "growth/RoleTitleItem.h"

#include <algorithm>

#include "battle/FightModel.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Strings.h"
#include "engine/Widgets.h"
#include "growth/GrowthStatics.h"
#include "growth/TitleTips.h"
#include "model/GameModel.h"
#include "model/GoodsInfo.h"

namespace {

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

int ChapterNeed(int id) {
    static constexpr int need[] = {8, 15, 20, 30, 50};
    const int rank = id - 1000;
    return rank >= 1 && rank <= 5 ? need[rank - 1] : 100;
}

// The lowest value of a field among the worn pieces.
int LowestWorn(std::int32_t GoodsInfo::*field) {
    int low = 999999999;
    for (const auto& piece : GameModel::Instance().equipList) low = std::min(low, (*piece).*field);
    return low;
}

// A condition of "current reaches need": the text with the threshold and the progress.
std::string Progress(const char* pattern, const std::string& threshold, int current, int need,
                     bool& isOpen) {
    isOpen = current >= need;
    return Format(pattern, threshold, ProVo::ShowNeedNumber(current, need));
}

}  // namespace

std::string RoleTitleItem::GetDesc(int id, bool& isOpen) {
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
            return Progress("高级寻宝达{0}次激活({1})", "1000", GetTotalTimes1(), 1000, isOpen);
        case 3001:
            return Progress("全身装备强化+{0}激活({1})", "12", LowestWorn(&GoodsInfo::strength), 12,
                            isOpen);
        case 3002:
            return Progress("全身装备{0}阶激活({1})", "12", LowestWorn(&GoodsInfo::step), 12,
                            isOpen);
        case 3003:
            isOpen = LowestWorn(&GoodsInfo::color) >= 4;
            return Format("全身装备<color=#{0}>{1}</color>", GoodsInfo::GetColorStr(4),
                          GoodsInfo::GetColorName(4));
        default:
            return "";
    }
}

std::vector<ProVo> RoleTitleItem::GetProList(int id) {
    const int a = id % 10;
    if (id >= 1000 && id <= 1999) {
        const float k = static_cast<float>(a + 2);
        return {{2, FightModel::base_attack * k / 3.0f}, {3, FightModel::base_defend * k / 3.0f}};
    }
    if (id >= 2000 && id <= 2999) {
        const float f = a == 1 ? 2.0f : a == 2 ? 1.0f : static_cast<float>(a);
        return {{1, FightModel::base_hp * f}, {5, FightModel::base_hit * f}};
    }
    if (id >= 3000 && id <= 3999)
        return {{2, FightModel::base_attack * 2.0f}, {3, FightModel::base_defend * 2.0f}};
    return {};
}

std::string RoleTitleItem::GetSprite(int id) {
    return "Textures/title/" + std::to_string(id);
}

void RoleTitleItem::CheckOpen(bool isCalculateFight) {
    auto& model = GameModel::Instance();
    int newest = 0;
    for (int id : titleList) {
        if (model.Get_TitleIdIsOpen(id)) continue;
        bool isOpen = false;
        GetDesc(id, isOpen);
        if (!isOpen) continue;
        model.Set_TitleIdIsOpen(id);
        newest = id;
    }
    if (newest == 0) return;
    // The recomputation tests again, finds nothing new and so goes no deeper.
    if (!isCalculateFight) FightModel::Instance().CalculateFight();
    if (auto* tips = GameManager::Instance().OpenView<TitleTips>("TitleTips"))
        tips->SetData(newest);
}

std::vector<ProVo> RoleTitleItem::UnlockedPros() {
    auto& model = GameModel::Instance();
    std::vector<ProVo> out;
    for (int id : titleList)
        if (model.Get_TitleIdIsOpen(id))
            for (const ProVo& p : GetProList(id)) out.push_back(p);
    return out;
}

// The lottery (built above this folder) owns the key; reading it here keeps the order of folders.
int RoleTitleItem::GetTotalTimes1() {
    return Game::Current().engine().prefs().GetInt("lottery_times1", 0);
}

bool& RoleTitleItem::update() {
    return Game::Current().Get<GrowthStatics>().titleUpdate;
}

RoleTitleItem* RoleTitleItem::Create(engine::Node& slot) {
    engine::Node* n = slot.engine().resources().Instantiate("Panel/RoleTitleItem", &slot);
    if (!n) return nullptr;
    n->localPosition = {0, 0, 0};
    return n->GetComponent<RoleTitleItem>();
}

void RoleTitleItem::Awake() {
    BaseView::Awake();
    title = Bind<engine::Image>("title");
    descTxt = Bind<engine::Text>("descTxt");
    proTxt = Bind<engine::Text>("proTxt");
    dressBtn = BindNode("dressBtn");
    offBtn = BindNode("offBtn");
    noTxt = BindNode("noTxt");
    Handler("dressBtnHandler", [this] { dressBtnHandler(); });
    Handler("offBtnHandler", [this] { offBtnHandler(); });
}

void RoleTitleItem::SetTitleId(int id) {
    titleId = id;
    bool isOpen = false;
    if (title) title->sprite = GetSprite(id);
    if (descTxt) descTxt->text = GetDesc(id, isOpen);
    std::string pros;
    for (const ProVo& p : GetProList(id))
        pros += Format("{0}+{1}\n", p.GetName(), ProVo::ShowValue(p.value));
    pros = engine::Trim(pros);
    auto& model = GameModel::Instance();
    const bool unlocked = model.Get_TitleIdIsOpen(id);
    Show(noTxt, !unlocked);
    Show(dressBtn, unlocked && model.titleId != id);
    Show(offBtn, unlocked && model.titleId == id);
    if (proTxt) proTxt->text = unlocked ? Format("<color=#00FF00>{0}</color>", pros) : pros;
}

void RoleTitleItem::dressBtnHandler() {
    Notices::Instance().ShowTips("穿戴成功");
    GameModel::Instance().Set_TitleId(titleId);
    update() = true;
}

void RoleTitleItem::offBtnHandler() {
    Notices::Instance().ShowTips("卸下成功");
    GameModel::Instance().Set_TitleId(0);
    update() = true;
}
