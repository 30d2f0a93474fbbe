/*
 * Lays the held goods out in rows of reusable cells, tracks one selected cell and turns material
 * into the next id up. UpdateBagList is the centre: showing the bag, a record change and a
 * finished composition lead to it, and it sorts the model's goods, refills the rows, clamps the
 * scroll and ends in SetSelect. SetSelect works out the set size and success percentage, which
 * Compose then uses to choose between a certain composition and a gamble on fewer items than a
 * set. Both of those change the counts in GameModel and then lay the bag out again.
 */
#include "growth/BagView.h"

#include <algorithm>
#include <cmath>

#include "core/Format.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Widgets.h"
#include "growth/BagListItem.h"
#include "growth/GoodsItem.h"
#include "model/GameModel.h"

namespace {

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}
void SetText(engine::Text* t, std::string s) {
    if (t) t->text = std::move(s);
}
bool IsComposable(const GoodsInfo& g) {
    return g.Get_IsStrengthGood() || g.Get_IsStepGood() || g.Get_IsColorGood();
}

}  // namespace

void BagView::Awake() {
    BaseView::Awake();
    rowParent = BindNode("list");
    CompPanel = BindNode("CompPanel");
    descTxt = Bind<engine::Text>("descTxt");
    if (engine::Node* slot = BindNode("good1")) good1 = GoodsItem::Create(*slot);
    if (engine::Node* slot = BindNode("good2")) good2 = GoodsItem::Create(*slot);
    numberTxt = Bind<engine::Text>("numberTxt");
    compRedPoint = BindNode("compRedPoint");
    compDescTxt = Bind<engine::Text>("compDescTxt");
    Handler("comBtn1Handler", [this] { comBtn1Handler(); });
    Handler("comBtn2Handler", [this] { comBtn2Handler(); });
    if (rowParent) {
        AddRow();
        // Dragging the list scrolls it a row at a time.
        if (auto* drag = rowParent->GetComponent<engine::DragArea>()) {
            drag->onBeginDrag = [this](engine::Vec2) { dragRest_ = 0; };
            drag->onDrag = [this](engine::Vec2 delta) {
                // The part of a drag smaller than a row is carried over: with rows 120 high, two
                // moves of -70 add up to 140, which scrolls one row down the bag and leaves 20.
                dragRest_ -= delta.y;
                const float rowH = list.empty() ? 120 : list[0]->node().size.y;
                const int rows = static_cast<int>(dragRest_ / rowH);
                if (rows == 0) return;
                dragRest_ -= rows * rowH;
                ScrollRows(rows);
            };
            drag->onScroll = [this](int rows) { ScrollRows(rows); };
        }
    }
}

BagListItem* BagView::AddRow() {
    if (!rowParent) return nullptr;
    engine::Node* n = engine().resources().Instantiate("Panel/BagListItem", rowParent);
    auto* row = n ? n->GetComponent<BagListItem>() : nullptr;
    if (row) list.push_back(row);
    return row;
}

int BagView::cellsCreated() const {
    int n = 0;
    for (const BagListItem* row : list) n += row->cellsCreated();
    return n;
}

void BagView::Start() {
    OnRecordChanged([this] { UpdateBagList(); });
}

void BagView::ShowSelf() {
    BaseView::ShowSelf();
    UpdateBagList();
}

