#include "app/Autoplay.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "activities/BuffView.h"
#include "activities/DicePanel.h"
#include "activities/LotteryView.h"
#include "app/AutoplayPolicy.h"
#include "battle/FightModel.h"
#include "battle/SceneModel.h"
#include "core/BaseView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/PanelOpeners.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "growth/BagView.h"
#include "growth/EquipView.h"
#include "growth/PetView.h"
#include "growth/RoleTitleItem.h"
#include "growth/RoleView.h"
#include "model/GameModel.h"

namespace {

using Visit = Autoplay::Visit;

// How long a visit waits after starting a rewarded video: the video plays, then pays.
constexpr double kVideoWaitSeconds = 20;
// A roll of the dice plays for two seconds; the panel stays open till it ends.
constexpr double kRollWaitSeconds = 3;

enum class Kind {
    Plain,
    Raise,
    Wash,
    Apply,
    Compose,
    Video,
    Type,
    Draw,
    Roll,
    Enter,
    Claim,
    Result,
    ResultVideo,
    Redeem
};

struct Press {
    engine::Node* node = nullptr;
    Kind kind = Kind::Plain;
    std::string text;  // for Type: what goes into the field
};

bool Shown(const engine::Node* n) {
    return n && n->IsAlive() && n->activeInHierarchy();
}

// The node itself when it is a button, else its first shown descendant that is.
engine::Node* ButtonIn(engine::Node* n) {
    if (!Shown(n)) return nullptr;
    if (n->GetComponent<engine::Button>()) return n;
    for (const auto& c : n->children())
        if (engine::Node* b = ButtonIn(c.get())) return b;
    return nullptr;
}

engine::Node* Widget(BaseView& view, const std::string& name) {
    engine::Node* n = view.node().FindDeep(name);
    return Shown(n) ? n : nullptr;
}

Press Plain(engine::Node* n, Kind kind = Kind::Plain) {
    return {ButtonIn(n), kind, {}};
}

bool HudPoint(Game& game, const char* name) {
    BaseView* hud = game.manager().FindView("MainUI");
    return hud && Shown(hud->node().FindDeep(name));
}

// Equipment --------------------------------------------------------------------------------

int TabLevel(int tab, const GoodsInfo& e) {
    if (tab == 1) return e.step;
    if (tab == 2) return e.color;
    return e.strength;
}

// Taps towards tab and slot first; the action button once both are chosen.
Press EquipGoto(EquipView& view, int tab, int slot, const char* button, Kind kind) {
    if (view.tabIndex() != tab) return Plain(Widget(view, "tabBtn" + std::to_string(tab + 1)));
    if (view.selectIndex() != slot) return Plain(Widget(view, "slot" + std::to_string(slot + 1)));
    return Plain(Widget(view, button), kind);
}

Press EquipNext(Game& game, BaseView& base, Visit& visit) {
    auto* view = dynamic_cast<EquipView*>(&base);
    if (!view) return {};
    const auto& model = GameModel::Instance();
    std::vector<autoplay::Piece> tabs[3];
    for (const auto& e : model.equipList)
        for (int tab = 0; tab < 3; ++tab)
            tabs[tab].push_back({TabLevel(tab, *e), model.GeEquipRedPoint(tab, *e)});
    if (const auto r = autoplay::NextRaise(tabs); r.tab >= 0)
        return EquipGoto(*view, r.tab, r.slot, "btn", Kind::Raise);
    if (view->tabIndex() == 3 && Widget(*view, "upTips"))
        return Plain(Widget(*view, "replaceBtn"), Kind::Apply);
    if (visit.washes >= autoplay::kWashesPerVisit ||
        !autoplay::ShouldWash(model.coin, GameModel::washCoin))
        return {};
    std::vector<float> applied;
    const auto& fight = FightModel::Instance();
    for (const auto& e : model.equipList)
        applied.push_back(e->washProList ? fight.GetProFight(*e->washProList) : 0.0f);
    return EquipGoto(*view, 3, autoplay::PieceToWash(applied), "washBtn", Kind::Wash);
}

// The HUD's red point also lights for a wash the reserve does not allow: only raises count.
bool EquipDue(Game&) {
    const auto& model = GameModel::Instance();
    for (int tab = 0; tab < 3; ++tab)
        if (model.GetEquipTabRedPoint(tab)) return true;
    return autoplay::ShouldWash(model.coin, GameModel::washCoin);
}

// Bag --------------------------------------------------------------------------------------

// A shown item cell whose red point is lit, under the bag's list.
engine::Node* RedCell(engine::Node& n) {
    if (!Shown(&n)) return nullptr;
    if (n.name() == "GoodsItem" && Shown(n.Find("redPoint"))) return &n;
    for (const auto& c : n.children())
        if (engine::Node* hit = RedCell(*c)) return hit;
    return nullptr;
}

Press BagNext(Game&, BaseView& view, Visit&) {
    if (Widget(view, "compRedPoint")) return Plain(Widget(view, "comBtn2"), Kind::Compose);
    engine::Node* list = Widget(view, "list");
    return list ? Plain(RedCell(*list)) : Press{};
}

// Buff -------------------------------------------------------------------------------------

Press BuffNext(Game&, BaseView& view, Visit&) {
    if (!autoplay::ShouldBuyBuff(GameModel::Instance().GetBuffTime())) return {};
    return Plain(Widget(view, "openBtn"), Kind::Video);
}

// Titles and pet -----------------------------------------------------------------------------

// The unlocked title worth most, or 0 with none.
int BestTitle() {
    const auto& model = GameModel::Instance();
    const auto& fight = FightModel::Instance();
    int best = 0;
    float bestFight = -1;
    for (int id : RoleTitleItem::titleList) {
        if (!model.Get_TitleIdIsOpen(id)) continue;
        const float f = fight.GetProFight(RoleTitleItem::GetProList(id));
        if (f > bestFight) best = id, bestFight = f;
    }
    return best;
}

Press RoleNext(Game&, BaseView& base, Visit&) {
    auto* view = dynamic_cast<RoleView*>(&base);
    const int best = BestTitle();
    if (!view || best == 0 || best == GameModel::Instance().titleId) return {};
    if (view->tabIndex != 1) return Plain(Widget(*view, "tab2Btn"));
    for (RoleTitleItem* row : view->titleList())
        if (row && row->titleId == best) return Plain(row->node().FindDeep("dressBtn"));
    return {};
}

bool RoleDue(Game&) {
    const int best = BestTitle();
    return best != 0 && best != GameModel::Instance().titleId;
}

Press PetNext(Game&, BaseView& view, Visit&) {
    const auto& model = GameModel::Instance();
    if (view.viewName() == "PetEggView")
        return model.lev >= PetView::open_lev ? Plain(Widget(view, "openBtn")) : Press{};
    if (Widget(view, "redPoint")) return Plain(Widget(view, "upBtn"));  // feed the essence
    if (Widget(view, "interactBtn")) return Plain(Widget(view, "interactBtn"));
    if (model.pet_followId <= 0) return Plain(Widget(view, "followBtn"));
    return {};
}

bool PetDue(Game& game) {
    const auto& model = GameModel::Instance();
    return HudPoint(game, "iconRedPoint6") ||
           (model.pet_lev == 0 && model.lev >= PetView::open_lev);
}

struct PanelPlan {
    const char* panel;
    const char* alsoPanel;  // what the same HUD button opens instead in another state, or null
    const char* hudButton;
    bool (*due)(Game&);
    // The next press on the open panel (or one of its own opened over it); none: done.
    Press (*next)(Game&, BaseView&, Visit&);
    double lookEvery = autoplay::kLookEverySeconds;  // opened at least this often, due or not
    const char* subPanels[2] = {nullptr, nullptr};   // its own panels opened over it
};

// Lottery and dice ---------------------------------------------------------------------------

Press LotteryGoto(LotteryView& view, int tab, const char* button, Kind kind) {
    if (view.tabIndex != tab) return Plain(Widget(view, "tab" + std::to_string(tab + 1) + "Btn"));
    return Plain(Widget(view, button), kind);
}

bool DiamondDraw() {
    return autoplay::ShouldDraw(GameModel::Instance().money, GameModel::lotteryMoney,
                                autoplay::kDiamondReserve);
}

bool CoinDraw() {
    return autoplay::ShouldDraw(GameModel::Instance().coin, GameModel::lotteryCoin,
                                autoplay::kCoinReserve);
}

Press LotteryNext(Game&, BaseView& base, Visit& visit) {
    auto* view = dynamic_cast<LotteryView*>(&base);
    if (!view) return {};
    if (visit.draws < autoplay::kDrawsPerVisit) {
        if (DiamondDraw()) return LotteryGoto(*view, 0, "money1Btn", Kind::Draw);
        if (CoinDraw()) return LotteryGoto(*view, 1, "moneycoin1Btn", Kind::Draw);
    }
    // The dice: the day's free rolls only, stake 0 then stake 1.
    if (!DicePanel::GetRedPoint()) return {};
    if (view->tabIndex != 2) return Plain(Widget(*view, "tab3Btn"));
    engine::Node* panel = Widget(*view, "panel3");
    auto* dice = panel ? panel->GetComponent<DicePanel>() : nullptr;
    if (!dice || dice->IsRolling()) return {};
    for (int stake = 0; stake < 2; ++stake) {
        if (!Widget(*view, "free" + std::to_string(stake))) continue;
        if (dice->moneyIndex != stake) return Plain(Widget(*view, "money" + std::to_string(stake)));
        return Plain(Widget(*view, "startBtn"), Kind::Roll);
    }
    return {};
}

bool LotteryDue(Game& game) {
    return HudPoint(game, "lotteryPoint") || DiamondDraw() || CoinDraw();
}

// Dungeons and targets -----------------------------------------------------------------------

bool Idle() {
    return SceneModel::Instance().sceneId == SceneType::HangUp;
}

// A shown widget of row `row` ("item0".."item6") of a list panel.
engine::Node* RowWidget(BaseView& view, int row, const char* name) {
    engine::Node* item = Widget(view, "item" + std::to_string(row));
    engine::Node* n = item ? item->FindDeep(name) : nullptr;
    return Shown(n) ? n : nullptr;
}

constexpr int kActivityRows = 7;
constexpr int kTargetRows = 6;

// Diamonds when the cooldown is over; then the first open dungeon with attempts left (entering
// closes the panel); then attempts bought with a video where a dungeon has none left.
Press ActivityNext(Game&, BaseView& view, Visit&) {
    if (RowWidget(view, 0, "redPoint"))
        if (engine::Node* claim = RowWidget(view, 0, "moneyBtn")) return Plain(claim, Kind::Video);
    if (Idle())
        for (int row = 1; row < kActivityRows; ++row)
            if (engine::Node* go = RowWidget(view, row, "goBtn")) return Plain(go, Kind::Enter);
    for (int row = 1; row < kActivityRows; ++row)
        if (engine::Node* buy = RowWidget(view, row, "timesBtn")) return Plain(buy, Kind::Video);
    return {};
}

bool ActivityDue(Game& game) {
    return HudPoint(game, "iconRedPoint4");
}

bool ChallengeNow() {
    const auto& fight = FightModel::Instance();
    return Idle() && autoplay::ShouldChallenge(fight.fight, fight.GetLayerFight(1));
}

// Every rung met is claimed; the chapter challenge is entered once fight power reaches the
// recommendation (entering closes the panel).
Press TargetNext(Game&, BaseView& view, Visit&) {
    for (int row = 0; row < kTargetRows; ++row)
        if (engine::Node* claim = RowWidget(view, row, "awardBtn"))
            return Plain(claim, Kind::Claim);
    if (ChallengeNow())
        if (engine::Node* go = RowWidget(view, 0, "goBtn")) return Plain(go, Kind::Enter);
    return {};
}

bool TargetDue(Game&) {
    return ChallengeNow();
}

// Settings and the gift code -----------------------------------------------------------------

const std::string& PromoCode() {
    return Game::Current().config().gift.promoCode;
}

// The promotional code, once: the gift panel from settings, the code typed, redeemed, closed.
Press SettingNext(Game&, BaseView& view, Visit& visit) {
    if (PromoCode().empty() || visit.counts->giftCodes > 0) return {};
    if (view.viewName() == "SettingView") return Plain(Widget(view, "giftBtn"));
    if (view.viewName() != "GiftView") return {};
    if (!visit.typed) {
        visit.typed = true;
        engine::Node* field = Widget(view, "input");
        return field ? Press{field, Kind::Type, PromoCode()} : Press{};
    }
    return Plain(Widget(view, "okBtn"), Kind::Redeem);
}

bool SettingDue(Game&) {
    return false;  // the six-hourly look brings the code's one visit
}

bool BagDue(Game& game) {
    return HudPoint(game, "iconRedPoint2");
}

bool BuffDue(Game&) {
    return autoplay::ShouldBuyBuff(GameModel::Instance().GetBuffTime());
}

constexpr double kLook = autoplay::kLookEverySeconds;

// In the order of a pass.
const std::array<PanelPlan, 9> kPlans{{
    {"RoleView", nullptr, "btn1", RoleDue, RoleNext, kLook, {}},
    {"PetView", "PetEggView", "btn6", PetDue, PetNext, kLook, {}},
    {"EquipView", nullptr, "btn3", EquipDue, EquipNext, kLook, {}},
    {"BagView", nullptr, "btn2", BagDue, BagNext, kLook, {}},
    {"BuffView", nullptr, "buffBtn", BuffDue, BuffNext, kLook, {}},
    {"LotteryView", nullptr, "lotteryBtn", LotteryDue, LotteryNext, kLook, {}},
    {"SettingView", nullptr, "settingBtn", SettingDue, SettingNext, kLook, {"GiftView", nullptr}},
    // Last: entering a dungeon or the challenge closes the panel and changes the scene.
    {"TargetView", nullptr, "btn5", TargetDue, TargetNext, autoplay::kTargetLookSeconds, {}},
    {"ActivityView", nullptr, "btn4", ActivityDue, ActivityNext, kLook, {}},
}};

bool IsPlanPanel(const PanelPlan& plan, const std::string& name) {
    if (name == plan.panel || (plan.alsoPanel && name == plan.alsoPanel)) return true;
    for (const char* sub : plan.subPanels)
        if (sub && name == sub) return true;
    return false;
}

bool IsHud(const std::string& name) {
    return name == "MainUI" || name == "BottomUI";
}

// The top-most open panel that is not the HUD, or null.
BaseView* TopPanel(Game& game) {
    auto panels = game.engine().PanelsInDrawOrder();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        auto* view = (*it)->GetComponent<BaseView>();
        if (view && view->IsOpen && !IsHud(view->viewName())) return view;
    }
    return nullptr;
}

