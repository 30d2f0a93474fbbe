/*
 * Shows six equipment pieces and, for the selected one, either an upgrade on tabs 0 to 2 or an
 * attribute reroll on tab 3. Opening, changing tab, selecting and finishing an upgrade or
 * replacement end in UpdateData, which refreshes the cells and red points and passes the piece to
 * UpdateUpgrade or UpdateWash. An upgrade spends one material and raises one level at once. A
 * reroll spends coins and is only stored, by piece id, in the game context; replaceBtnHandler
 * later applies it to the piece, so it must come after a roll.
 */
#include "growth/EquipView.h"

#include <string>

#include "battle/FightModel.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "growth/GoodsItem.h"
#include "model/GameModel.h"

namespace {

// The pending rolls live in the game context: one per run of the game.
struct EquipWashRolls {
    // Keyed by the id of the piece; a new roll overwrites the entry, and replaceBtnHandler erases
    // it once applied.
    std::map<int, std::vector<ProVo>> rolls;
};

const char* const kBtnTxt[3] = {"强化", "进阶", "提升"};

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}
void SetText(engine::Text* t, std::string s) {
    if (t) t->text = std::move(s);
}

}  // namespace

std::map<int, std::vector<ProVo>>& EquipView::equipWashProList() {
    return Game::Current().Get<EquipWashRolls>().rolls;
}

void EquipView::Awake() {
    BaseView::Awake();
    for (int i = 0; i < 6; ++i)
        if (engine::Node* slot = BindNode("slot" + std::to_string(i + 1)))
            goodsList[i] = GoodsItem::Create(*slot);
    if (engine::Node* slot = BindNode("goodItem")) goodItem = GoodsItem::Create(*slot);
    if (engine::Node* slot = BindNode("costGood")) costGood = GoodsItem::Create(*slot);
    for (int i = 0; i < 4; ++i) {
        tabList[i] = BindNode("tabOn" + std::to_string(i + 1));
        tabRedPoint[i] = BindNode("tabRedPoint" + std::to_string(i + 1));
    }
    btnRedPoint = BindNode("btnRedPoint");
    proTxt1 = Bind<engine::Text>("proTxt1");
    proTxt2 = Bind<engine::Text>("proTxt2");
    proArrow = BindNode("proArrow");
    panel1 = BindNode("panel1");
    costGoodTxt = Bind<engine::Text>("costGoodTxt");
    btnTxt = Bind<engine::Text>("btnTxt");
    panel2 = BindNode("panel2");
    coinTxt = Bind<engine::Text>("coinTxt");
    upTips = BindNode("upTips");
    Handler("tab1Handler", [this] { tab1Handler(); });
    Handler("tab2Handler", [this] { tab2Handler(); });
    Handler("tab3Handler", [this] { tab3Handler(); });
    Handler("tab4Handler", [this] { tab4Handler(); });
    Handler("btnHandler", [this] { btnHandler(); });
    Handler("replaceBtnHandler", [this] { replaceBtnHandler(); });
}

// Every opening starts on the strengthen tab with the weapon selected.
void EquipView::Start() {
    OnRecordChanged([this] {
        // Until the panel has been shown there is no selection, and a record change is ignored.
        if (selectItem) UpdateData();
    });
}

void EquipView::ShowSelf() {
    BaseView::ShowSelf();
    // With the selection dropped, the UpdateData inside SetTab picks goodsList[0] afresh.
    if (selectItem) selectItem->SetSelect(false);
    selectItem = nullptr;
    selectIndex_ = -1;
    SetTab(0);
}

void EquipView::SetTab(int index) {
    tabIndex_ = index;
    for (int i = 0; i < 4; ++i) Show(tabList[i], i == index);
    UpdateData();
}

std::shared_ptr<GoodsInfo> EquipView::piece() const {
    const auto& list = GameModel::Instance().equipList;
    if (selectIndex_ < 0 || selectIndex_ >= static_cast<int>(list.size())) return nullptr;
    return list[selectIndex_];
}

int EquipView::CostId(const GoodsInfo& p) const {
    // The id follows the level reached: strength 0 costs 2001 and strength 1 costs 2002, while
    // step 2 on tab 1 costs 3003.
    switch (tabIndex_) {
        case 1:
            return 3001 + p.step;
        case 2:
            return 4001 + p.color;
        default:
            return 2001 + p.strength;
    }
}

void EquipView::SetSelect(GoodsItem* item) {
    // Refusing the current cell, and setting selectItem before UpdateData runs, keeps the calls
    // between these two methods from going round: the nested UpdateData finds a selection and does
    // not select again.
    if (!item || item == selectItem) return;
    if (selectItem) selectItem->SetSelect(false);
    selectItem = item;
    selectIndex_ = -1;
    for (int i = 0; i < 6; ++i)
        if (goodsList[i] == item) selectIndex_ = i;
    item->SetSelect(true);
    UpdateData();
}

void EquipView::UpdateData() {
    auto& model = GameModel::Instance();
    for (int i = 0; i < 4; ++i) Show(tabRedPoint[i], model.GetEquipTabRedPoint(i));
    const auto& equips = model.equipList;
    // The cell at index i shows equipList[i], and piece relies on that same pairing; the shorter
    // of the two lists ends the loop.
    for (std::size_t i = 0; i < goodsList.size() && i < equips.size(); ++i) {
        if (!goodsList[i]) continue;
        goodsList[i]->SetData(equips[i], [this](GoodsItem& cell) { SetSelect(&cell); });
        goodsList[i]->SetRedPoint(model.GeEquipRedPoint(tabIndex_, *equips[i]));
    }
    // Selecting lays the panel out again, which then finds the selection made.
    if (!selectItem) {
        SetSelect(goodsList[0]);
        return;
    }
    auto p = piece();
    if (!p) return;
    if (goodItem) goodItem->SetData(p);
    if (tabIndex_ == 3)
        UpdateWash(*p);
    else
        UpdateUpgrade(*p);
}

