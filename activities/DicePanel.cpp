/*
 * Runs the dice game from choosing a face and stake to paying out. SetPoint and SetMoney store the
 * choice and UpdateData turns it into a price; startBtnHandler takes that price, sets the dice
 * rolling and starts a two-second timer that ends in RollEnd. The amount taken stays in reserved_
 * until RollEnd settles it or OnDestroy gives it back. Free rolls are tracked in the prefs by
 * date.
 */
#include "activities/DicePanel.h"

#include <string>

#include "activities/DiceItem.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "growth/PetView.h"
#include "model/GameModel.h"
#include "model/Stats.h"

namespace {

// The date is part of the key, so a new day reads an unwritten key as 0 and the free rolls return
// without any reset.
std::string UseKey(int index) {
    const DateTime d = GameModel::Instance().GetNowDateTime();
    return Format("dice_{0}_{1}_{2}_{3}", index, d.year, d.month, d.day);
}

engine::Prefs& Store() {
    return Game::Current().engine().prefs();
}

}  // namespace

int DicePanel::GetUseTimes(int index) {
    return Store().GetInt(UseKey(index), 0);
}

void DicePanel::SetUseTimes(int index) {
    Store().SetInt(UseKey(index), 1);
}

// The third stake has no free roll and is left out.
bool DicePanel::GetRedPoint() {
    if (GameModel::Instance().lev < PetView::open_lev) return false;
    return GetUseTimes(0) == 0 || GetUseTimes(1) == 0;
}

void DicePanel::Awake() {
    BaseView::Awake();
    for (std::size_t i = 0; i < diceList.size(); ++i)
        diceList[i] = Bind<DiceItem>("dice" + std::to_string(i));
    for (std::size_t i = 0; i < pointList.size(); ++i) {
        pointList[i] = BindNode("point" + std::to_string(i));
        // A copy for the handler to capture, as the loop variable is gone when the button is
        // pressed.
        const int index = static_cast<int>(i);
        Handler("pointHandler" + std::to_string(i), [this, index] { SetPoint(index); });
    }
    for (std::size_t i = 0; i < moneyList.size(); ++i) {
        moneyList[i] = BindNode("money" + std::to_string(i));
        const int index = static_cast<int>(i);
        Handler("moneyHandler" + std::to_string(i), [this, index] { SetMoney(index); });
    }
    pointSelect = BindNode("pointSelect");
    moneySelect = BindNode("moneySelect");
    free0 = BindNode("free0");
    free1 = BindNode("free1");
    startBtn = BindNode("startBtn");
    moneyTxt = Bind<engine::Text>("moneyTxt");
    resultTxt = Bind<engine::Text>("resultTxt");
    Handler("startBtnHandler", [this] { startBtnHandler(); });
}

// Once, when the tab is first shown.
void DicePanel::Start() {
    // Index 5 is face 6. The first stake is the default, and it stays chosen when both free rolls
    // are used.
    SetPoint(5);
    SetMoney(0);
    UpdateData();
    if (startBtn) startBtn->SetActive(true);
    if (GetUseTimes(0) == 0)
        SetMoney(0);
    else if (GetUseTimes(1) == 0)
        SetMoney(1);
}

// Die 0 speaks for all three, since they are started together and stopped together.
bool DicePanel::IsRolling() const {
    return diceList[0] && diceList[0]->isPlay;
}

// Refused during a roll, because RollEnd compares the dice with pointIndex as it stands when the
// timer fires.
void DicePanel::SetPoint(int index) {
    if (IsRolling() || index < 0 || index >= static_cast<int>(pointList.size())) return;
    pointIndex = index;
    if (pointSelect && pointList[static_cast<std::size_t>(index)])
        pointSelect->localPosition = pointList[static_cast<std::size_t>(index)]->localPosition;
    UpdateData();
}