bool InPlay(Game& game) {
    auto& gm = game.manager();
    return gm.FindView("MainUI") && !gm.FindView("CreateView") && !gm.FindView("StoryView");
}

bool VideoOnScreen(Game& game) {
    engine::Node* video = game.engine().uiRoot().Find("AdVideoPanel");
    return video && video->IsAlive();
}

// The button that takes a panel away: its close button, else any that runs the close action,
// else the dialog's confirm (a message) or its cancel (a question).
engine::Node* CloseButton(BaseView& view) {
    if (view.viewName() == "AlertView") {
        if (engine::Node* question = Widget(view, "panel"))
            return ButtonIn(question->Find("closeBtn"));
        return ButtonIn(Widget(view, "okBtn"));
    }
    if (engine::Node* close = ButtonIn(Widget(view, "closeBtn"))) return close;
    std::vector<engine::Node*> stack{&view.node()};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (!Shown(n)) continue;
        if (auto* b = n->GetComponent<engine::Button>(); b && b->onClick == "CloseHandler")
            return n;
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
            stack.push_back(it->get());
    }
    return ButtonIn(Widget(view, "okBtn"));
}

// How a panel that came up over the one visited is answered: a result is claimed with the
// video double when offered; a question is answered no; the rest are closed.
Press CoverAnswer(BaseView& view) {
    if (view.viewName() == "ResultView") {
        if (engine::Node* twice = Widget(view, "btn2")) return Plain(twice, Kind::ResultVideo);
        return Plain(Widget(view, "btn1"), Kind::Result);
    }
    return {CloseButton(view), Kind::Plain, {}};
}

}  // namespace