void EquipView::UpdateWash(GoodsInfo& p) {
    auto& model = GameModel::Instance();
    Show(panel1, false);
    Show(panel2, true);
    Show(proArrow, false);
    if (proTxt2) proTxt2->node().localPosition = {0, proTxt2->node().localPosition.y, 0};
    SetText(coinTxt, ProVo::ShowNeedNumber(model.coin, GameModel::washCoin));
    SetText(proTxt1, ProVo::GetProStr(p.washProList.value_or(std::vector<ProVo>{})));
    auto& rolls = equipWashProList();
    // A roll not yet applied comes back when the piece is shown again; without one, washProList is
    // reset so nothing can be applied.
    if (auto it = rolls.find(p.id); it != rolls.end()) {
        const auto limits = p.GetProList(0, true);
        SetWaskProList(&it->second, &limits);
    } else {
        SetWaskProList(nullptr, nullptr);
    }
}

void EquipView::UpdateUpgrade(GoodsInfo& p) {
    auto& model = GameModel::Instance();
    Show(panel1, true);
    Show(panel2, false);
    Show(proArrow, true);
    if (proTxt2) proTxt2->node().localPosition = {114, proTxt2->node().localPosition.y, 0};
    SetText(btnTxt, kBtnTxt[tabIndex_]);
    const int cost = CostId(p);
    if (costGood) costGood->SetData(GoodsInfo(cost, 0));
    SetText(costGoodTxt, ProVo::ShowNeedNumber(model.Get_goodsNum(cost), 1));
    SetText(proTxt1, ProVo::GetProStr(p.GetProList(0, false)));
    // The left text asks for list 0, the right for the tab's number plus one, so tab 2 passes 3.
    SetText(proTxt2, ProVo::GetProStr(p.GetProList(tabIndex_ + 1, false)));
    Show(btnRedPoint, model.GeEquipRedPoint(tabIndex_, p));
}

void EquipView::btnHandler() {
    auto p = piece();
    if (!p) return;
    auto& model = GameModel::Instance();
    if (tabIndex_ != 3) {
        // Fixed before completeHandler raises the level, after which CostId would name the next
        // material.
        const int cost = CostId(*p);
        if (model.Get_goodsNum(cost) <= 0) {
            Notices::Instance().ShowAlert("物品数量不足", Callback(), false);
            return;
        }
        model.Add_goods(cost, -1);
        completeHandler();
        return;
    }
    if (model.coin < GameModel::washCoin) {
        Notices::Instance().ShowTips("金币不足");
        return;
    }
    Notices::Instance().PlaySuccess();
    model.Add_Coin(-GameModel::washCoin);
    SetText(coinTxt, ProVo::ShowNeedNumber(model.coin, GameModel::washCoin));
    const auto limits = p->GetProList(0, true);
    std::vector<ProVo> roll;
    auto& random = engine().random();
    // Each roll keeps the type and order of its limit, so SetWaskProList can pair them by index; a
    // limit of 50 gives a value from 1 to 50.
    for (const ProVo& limit : limits)
        roll.emplace_back(limit.type, random.Range(1.0f, limit.value));
    // The piece itself is unchanged here: the roll waits in the game context and replaces an
    // earlier pending one.
    auto& stored = equipWashProList()[p->id];
    stored = std::move(roll);
    SetWaskProList(&stored, &limits);
    model.AddWashTimes(1);
}

void EquipView::completeHandler() {
    auto p = piece();
    if (!p) return;
    Notices::Instance().ShowTips("成功");
    Notices::Instance().PlaySuccess();
    if (tabIndex_ == 2)
        p->Set_color(p->color + 1);
    else if (tabIndex_ == 1)
        p->Set_step(p->step + 1);
    else
        p->Set_strength(p->strength + 1);
    UpdateData();
}

void EquipView::SetWaskProList(const std::vector<ProVo>* list, const std::vector<ProVo>* stepList) {
    // Clearing washProList is what makes replaceBtnHandler refuse until there is a roll.
    if (!list) {
        washProList.reset();
        SetText(proTxt2, "");
        Show(upTips, false);
        return;
    }
    washProList = *list;
    std::string text;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const float limit = stepList && i < stepList->size() ? (*stepList)[i].value : 0;
        text += Format("{0}：<color=#00FF00>{1}</color>  (上限{2})\n", (*list)[i].GetName(),
                       ProVo::ShowValue((*list)[i].value), ProVo::ShowValue(limit));
    }
    SetText(proTxt2, text);
    auto p = piece();
    const auto& fight = FightModel::Instance();
    // A piece with no applied attributes counts as 0, and the hint appears only when the new roll
    // scores strictly higher.
    const float applied = p && p->washProList ? fight.GetProFight(*p->washProList) : 0;
    Show(upTips, fight.GetProFight(*list) > applied);
}

void EquipView::replaceBtnHandler() {
    auto p = piece();
    if (!washProList || !p) {
        Notices::Instance().ShowTips("请先洗炼才能替换");
        return;
    }
    p->Set_WashProList(*washProList);
    // Erased before UpdateData, which on the wash tab then finds no pending roll and resets
    // washProList, so one roll is applied once.
    equipWashProList().erase(p->id);
    Notices::Instance().ShowTips("替换成功");
    Notices::Instance().PlaySuccess();
    UpdateData();
}
