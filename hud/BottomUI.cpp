/*
 * Shows short-lived messages over the game and recycles the nodes that carry them. A damage text
 * or tip takes a copy from the pool of its kind, or has one made from the template, then gets its
 * text and a tween; the tween's end hides the copy and puts it back. Awake has to run first, since
 * it binds the templates, moves the feedback node to its own layer and publishes the overlay for
 * Instance(). The fight-power notice is not pooled: its one node is restarted. The worn title is
 * polled from the model every frame.
 */
#include "hud/BottomUI.h"

#include <algorithm>

#include "core/Accessibility.h"
#include "core/AlertView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Projection.h"
#include "engine/Shape.h"
#include "engine/Widgets.h"
#include "growth/RoleTitleItem.h"
#include "hud/HudStatics.h"
#include "model/GameModel.h"
#include "model/ProVo.h"

BottomUI* BottomUI::Instance() {
    if (!Game::HasCurrent()) return nullptr;
    return Game::Current().Get<HudStatics>().bottomUI.get();
}

std::string& BottomUI::delaySystemTips() {
    return Game::Current().Get<HudStatics>().delaySystemTips;
}

void BottomUI::Awake() {
    BaseView::Awake();
    titleImage = BindNode("titleImage");
    hpTxt1 = BindNode("hpTxt1");
    hpTxt2 = BindNode("hpTxt2");
    tipsItem = BindNode("tipsItem");
    tipsItem2 = BindNode("tipsItem2");
    fightTxt = Bind<engine::Text>("fightTxt");
    fightNotice = BindNode("fightNotice");
    Game::Current().Get<HudStatics>().bottomUI = handle<BottomUI>();
    // The four templates exist only to be copied and the notice waits for ShowFight, so none of
    // them may show at the start.
    for (engine::Node* n : {hpTxt1, hpTxt2, tipsItem, tipsItem2, fightNotice})
        if (n) n->SetActive(false);
    OutlineFightText();
    MakeFeedbackLayer();
    if (engine::Camera* cam = engine::FindMainCamera(engine())) mainCamera_ = cam->node().handle();
    UpdateTitle(GameModel::Instance().titleId);
}

void BottomUI::OnDestroy() {
    auto& statics = Game::Current().Get<HudStatics>();
    // Cleared only while it still names this overlay; otherwise a newer one that has registered
    // itself would be lost.
    if (statics.bottomUI.get() == this) statics.bottomUI.reset();
    // The layer hangs from the UI root and not from this node, so it does not go away with the
    // overlay and is destroyed here.
    if (engine::Node* layer = feedbackLayer_.get()) engine().Destroy(layer);
}

void BottomUI::MakeFeedbackLayer() {
    engine::Node* feedback = node().Find("feedback");
    if (!feedback) return;
    engine::Node& layer = engine().CreateNode("BottomUIFeedback", &engine().uiRoot());
    layer.size = {engine::Engine::kScreenWidth, engine::Engine::kScreenHeight};
    layer.AddComponent<engine::Canvas>().sortingOrder = kFeedbackOrder;
    feedback->SetParent(layer);
    feedbackLayer_ = layer.handle();
}

// Dark copies of the notice one step around it, drawn first: the yellow reads over grass, sky
// and panels alike.
void BottomUI::OutlineFightText() {
    if (!fightTxt || !fightNotice) return;
    engine::Node& main = fightTxt->node();
    constexpr float d = 3;
    // Eight offsets, one for each side and corner, so the outline closes all round the text.
    const engine::Vec2 steps[] = {{-d, -d}, {0, -d}, {d, -d}, {-d, 0},
                                  {d, 0},   {-d, d}, {0, d},  {d, d}};
    for (const engine::Vec2 step : steps) {
        engine::Node& copy = *fightNotice->CreateChild("outline");
        copy.localPosition = main.localPosition + engine::Vec3{step.x, step.y, 0};
        copy.size = main.size;
        auto& t = copy.AddComponent<engine::Text>();
        t.fontSize = fightTxt->fontSize;
        t.align = fightTxt->align;
        t.color = {30, 18, 6, 255};
    }
    main.SetParent(*fightNotice);  // last, so drawn over its outline
}

void BottomUI::Update(float) {
    UpdateTitle(GameModel::Instance().titleId);
}

void BottomUI::UpdateTitle(int id) {
    // titleId starts at -1, so the first call passes even with id 0 and hides the picture. After
    // that the call from each frame ends here until the title changes.
    if (id == titleId) return;
    titleId = id;
    if (!titleImage) return;
    titleImage->SetActive(id != 0);
    if (id == 0) return;
    if (auto* im = titleImage->GetComponent<engine::Image>())
        im->sprite = RoleTitleItem::GetSprite(id);
}

// Gives a free copy, oldest first, or a new one beside the template. Handles whose node is gone
// are dropped on the way: from [dead, A, B] it returns A and leaves [B]. A copy in use is not in
// the pool until its tween ends, so callers must start one that returns it. Null when the template
// is missing or has no parent.
engine::Node* BottomUI::Take(Pool& pool, engine::Node* tmpl) {
    while (!pool.empty()) {
        engine::Node* n = pool.front().get();
        pool.erase(pool.begin());
        if (n) return n;
    }
    if (!tmpl || !tmpl->parent()) return nullptr;
    return engine().resources().InstantiateLayoutNode("BottomUI", tmpl->name(), *tmpl->parent());
}

