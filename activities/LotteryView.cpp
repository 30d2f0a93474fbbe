/*
 * Runs the treasure panel: two tabs that draw goods for diamonds or coins, and a third that holds
 * the dice game. SetTab fills the cells from the pool Shown picks, and Draw charges the price,
 * clears the last result and calls randomGoods once per draw. randomGoods lights a cell and passes
 * its goods to addAward, which pays them and adds them to the log. The pools and the log sit in
 * the context's LotteryStatics, while tabIndex and logFirst_ belong to the panel.
 */
#include "activities/LotteryView.h"

#include <algorithm>
#include <string>

#include "activities/DicePanel.h"
#include "core/Format.h"
#include "core/Game.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "growth/GoodsItem.h"
#include "growth/PetView.h"
#include "model/GameModel.h"
#include "model/LotteryCount.h"
#include "model/ProVo.h"
#include "model/Stats.h"

namespace {

// What the panel keeps as statics, held per context.
struct LotteryStatics {
    std::vector<GoodsInfo> goods1, goods2;
    std::vector<GoodsInfo> logList;  // won since the last clearing, in order
};

LotteryStatics& Statics() {
    return Game::Current().Get<LotteryStatics>();
}

std::vector<GoodsInfo> Pool(std::initializer_list<std::pair<int, int>> cells) {
    std::vector<GoodsInfo> pool;
    for (const auto& [id, num] : cells) pool.emplace_back(id, num);
    return pool;
}

// Fills a pool only while it is empty, so it can be called before every use. The eight entries
// stand in cell order, and randomGoods uses one index for both. Goods listed more than once are
// drawn more often: 2001 holds four of the eight places in the second pool.
void BuildPools() {
    auto& s = Statics();
    if (s.goods1.empty())
        s.goods1 = Pool({{2001, 1},
                         {3001, 1},
                         {2001, 3},
                         {3001, 3},
                         {6000, 2},
                         {2001, 5},
                         {3001, 5},
                         {4001, 1}});
    if (s.goods2.empty())
        s.goods2 = Pool({{2001, 1},
                         {3001, 1},
                         {2001, 1},
                         {3001, 1},
                         {2001, 1},
                         {3001, 1},
                         {2001, 1},
                         {6000, 1}});
}

// Leaves a node alone when it is already in the wanted state, since Update calls this every frame.
void Show(engine::Node* n, bool on) {
    if (n && n->activeSelf() != on) n->SetActive(on);
}

}  // namespace

int LotteryView::GetTotalTimes1() {
    return lottery::GetTotalTimes1();
}

void LotteryView::AddTotalTimes1(int times) {
    lottery::AddTotalTimes1(times);
}

// Builds on demand, so the pool can be read before the panel has been opened.
const std::vector<GoodsInfo>& LotteryView::goods1() {
    BuildPools();
    return Statics().goods1;
}

const std::vector<GoodsInfo>& LotteryView::goods2() {
    BuildPools();
    return Statics().goods2;
}

void LotteryView::Awake() {
    BaseView::Awake();
    for (std::size_t i = 0; i < tabList.size(); ++i)
        tabList[i] = BindNode("tab" + std::to_string(i + 1) + "On");
    redPoint2 = BindNode("redPoint2");
    for (std::size_t i = 0; i < goodsList.size(); ++i)
        if (engine::Node* slot = BindNode("cell" + std::to_string(i)))
            goodsList[i] = GoodsItem::Create(*slot);
    lottery = BindNode("lottery");
    panel1 = BindNode("panel1");
    panel2 = BindNode("panel2");
    panel3 = BindNode("panel3");
    moneyTxt1 = Bind<engine::Text>("moneyTxt1");
    moneyTxt2 = Bind<engine::Text>("moneyTxt2");
    coinTxt1 = Bind<engine::Text>("coinTxt1");
    coinTxt2 = Bind<engine::Text>("coinTxt2");
    logTxt = Bind<engine::Text>("logTxt");
    if (logTxt && logTxt->node().parent()) {
        engine::Node& box = *logTxt->node().parent();
        auto* scroll = box.GetComponent<engine::DragArea>();
        // The scroll area is added when the log's box does not bring one.
        if (!scroll) scroll = &box.AddComponent<engine::DragArea>();
        scroll->onScroll = [this](int rows) {
            const int lines = static_cast<int>(Statics().logList.size());
            // A log shorter than its box gives an upper bound of 0, so it cannot be scrolled.
            logFirst_ = std::clamp(logFirst_ + rows, 0, std::max(0, lines - LogRows()));
            showLog();
        };
    }
    Handler("tab1Handler", [this] { SetTab(0); });
    Handler("tab2Handler", [this] { SetTab(1); });
    Handler("tab3Handler", [this] { SetTab(2); });
    Handler("money1Handler", [this] { money1Handler(); });
    Handler("money2Handler", [this] { money2Handler(); });
    Handler("moneycoin1Handler", [this] { moneycoin1Handler(); });
    Handler("moneycoin2Handler", [this] { moneycoin2Handler(); });
}

void LotteryView::Start() {
    // Only the prices follow a record change. Running ShowSelf here would jump back to the first
    // tab and empty the log.
    OnRecordChanged([this] { ShowPrices(); });
}

void LotteryView::ShowSelf() {
    BaseView::ShowSelf();
    // The third tab's highlight sits on its button.
    if (tabList[2]) Show(tabList[2]->parent(), GameModel::Instance().lev >= PetView::open_lev);
    BuildPools();
    // Opening starts on the first tab, which also clears the lit cells and the log of the last
    // visit.
    SetTab(0);
}