// Also refused during a roll: RollEnd reads the stake from moneyIndex again, and a change would
// pay out a different stake from the one taken.
void DicePanel::SetMoney(int index) {
    if (IsRolling() || index < 0 || index >= static_cast<int>(moneyList.size())) return;
    moneyIndex = index;
    if (moneySelect && moneyList[static_cast<std::size_t>(index)])
        moneySelect->localPosition = moneyList[static_cast<std::size_t>(index)]->localPosition;
    UpdateData();
}

void DicePanel::UpdateData() {
    const bool free0Left = GetUseTimes(0) == 0;
    const bool free1Left = GetUseTimes(1) == 0;
    if (free0) free0->SetActive(free0Left);
    if (free1) free1->SetActive(free1Left);
    costMoney = GetMoney();
    // A free roll lowers the price only. GetMoney still returns the full stake, and winnings are
    // counted from that.
    if ((moneyIndex == 0 && free0Left) || (moneyIndex == 1 && free1Left)) costMoney = 0;
    if (moneyTxt)
        moneyTxt->text = costMoney == 0 ? "本次免费" : "消耗" + std::to_string(costMoney) + "钻石";
    if (resultTxt) resultTxt->text.clear();
}

void DicePanel::startBtnHandler() {
    if (IsRolling()) return;
    // A free roll costs 0 and passes with an empty purse.
    if (GameModel::Instance().money < costMoney) {
        Notices::Instance().ShowAlert("钻石不足", Callback(), false);
        return;
    }
    // The stake is taken now, so nothing spent elsewhere during the roll makes a miss free.
    reserved_ = costMoney;
    GameModel::Instance().Add_Money(-reserved_);
    for (DiceItem* die : diceList)
        if (die) die->Play();
    if (startBtn) startBtn->SetActive(false);
    Notices::Instance().PlayDice();
    if (resultTxt) resultTxt->text.clear();
    // Bound to the panel: a roll whose panel was closed is dropped, its stake given back.
    GameManager::Instance().AddTimer(Callback::Bind(*this, &DicePanel::RollEnd), 2.0f, 1);
}

void DicePanel::RollEnd() {
    Notices::Instance().PlaySuccess();
    int hits = 0;
    for (DiceItem* die : diceList) {
        const int face = engine().random().Range(0, 6);
        if (die) die->SetResult(face + 1);
        // Both numbers start at 0 here; only the picture name needs face + 1.
        if (face == pointIndex) ++hits;
    }
    const int reserved = reserved_;
    // Cleared once the roll is decided, so OnDestroy cannot return a stake that has been settled.
    reserved_ = 0;
    const int stake = GetMoney();
    // Marked before UpdateData, which reads the marks to hide the free tag and set the next price.
    SetUseTimes(moneyIndex);
    if (startBtn) startBtn->SetActive(true);
    // UpdateData also empties resultTxt, so the outcome has to be written after it.
    UpdateData();
    auto& model = GameModel::Instance();
    auto& stats = Stats::Instance();
    stats.Add(Stat::DiceRolls);
    if (hits == 0) {
        if (resultTxt) resultTxt->text = "很遗憾，本次未猜中";
        stats.Add(Stat::DiceNet, -reserved);
        return;
    }
    // One hit gives 1, two give 2 and three give 20.
    const int multiplier = hits == 3 ? 20 : hits;
    const int win = multiplier * stake;
    stats.Add(Stat::DiceNet, win);
    if (resultTxt)
        resultTxt->text = Format(
            "恭喜您，本次获得<color=#00FF00>{0}倍</color>收益，<color=#00FF00>{1}钻石</color>",
            multiplier, win);
    // The stake taken at the start comes back on top of the win. Two hits on a paid 500 add 1000 +
    // 500, a net gain of 1000; three hits on a free 100 add 2000 + 0.
    model.Add_Money(win + reserved);
}

void DicePanel::OnDestroy() {
    // A data reset deactivates the roots first: nothing goes back into the emptied store.
    if (reserved_ == 0 || !engine().uiRoot().activeSelf()) return;
    GameModel::Instance().Add_Money(reserved_);
    reserved_ = 0;
}
