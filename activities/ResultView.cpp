/*
 * Turns a finished dungeon attempt into a reward, shows it and pays it on the claim. SetData must
 * run before a claim: it works out coins, goods and experience, creates the paid_ counter and,
 * while attempts remain, starts the countdown. The claim button and the countdown both go through
 * btn1Handler to getAward, which pays, picks the next scene and closes the panel. The
 * advertisement joins that path while the same result is still open, and otherwise pays the
 * missing share itself.
 */
#include "activities/ResultView.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/Format.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "growth/GoodsItem.h"
#include "model/GameModel.h"
#include "model/Stats.h"
#include "model/ProVo.h"

namespace {

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

// Callers multiply in 64 bits and narrow here, so a large reward stops at the limit instead of
// wrapping: 2 × 1500000000 gives 2147483647.
int Clamp32(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max()));
}

// Pays a result `times` over: coins and goods.
void Pay(int coins, const std::vector<GoodsInfo>& goods, int times) {
    // Zero is a normal input: an advertisement that ends after a doubled claim has nothing left to
    // pay.
    if (times <= 0) return;
    auto& model = GameModel::Instance();
    if (coins > 0) model.Add_Coin(Clamp32(static_cast<std::int64_t>(coins) * times));
    for (const GoodsInfo& g : goods)
        model.Add_goods(g.id, Clamp32(static_cast<std::int64_t>(g.num) * times));
}

}  // namespace

void ResultView::Awake() {
    BaseView::Awake();
    toggle = Bind<engine::Toggle>("toggle");
    nameTxt = Bind<engine::Text>("nameTxt");
    timesTxt = Bind<engine::Text>("timesTxt");
    btn1 = BindNode("btn1");
    btnTxt1 = Bind<engine::Text>("btnTxt1");
    btn2 = BindNode("btn2");
    exp = BindNode("exp");
    coin = BindNode("coin");
    expTxt = Bind<engine::Text>("expTxt");
    coinTxt = Bind<engine::Text>("coinTxt");
    if (engine::Node* list = BindNode("goods")) {
        // Taken once from the untouched layout, because CentreGoods moves the list and a centre
        // read later would drift.
        goodsCentre_ = list->localPosition.x + list->size.x / 2;
        for (const auto& slot : list->children())
            if (GoodsItem* cell = GoodsItem::Create(*slot)) goods.push_back(cell);
    }
    Handler("btn1Handler", [this] { btn1Handler(); });
    Handler("btn2Handler", [this] { btn2Handler(); });
}

// A countdown left running by a panel destroyed some other way ends at the next timer walk.
void ResultView::OnDestroy() {
    if (timer) timer->times = 0;
}

void ResultView::AddGoods(int id, int count) {
    result_goods.emplace_back(id, count);
}

void ResultView::SetData(SceneType sceneId, int times) {
    auto& model = GameModel::Instance();
    actId = model.GetActIdBySceneId(sceneId);
    Stats::Instance().Add(Stats::Dungeon(actId), times);
    // Read now: the attempt just played is already counted.
    const int used = model.GetActivityUseTimes(actId);
    const int allowed = model.GetActivityMaxTimes(actId);
    Show(exp, false);
    Show(coin, false);
    result_exp = 0;
    result_coin = 0;
    result_goods.clear();
    // A fresh counter for each result, not a reset of the old one: an advertisement still playing
    // for an earlier result keeps its own counter, and btn2Handler tells results apart by
    // comparing the pointers.
    paid_ = std::make_shared<int>(0);
    if (nameTxt) nameTxt->text = "恭喜您，获得奖励：";

    const int layer = model.layer;
    const std::int64_t perLayer = static_cast<std::int64_t>(times) * layer;
    auto& random = engine().random();
    // A chance of layer % from chapter 30 on of a second, higher item.
    auto lucky = [&] {
        return layer >= 30 && random.Range(0.0f, 100.0f) < static_cast<float>(layer);
    };
    switch (sceneId) {
        case SceneType::Exp: {
            // The buff is already counted into the experience here, which is why getAward adds
            // result_exp without its own multiplier.
            const int d = model.GetBuffTime() >= 1 ? 2 : 1;
            if (nameTxt) nameTxt->text = "恭喜您，累计获得：";
            result_exp = Clamp32(static_cast<std::int64_t>(d) * times * model.activityExpOneExp() *
                                 GameModel::maxMonsterNumber);
            Show(exp, true);
            if (expTxt) expTxt->text = ProVo::ShowValue(static_cast<float>(result_exp));
            break;
        }
        case SceneType::Coin:
            result_coin = Clamp32(static_cast<std::int64_t>(times) * model.activityCoin());
            Show(coin, true);
            if (coinTxt) coinTxt->text = ProVo::ShowValue(static_cast<float>(result_coin));
            break;
        case SceneType::Strength:
        case SceneType::Step: {
            const int band = sceneId == SceneType::Strength ? 2000 : 3000;
            AddGoods(band + 1, Clamp32(perLayer));
            if (lucky()) {
                // Chapter 30 is the least that gets here, so n is at least 3 and the range below
                // is never reversed. The id stops rising at chapter 50: for Strength, chapter 30
                // gives 2000 + 5 + 3 = 2008, and chapter 70 gives 2010.
                const int n = layer / 10;
                const int e = random.Range(1, n);
                AddGoods(band + 5 + std::min(n, 5), Clamp32(static_cast<std::int64_t>(e) * times));
            }
            break;
        }
        case SceneType::Boss:
            AddGoods(4001, Clamp32(perLayer));
            if (lucky()) {
                const int e = random.Range(1, layer / 10);
                // Chapters 30 to 39 give 4003; from 40 on the cap of 2 holds it at 4004.
                AddGoods(4002 + std::min(layer / 20, 2),
                         Clamp32(static_cast<std::int64_t>(e) * times));
            }
            break;
        case SceneType::Pet:
            AddGoods(6000, Clamp32(perLayer));
            break;
        default:
            break;
    }
    for (std::size_t i = 0; i < goods.size(); ++i) {
        const bool shown = i < result_goods.size();
        Show(&goods[i]->node(), shown);
        if (shown) goods[i]->SetData(result_goods[i]);
    }
    CentreGoods();

    // Must come before the early return below, or a countdown left from an earlier SetData would
    // go on and claim this result.
    StopTimer();
    if (used >= allowed) {
        autoNext = false;
        if (toggle) Show(&toggle->node(), false);
        UpdateBtn(0);
        return;
    }
    autoNext = true;
    if (toggle) Show(&toggle->node(), true);
    if (timesTxt)
        timesTxt->text = Format("自动下一关（剩余次数：{0}/{1}）", allowed - used, allowed);
    // Starts one above the seconds shown, because tick() is called once by hand below: the label
    // opens at 15 and the claim comes 15 timer ticks later. The count is shared so that copies of
    // the callback reduce the same number.
    auto djTime = std::make_shared<int>(16);
    Callback tick = Callback::Bound(*this, [this, djTime] {
        *djTime -= 1;
        if (*djTime > 0)
            UpdateBtn(*djTime);
        else
            btn1Handler();
    });
    timer = GameManager::Instance().AddTimer(tick, 1.0f, -1);
    tick();
}