void BagView::UpdateBagList() {
    // Remembered by id, not by cell, because the refill below may put other goods into the same
    // cell.
    const int keepId = selectItem && selectItem->info() ? selectItem->info()->id : 0;
    auto& goods = GameModel::Instance().goodsList;
    // Also the order the next rewrite of the goods key stores.
    std::stable_sort(goods.begin(), goods.end(),
                     [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
    for (BagListItem* row : list) row->Clear();
    GoodsItem* preferred = nullptr;
    GoodsItem* firstRed = nullptr;
    const int shown = std::min(static_cast<int>(goods.size()), kMaxShown);
    for (int i = 0; i < shown; ++i) {
        const int r = i / BagListItem::kSlots;
        const int slot = i % BagListItem::kSlots;
        if (r >= static_cast<int>(list.size()) && !AddRow()) break;
        BagListItem* row = list[r];
        const auto& info = goods[i];
        row->SetData(slot, info, [this](GoodsItem& cell) { SetSelect(&cell); });
        GoodsItem* cell = row->Cell(slot);
        if (info->id == keepId) preferred = cell;
        if (!firstRed && GameModel::Instance().GetCompRedPoint(*info)) firstRed = cell;
    }
    // Rounds up to whole rows, so 12 goods give (12 + 4) / 5 = 3 rows; an empty bag still counts
    // as one.
    shownRows_ = std::max(1, (shown + BagListItem::kSlots - 1) / BagListItem::kSlots);
    // Moving by zero still clamps firstRow_, which may lie past the end after the bag shrank, and
    // places rows just added.
    ScrollRows(0);
    // The earlier selection wins, then the first goods with a red point, then the first cell; with
    // an empty bag pick stays null and SetSelect clears the description.
    GoodsItem* pick = preferred ? preferred : firstRed;
    if (!pick && shown > 0 && !list.empty()) pick = list[0]->Cell(0);
    SetSelect(pick);
}

void BagView::ScrollRows(int rows) {
    const int last = std::max(0, shownRows_ - kVisibleRows);
    firstRow_ = std::clamp(firstRow_ + rows, 0, last);
    PlaceRows();
}

// Rows outside the window are hidden: the list shows kVisibleRows whole rows.
void BagView::PlaceRows() {
    for (int r = 0; r < static_cast<int>(list.size()); ++r) {
        engine::Node& n = list[r]->node();
        const int pos = r - firstRow_;
        n.localPosition = {0, pos * n.size.y, 0};
        n.SetActive(pos >= 0 && pos < kVisibleRows);
    }
}

void BagView::SetSelect(GoodsItem* item) {
    if (selectItem) selectItem->SetSelect(false);
    selectItem = item;
    // Reset before the early returns, so that no composition panel is left over from the goods
    // selected before.
    Show(CompPanel, false);
    SetText(descTxt, "");
    if (!item || !item->info()) return;
    item->SetSelect(true);
    const GoodsInfo& info = *item->info();
    if (!IsComposable(info)) {
        SetText(descTxt, info.GetBagDesc());
        return;
    }
    auto& model = GameModel::Instance();
    Show(CompPanel, true);
    if (good1) good1->SetData(GoodsInfo(info.id, 0));
    compNumber = model.GetCompNumber(info);
    SetText(numberTxt, Format("{0}/{1}", info.num, compNumber));
    if (good2) good2->SetData(GoodsInfo(info.id + 1, 0));
    Show(compRedPoint, model.GetCompRedPoint(info));
    // Two held of a set of three give 66.67, cut to 66; a full set or more is capped at 100.
    const float ratio = static_cast<float>(info.num) * 100.0f / static_cast<float>(compNumber);
    compRatioValue = static_cast<int>(std::min(ratio, 100.0f));
    SetText(compDescTxt, Format("成功率：{0}%", compRatioValue));
}

void BagView::comBtn1Handler() {
    Compose(false);
}
void BagView::comBtn2Handler() {
    Compose(true);
}

void BagView::Compose(bool all) {
    if (!selectItem || !selectItem->info() || !IsComposable(*selectItem->info())) return;
    auto& model = GameModel::Instance();
    const GoodsInfo& info = *selectItem->info();
    // Copied by value into the callbacks, since the selection may have changed by the time the
    // player confirms.
    const int id = info.id;
    const int n = model.Get_goodsNum(id);
    if (n >= compNumber) {
        // With enough for a set, a red point composes at once; otherwise the player is asked
        // first, as equipment still has a use for the material.
        if (model.GetCompRedPoint(info)) {
            SureCompose(id, all);
            return;
        }
        Notices::Instance().ShowAlert(
            "该等级材料还有装备需要使用，确定合成高等级材料吗？",
            Callback::Bound(*this, [this, id, all] { SureCompose(id, all); }), false);
        return;
    }
    // Short of a full set, both buttons lead to the same single gamble: all is not passed on.
    const char* pattern =
        model.GetGoodNeedComp(info)
            ? "本次合成成功率只有<color=#00FF00>{0}%</color>，合成失败物品将丢失，是否合成？"
            : "该等级材料还有装备需要使用，并且本次合成成功率只有<color=#00FF00>{0}%</color>，"
              "合成失败物品将丢失，是否合成？";
    Notices::Instance().ShowAlert(Format(pattern, compRatioValue),
                                  Callback::Bound(*this, [this, id] { rationCallback(id); }),
                                  false);
}

// The held count is read again here: a confirm never spends more than is held.
void BagView::SureCompose(int id, bool all) {
    auto& model = GameModel::Instance();
    const int set = model.GetCompNumber(GoodsInfo(id, 0));
    // Seven held with a set of three make 2 sets: 6 are spent, 2 of the next id are added and 1 is
    // left.
    const int sets = all ? model.Get_goodsNum(id) / set : 1;
    if (sets <= 0 || model.Get_goodsNum(id) < set) return;
    model.Add_goods(id, -sets * set);
    model.Add_goods(id + 1, sets);
    Notices::Instance().ShowTips("合成成功");
    Notices::Instance().PlaySuccess();
    UpdateBagList();
}

void BagView::rationCallback(int id) {
    auto& model = GameModel::Instance();
    const int n = model.Get_goodsNum(id);
    if (n <= 0) return;
    // The whole held stack is spent before the roll, so it is lost on failure as well.
    model.Add_goods(id, -n);
    const float r = engine().random().Range(0.0f, 100.0f);
    if (r < static_cast<float>(compRatioValue)) {
        model.Add_goods(id + 1, 1);
        Notices::Instance().ShowTips("合成成功");
    } else {
        Notices::Instance().ShowAlert("很遗憾，合成失败了", Callback(), false);
    }
    Notices::Instance().PlaySuccess();
    UpdateBagList();
}