std::vector<std::string> Autoplay::PanelNames() {
    std::vector<std::string> names;
    for (const PanelPlan& plan : kPlans) names.emplace_back(plan.panel);
    return names;
}

bool Autoplay::Tap(Game& game, engine::Node& node) {
    auto& engine = game.engine();
    const engine::Rect r = node.ScreenRect();
    const engine::Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    const engine::Node* hit = engine.HitTest(centre);
    while (hit && hit != &node) hit = hit->parent();
    if (!hit) {
        ++counts_.missedTaps;
        return false;
    }
    engine.PointerDown(centre);
    engine.PointerUp(centre);
    return true;
}

// Counts what a press did; a video holds every press until it has played and paid.
void Autoplay::Count(Game& game, const std::string& panel, int kind) {
    ++counts_.presses[panel];
    switch (static_cast<Kind>(kind)) {
        case Kind::Raise:
            ++counts_.raises;
            break;
        case Kind::Wash:
            ++counts_.washes, ++visit_.washes;
            break;
        case Kind::Apply:
            ++counts_.rollsApplied;
            break;
        case Kind::Compose:
            ++counts_.compositions;
            break;
        case Kind::Video:
            ++counts_.videos;
            busyUntil_ = game.engine().clock().realtimeExact() + kVideoWaitSeconds;
            break;
        case Kind::Draw:
            ++counts_.draws, ++visit_.draws;
            break;
        case Kind::Roll:
            ++counts_.rolls;
            busyUntil_ = game.engine().clock().realtimeExact() + kRollWaitSeconds;
            break;
        case Kind::Enter:
            ++counts_.entries;
            break;
        case Kind::ResultVideo:
            ++counts_.videos;
            busyUntil_ = game.engine().clock().realtimeExact() + kVideoWaitSeconds;
            [[fallthrough]];
        case Kind::Result:  // a result screen answered: one dungeon run (or sweep) done
            ++counts_.dungeonRuns;
            break;
        case Kind::Claim:
            ++counts_.claims;
            break;
        case Kind::Redeem:
            ++counts_.giftCodes;
            break;
        case Kind::Plain:
        case Kind::Type:
            break;
    }
}