engine::Vec3 BottomUI::WorldToLocal(engine::Vec3 world, const engine::Node& space) const {
    engine::Node* camNode = mainCamera_.get();
    auto* cam = camNode ? camNode->GetComponent<engine::Camera>() : nullptr;
    // With no camera the text falls back to the origin of its parent.
    if (!cam) return {};
    const engine::Vec3 screen = engine::WorldToScreenPoint(
        *cam, world, {engine::Engine::kScreenWidth, engine::Engine::kScreenHeight});
    // The UI camera draws panels one screen pixel to one UI pixel from the top-left corner.
    const engine::Rect r = space.ScreenRect();
    // Taking off the corner of the space makes the point local: screen (500, 300) in a space whose
    // corner is at (375, 200) gives (125, 100).
    return {screen.x - r.x, screen.y - r.y, 0};
}

// When frames are drawn, go must have a parent, as its position is worked out in the parent's
// space. Depth is always 0.
engine::Vec3 BottomUI::StartOf(const engine::Node& go, engine::Vec3 pos) const {
    // Where the text shows matters only to a drawn frame; headless it flies from the centre.
    const engine::Vec3 local =
        engine().drawsFrames() ? WorldToLocal(pos, *go.parent()) : engine::Vec3{};
    return {local.x, local.y, 0};
}

// Moves the text up 100 pixels in half a second, then frees it. The callback holds a handle and
// not the node, so a node destroyed in flight is noticed and skipped.
void BottomUI::FlyItem(engine::Node& go, engine::Vec3 pos, Pool& pool) {
    go.localPosition = StartOf(go, pos);
    go.SetActive(true);
    engine::Handle<engine::Node> h = go.handle();
    auto& tweens = engine().tweens();
    tweens.MoveLocal(go, go.localPosition + engine::Vec3{0, -100, 0}, 0.5f, [h, &pool, &tweens] {
        engine::Node* n = h.get();
        if (!n) return;
        // No tween may still drive a node that returns to the pool, or it would drag the next text
        // shown with it.
        tweens.Cancel(n);
        n->SetActive(false);
        pool.push_back(h);
    });
}

// Shown where it starts for the time a flying one takes, then gone; shown again, it starts
// its time over.
void BottomUI::HoldItem(engine::Node& go, engine::Vec3 pos, Pool& pool,
                        engine::Handle<engine::Node>& still) {
    auto& tweens = engine().tweens();
    // The copy may still be timing its previous number; without this the old end would hide the
    // new number early.
    tweens.Cancel(&go);
    go.localPosition = StartOf(go, pos);
    go.SetActive(true);
    still = go.handle();
    engine::Handle<engine::Node> h = go.handle();
    // This tween changes nothing on the node and serves only as a half-second timer that Cancel
    // can stop.
    tweens.Value(&go, 0, 1, 0.5f, {}, [h, &pool, &still] {
        engine::Node* n = h.get();
        if (!n) return;
        n->SetActive(false);
        pool.push_back(h);
        // Forgets the copy only if it is still the remembered one, so that the next number takes a
        // copy from the pool.
        if (still == h) still = {};
    });
}

namespace {
void SetFirstText(engine::Node& n, const std::string& text) {
    if (auto* t = n.GetComponentInChildren<engine::Text>()) t->text = text;
}

// Lines a tip takes: its own breaks, and where a line is wider than the box (an address). The
// overlay cannot measure text, so widths are estimated: a CJK character a full em, anything
// narrower 0.6 em, which errs wide for Latin text.
int TipLines(const std::string& msg, float fontSize, float width) {
    int lines = 1;
    float line = 0;
    for (std::size_t i = 0; i < msg.size(); ++i) {
        const auto c = static_cast<unsigned char>(msg[i]);
        if ((c & 0xC0) == 0x80) continue;  // inside a character
        if (c == '\n') {
            ++lines;
            line = 0;
            continue;
        }
        const float w = fontSize * (c < 0x80 ? 0.6f : 1.0f);
        if (line + w > width) {
            ++lines;
            line = 0;
        }
        line += w;
    }
    return lines;
}

// A tip of several lines gets a taller box, so its text keeps its margins; gives the lines.
int FitTipLines(engine::Node& go, const std::string& msg) {
    engine::Node* txt = go.Find("txt");
    const auto* text = txt ? txt->GetComponent<engine::Text>() : nullptr;
    if (!text) return 1;
    const int lines = TipLines(msg, static_cast<float>(text->fontSize), txt->size.x);
    const float h = BottomUI::kTipHeight + BottomUI::kTipLineHeight * static_cast<float>(lines - 1);
    auto centre = [](engine::Node& n, float height) {
        n.size.y = height;
        n.localPosition.y = -height / 2;
    };
    if (engine::Node* bg = go.Find("bg")) centre(*bg, h);
    centre(*txt, h - 8);  // the text a few pixels inside its box
    return lines;
}

}  // namespace