// The cells shown sit in the middle of the row, as their slots are spaced.
void ResultView::CentreGoods() {
    const std::size_t n = std::min(goods.size(), result_goods.size());
    if (n == 0) return;
    engine::Node* list = goods.front()->node().parent()->parent();
    const float left = goods.front()->node().parent()->localPosition.x;
    const engine::Node* last = goods[n - 1]->node().parent();
    const float width = last->localPosition.x + last->size.x - left;
    // Solves for the list position that puts the middle of the shown slots on goodsCentre_. With a
    // centre of 400, the first slot at 0 and a width of 320, the list goes to 240 and the cells
    // span 240 to 560.
    list->localPosition.x = goodsCentre_ - width / 2 - left;
}

void ResultView::UpdateBtn(int time) {
    auto label = [time](const char* text) {
        return time > 0 ? Format("{0}（{1}s）", text, time) : std::string(text);
    };
    auto place = [this](float x) {
        if (btn1) btn1->localPosition.x = x;
    };
    // With the buff running the claim is doubled anyway, so the advertisement is not offered.
    // Without it, the advertisement appears only for results with no experience, and btn1 then
    // moves aside to make room.
    if (GameModel::Instance().GetBuffTime() != 0) {
        Show(btn2, false);
        if (result_exp <= 0) {
            place(kBtnCentreX);
            if (btnTxt1) btnTxt1->text = label("双倍领取");
            return;
        }
    } else {
        Show(btn2, result_exp == 0);
    }
    place(result_exp <= 0 ? kBtnSideX : kBtnCentreX);
    if (btnTxt1) btnTxt1->text = label(result_exp <= 0 ? "领取奖励" : "确定");
}

void ResultView::StopTimer() {
    if (!timer) return;
    GameManager::Instance().RemoveTimer(timer);
    timer.reset();
}

void ResultView::btn1Handler() {
    StopTimer();
    getAward();
}

// The video doubles this result and extends the buff by 3 hours. If the screen claimed while it
// played (the countdown ran out), the reward still comes: the buff and the missing share.
void ResultView::btn2Handler() {
    GameManager::Instance().PlayAwardAds(
        [view = handle<ResultView>(), paid = paid_, coins = result_coin, items = result_goods] {
            ResultView* v = view.get();
            if (v && v->IsOpen && v->paid_ == paid) {
                v->StopTimer();
                // The buff has to open before getAward, which reads the buff time to choose the
                // multiplier.
                GameModel::Instance().OpenBuff();
                v->UpdateBtn(0);
                v->getAward();
                return;
            }
            GameModel::Instance().OpenBuff();
            // Brings the total to two shares: after a single claim one more is paid, after a
            // doubled claim none, and both if nothing was claimed.
            Pay(coins, items, 2 - *paid);
        });
}

void ResultView::getAward() {
    // A claim that arrives after the panel has closed must not pay or change the scene again.
    if (!IsOpen) return;
    auto& model = GameModel::Instance();
    mult = model.GetBuffTime() >= 1 ? 2 : 1;
    Pay(result_coin, result_goods, mult);
    // Tells an advertisement still playing how much of this result has been paid.
    if (paid_) *paid_ = mult;
    if (sweep && result_exp > 0) model.Add_Exp(result_exp);
    auto& manager = GameManager::Instance();
    if (autoNext && toggle && toggle->isOn) {
        RefreshHud();
        model.AddActivityUseTimes(actId, 1);  // the next attempt is spent now
        manager.EnterScene(model.GetSceneIdByActId(actId));
    } else {
        manager.EnterScene(SceneType::HangUp);
    }
    CloseHandler();
}