void LotteryView::Update(float) {
    Show(redPoint2, DicePanel::GetRedPoint());
}

// Both the cells on show and the draw read the pool through this, so a prize matches the cell that
// lights up.
const std::vector<GoodsInfo>& LotteryView::Shown() const {
    return tabIndex == 1 ? goods2() : goods1();
}

void LotteryView::SetTab(int index) {
    tabIndex = index;
    for (std::size_t i = 0; i < tabList.size(); ++i) Show(tabList[i], static_cast<int>(i) == index);
    Show(panel1, index == 0);
    Show(panel2, index == 1);
    Show(panel3, index == 2);
    if (index == 2) {
        Show(lottery, false);
        // Leaves before clearSelect, so the log outlives a visit to the dice tab and is emptied on
        // the way back to a draw tab.
        return;
    }
    Show(lottery, true);
    const auto& pool = Shown();
    for (std::size_t i = 0; i < goodsList.size() && i < pool.size(); ++i)
        if (goodsList[i]) goodsList[i]->SetData(pool[i]);
    // The cells now show another pool, so marks and log lines from the previous one would no
    // longer fit.
    clearSelect();
}

void LotteryView::clearSelect() {
    ShowPrices();
    for (GoodsItem* cell : goodsList)
        if (cell) cell->SetSelect(false);
    // Emptying the log also sends the scroll back to the top: with no lines, showLog clamps
    // logFirst_ to 0.
    Statics().logList.clear();
    showLog();
}

// Each price in green when it can be paid, red when not.
void LotteryView::ShowPrices() {
    const auto& model = GameModel::Instance();
    if (moneyTxt1) moneyTxt1->text = ProVo::ShowColorNumber(model.money, GameModel::lotteryMoney);
    if (moneyTxt2)
        moneyTxt2->text = ProVo::ShowColorNumber(model.money, GameModel::lotteryMoney * 10);
    if (coinTxt1) coinTxt1->text = ProVo::ShowColorNumber(model.coin, GameModel::lotteryCoin);
    if (coinTxt2) coinTxt2->text = ProVo::ShowColorNumber(model.coin, GameModel::lotteryCoin * 10);
}

// The price is paid before anything is drawn, and a shortage ends the call with nothing changed. A
// balance equal to the cost is enough.
void LotteryView::Draw(bool diamonds, int times) {
    auto& model = GameModel::Instance();
    const int cost = (diamonds ? GameModel::lotteryMoney : GameModel::lotteryCoin) * times;
    if ((diamonds ? model.money : model.coin) < cost) {
        Notices::Instance().ShowAlert(diamonds ? "钻石不足" : "金币不足", Callback(), false);
        return;
    }
    if (diamonds)
        model.Add_Money(-cost);
    else
        model.Add_Coin(-cost);
    Notices::Instance().PlaySuccess();
    // Comes after the payment so the prices are coloured by the new balance, and before the draws
    // so their marks and lines remain.
    clearSelect();
    for (int k = 0; k < times; ++k) randomGoods();
    // Coin draws stay out of this total, while the statistic below counts both kinds.
    if (diamonds) AddTotalTimes1(times);
    Stats::Instance().Add(Stat::Draws, times);
}

// Draws are independent, so ten of them can hit a cell twice. It stays lit once, but each hit is
// paid and gets its own log line.
void LotteryView::randomGoods() {
    const int i = engine().random().Range(0, 8);
    if (GoodsItem* cell = goodsList[static_cast<std::size_t>(i)]) cell->SetSelect(true);
    addAward(Shown()[static_cast<std::size_t>(i)]);
}

void LotteryView::addAward(const GoodsInfo& info) {
    GameModel::Instance().Add_goods(info.id, info.num);
    Statics().logList.push_back(info);
    showLog();
}

// Lines of the log's text that fit its box (the font's line is about 1.45 of its size).
int LotteryView::LogRows() const {
    if (!logTxt) return 1;
    // A height of 300 at font size 20 gives 300 / 29, so 10 rows. At least 1 is returned, even for
    // a box lower than one line.
    return std::max(1, static_cast<int>(logTxt->node().size.y / (logTxt->fontSize * 1.45f)));
}

void LotteryView::showLog() {
    if (!logTxt) return;
    std::string text;
    const auto& log = Statics().logList;
    // At most the lines the box holds (kLogLines), newest first; a scrolled log shows the rows
    // from logFirst_ on. Padded to the box's lines, so the block starts at the box's top instead
    // of growing from its middle.
    const int rows = std::min(kLogLines, LogRows());
    const int lines = static_cast<int>(log.size());
    // Clamped again here because the log may have changed since the last scroll. With 10 lines and
    // 4 rows the first row is at most 6, which shows the four oldest.
    logFirst_ = std::clamp(logFirst_, 0, std::max(0, lines - rows));
    int row = 0, shown = 0;
    for (auto it = log.rbegin(); it != log.rend(); ++it, ++row) {
        // row counts from the newest entry, while shown counts the lines written, so a line break
        // goes before every line but the first.
        if (row < logFirst_ || row >= logFirst_ + rows) continue;
        if (shown++ > 0) text += '\n';
        text += Format("恭喜您获得了 {0}*{1}", it->GetName(), it->num);
    }
    if (shown > 0)
        for (; shown < rows; ++shown) text += '\n';
    logTxt->text = text;
}