void Autoplay::Step(Game& game) {
    if (skipFrame_) {
        skipFrame_ = false;
        return;
    }
    const double now = game.engine().clock().realtimeExact();
    if (now < busyUntil_ || VideoOnScreen(game)) return;
    if (plan_ < 0) {
        // Between passes only a result screen is answered, as it comes.
        if (++idleFrames_ % 30 == 0 && game.manager().FindView("ResultView")) DismissCover(game);
        if (now < nextPass_ || !InPlay(game)) return;
        StartPass(game);
    }
    if (DismissCover(game)) return;
    StepVisit(game);
}

void Autoplay::StartPass(Game& game) {
    ++counts_.passes;
    nextPass_ = game.engine().clock().realtimeExact() + autoplay::kPassSeconds;
    plan_ = -1;
    NextVisit();
}

void Autoplay::NextVisit() {
    ++plan_;
    stage_ = Stage::Open;
    tries_ = 0;
    coverTries_ = 0;
    visit_ = {};
    visit_.counts = &counts_;
}

void Autoplay::EndPass(Game& game) {
    plan_ = -1;
    for (const auto& [name, view] : game.manager().viewDic)
        if (view.get() && view->IsOpen && !IsHud(name)) ++counts_.panelsLeftOpen;
}

// A panel over the one being visited (a message, a tooltip, a result) is answered or taken
// away first; so is anything open when a pass begins.
bool Autoplay::DismissCover(Game& game) {
    BaseView* top = TopPanel(game);
    if (!top) return false;
    if (plan_ >= 0 && plan_ < static_cast<int>(kPlans.size()) &&
        IsPlanPanel(kPlans[plan_], top->viewName()))
        return false;
    const Press answer = CoverAnswer(*top);
    if (!answer.node || ++coverTries_ > 5) return false;
    const std::string name = top->viewName();
    if (Tap(game, *answer.node)) Count(game, name, static_cast<int>(answer.kind));
    skipFrame_ = true;
    return true;
}