void BottomUI::ShowHpTxt(engine::Node* tmpl, Pool& pool, engine::Handle<engine::Node>& still,
                         engine::Vec3 pos, const std::string& text) {
    const bool reduced = Accessibility::Instance().reducedMotion;
    // With reduced motion a number still on show is overwritten in place; the pool is asked only
    // when none is showing.
    engine::Node* shown = reduced ? still.get() : nullptr;
    engine::Node* go = shown && shown->activeSelf() ? shown : Take(pool, tmpl);
    if (!go) return;
    SetFirstText(*go, text);
    if (reduced)
        HoldItem(*go, pos, pool, still);
    else
        FlyItem(*go, pos, pool);
}

void BottomUI::ShowHpTxt1(engine::Vec3 pos, const std::string& hp) {
    ShowHpTxt(hpTxt1, pool_hpTxt1, stillHpTxt1_, pos, hp);
}

void BottomUI::ShowHpTxt2(engine::Vec3 pos, const std::string& hp) {
    ShowHpTxt(hpTxt2, pool_hpTxt2, stillHpTxt2_, pos, hp);
}

// Lifts a tip from the origin by the given pixels, then hides and pools it. With system set, its
// end also brings up the waiting system tip.
void BottomUI::Rise(engine::Node& go, float by, float seconds, Pool& pool, bool system) {
    go.localPosition = {0, 0, 0};
    go.SetActive(true);
    engine::Handle<engine::Node> h = go.handle();
    engine::Handle<BottomUI> self = handle<BottomUI>();
    auto& tweens = engine().tweens();
    tweens.MoveLocal(go, engine::Vec3{0, -by, 0}, seconds, [h, self, &pool, &tweens, system] {
        engine::Node* n = h.get();
        BottomUI* ui = self.get();
        // The pool is a member of the overlay, so it is touched only while the overlay still
        // exists.
        if (!n || !ui) return;
        tweens.Cancel(n);
        n->SetActive(false);
        // Back in the pool before the waiting tip is shown, so that tip can use this same node.
        pool.push_back(h);
        if (!system) return;
        std::string& waiting = delaySystemTips();
        if (waiting.empty()) return;
        // Copied and cleared before showing: waiting is a reference to the shared string, and text
        // left in it would be shown again when the next tip ends.
        const std::string next = waiting;
        waiting.clear();
        ui->ShowSystemTips(next);
    });
}

void BottomUI::ShowTips(const std::string& msg) {
    engine::Node* go = Take(pool_tipsItem, tipsItem);
    if (!go) return;
    SetFirstText(*go, msg);
    // A longer tip (a web page's address) stays up longer, so it can be read.
    const int lines = FitTipLines(*go, msg);
    Rise(*go, 150, TipSeconds(lines), pool_tipsItem, false);
}

// Only the end of a system tip looks for a delayed one, so a delayed text waits until some system
// tip has run its course. There is one slot, and a later text replaces an earlier one.
void BottomUI::ShowSystemTips(const std::string& msg) {
    engine::Node* go = Take(pool_tipsItem2, tipsItem2);
    if (!go) return;
    SetFirstText(*go, msg);
    Rise(*go, 50, 1.0f, pool_tipsItem2, true);
}

// If the dialog does not open, okFunc is dropped without being called.
void BottomUI::ShowAlert(const std::string& str, Callback okFunc, bool hideCloseBtn) {
    if (auto* alert = GameManager::Instance().OpenView<AlertView>("AlertView"))
        alert->ShowTxt(str, std::move(okFunc), hideCloseBtn);
}

void BottomUI::ShowFight(float fight) {
    if (!fightTxt || !fightNotice) return;
    engine::Node& n = *fightNotice;
    auto& tweens = engine().tweens();
    // A notice already on its way is stopped, so its end cannot hide the new one.
    tweens.Cancel(&n);
    n.SetActive(true);
    // Zero counts as no gain: it is shown red and without the plus sign.
    const bool up = fight > 0;
    fightTxt->color = up ? engine::Color{255, 255, 0, 255} : engine::Color{255, 0, 0, 255};
    fightTxt->text = (up ? "战斗力：+" : "战斗力：") + ProVo::ShowValue(fight);
    // The outline copies take the same text but keep their dark colour.
    for (const auto& c : n.children())
        if (auto* t = c->GetComponent<engine::Text>(); t && t != fightTxt) t->text = fightTxt->text;
    n.localPosition = {0, kFightStartY, 0};
    engine::Handle<engine::Node> h = n.handle();
    // Rises from y = -116 to -206, then a second tween to the place it already has keeps it
    // readable for 0.3 seconds before it is hidden.
    tweens.MoveLocal(n, {0, kFightStartY - kFightRise, 0}, 0.5f, [h, &tweens] {
        engine::Node* t = h.get();
        if (!t) return;
        tweens.MoveLocal(*t, t->localPosition, 0.3f, [h] {
            if (engine::Node* u = h.get()) u->SetActive(false);
        });
    });
}