void Autoplay::StepVisit(Game& game) {
    if (plan_ >= static_cast<int>(kPlans.size())) return EndPass(game);
    const PanelPlan& plan = kPlans[plan_];
    auto& gm = game.manager();
    BaseView* view = gm.FindView(plan.panel);
    if (!view && plan.alsoPanel) view = gm.FindView(plan.alsoPanel);
    skipFrame_ = true;
    const double now = game.engine().clock().realtimeExact();
    switch (stage_) {
        case Stage::Open: {
            if (view) {
                lastVisit_[plan.panel] = now;
                stage_ = Stage::Act;
                tries_ = 0;
                return;
            }
            BaseView* hud = gm.FindView("MainUI");
            engine::Node* button = hud ? ButtonIn(hud->node().FindDeep(plan.hudButton)) : nullptr;
            const auto last = lastVisit_.find(plan.panel);
            const bool looked = last != lastVisit_.end() && now - last->second < plan.lookEvery;
            const bool wanted =
                game.Get<PanelOpeners>().Has(plan.panel) && (plan.due(game) || !looked);
            if (!button || !wanted || tries_++ >= 3) return NextVisit();
            if (Tap(game, *button)) ++counts_.presses[plan.panel];
            return;
        }
        case Stage::Act: {
            if (!view) return NextVisit();
            // A panel of the plan's own opened over it (a sub-panel) is worked first.
            BaseView* top = TopPanel(game);
            BaseView& on = top && IsPlanPanel(plan, top->viewName()) ? *top : *view;
            Press p = visit_.presses < autoplay::kMaxPressesPerVisit ? plan.next(game, on, visit_)
                                                                     : Press{};
            if (!p.node && &on != view) p = {CloseButton(on), Kind::Plain, {}};
            // A video that did not pay (no network, no fill) is not asked for again this visit.
            const bool video = p.kind == Kind::Video || p.kind == Kind::ResultVideo;
            if (p.node && video) {
                auto& asked = visit_.videosAsked;
                if (std::find(asked.begin(), asked.end(), p.node) != asked.end())
                    p = {};
                else
                    asked.push_back(p.node);
            }
            if (!p.node) {
                stage_ = Stage::Close;
                return;
            }
            if (p.kind == Kind::Type) {
                Type(game, *p.node, p.text);
                ++counts_.presses[plan.panel];
                ++visit_.presses;
                return;
            }
            if (!Tap(game, *p.node)) {
                stage_ = Stage::Close;
                return;
            }
            ++visit_.presses;
            Count(game, plan.panel, static_cast<int>(p.kind));
            return;
        }
        case Stage::Close: {
            if (!view) return NextVisit();
            engine::Node* close = CloseButton(*view);
            if (!close || tries_++ >= 3) return NextVisit();
            if (Tap(game, *close)) ++counts_.presses[plan.panel];
            return;
        }
    }
}

// Typing as a player does: the field is tapped (focused), then the text goes in through the
// engine's text input.
void Autoplay::Type(Game& game, engine::Node& field, const std::string& text) {
    if (!Tap(game, field)) return;
    game.engine().TextInput(text);
}
