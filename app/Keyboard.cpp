/*
 * Turns key names from the engine into clicks on the panel on top or on the HUD. Install builds
 * the key-to-action table and hooks the engine's onKey; Press looks the key up, drops a stale
 * focus, then clicks the focus itself or hands over to Back, Confirm, MoveFocus or PressHud.
 * Buttons found by name with Shown, or gathered with Buttons, go through Reachable, which
 * hit-tests their centre. The focus, its ring and the quit question are kept between presses as
 * handles, since their nodes may be destroyed meanwhile.
 */
#include "app/Keyboard.h"

#include <algorithm>

#include "app/Replay.h"
#include "core/BaseView.h"
#include "core/Game.h"
#include "core/GameManager.h"
#include "core/Notices.h"
#include "engine/Engine.h"
#include "engine/Keys.h"

namespace {

// Panels no key presses anything on: the data reset and the debug panel.
bool KeyProof(const std::string& panel) {
    return panel == "DeleteView" || panel == "CheatView";
}

// Buttons no key presses wherever they are: the HUD's way into the debug panel.
bool KeyProofButton(const engine::Node& n) {
    return n.name() == "cheatBtn";
}

// One live, active node with a raycast image, a button or an input field is enough for the whole
// panel. A button that is not interactable counts too, so a panel with its buttons disabled still
// keeps the keys from the panels below.
bool TakesInput(const engine::Node& n) {
    if (!n.IsAlive() || !n.activeSelf()) return false;
    if (auto* im = n.GetComponent<engine::Image>(); im && im->raycastTarget) return true;
    if (n.GetComponent<engine::Button>() || n.GetComponent<engine::InputField>()) return true;
    return std::any_of(n.children().begin(), n.children().end(),
                       [](const auto& c) { return TakesInput(*c); });
}

// The top-most panel that takes input (the overlay of notices takes none).
engine::Node* TopPanel(engine::Engine& engine) {
    auto panels = engine.PanelsInDrawOrder();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (TakesInput(**it)) return *it;
    return nullptr;
}

std::string PanelName(engine::Node* panel) {
    if (!panel) return {};
    if (auto* v = panel->GetComponent<BaseView>(); v && !v->viewName().empty())
        return v->viewName();
    return panel->name();
}

// Searches depth-first, parent before children, and the first match wins. An inactive node hides
// its whole subtree.
engine::Node* Shown(engine::Node& n, const std::string& name) {
    if (!n.IsAlive() || !n.activeSelf()) return nullptr;
    if (n.name() == name) return &n;
    for (const auto& c : n.children())
        if (engine::Node* hit = Shown(*c, name)) return hit;
    return nullptr;
}

// A button a tap at its centre would press.
engine::Button* Reachable(engine::Engine& engine, engine::Node* n) {
    if (!n || !n->activeInHierarchy() || KeyProofButton(*n)) return nullptr;
    auto* b = n->GetComponent<engine::Button>();
    if (!b || !b->interactable) return nullptr;
    const engine::Rect r = n->ScreenRect();
    // The hit may be a label inside the button, so the climb through the parents looks for the
    // button itself. If something else covers the centre, the climb ends without meeting it.
    for (engine::Node* hit = engine.HitTest({r.x + r.w / 2, r.y + r.h / 2}); hit;
         hit = hit->parent())
        if (hit == n) return b;
    return nullptr;
}

void Buttons(engine::Node& n, std::vector<engine::Button*>& out) {
    if (!n.IsAlive() || !n.activeSelf()) return;
    if (auto* b = n.GetComponent<engine::Button>(); b && b->interactable && !KeyProofButton(n))
        out.push_back(b);
    for (const auto& c : n.children()) Buttons(*c, out);
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& Keyboard::DefaultBindings() {
    static const std::vector<std::pair<std::string, std::string>> kDefaults = {
        {"back", "Escape"}, {"confirm", "Return"}, {"focus", "Tab"}, {"press", "Space"},
        {"role", "1"},      {"bag", "2"},          {"equip", "3"},   {"activity", "4"},
        {"target", "5"},    {"pet", "6"},          {"buff", "B"},    {"lottery", "L"},
        {"settings", "S"},  {"guide", "G"},        {"more", "M"},
    };
    return kDefaults;
}

void Keyboard::Install(Game& game, const std::map<std::string, std::string>& bindings) {
    actionOfKey_.clear();
    for (const auto& [action, key] : DefaultBindings()) {
        const auto it = bindings.find(action);
        // A missing action and an unknown key name both end up empty here, and the default key is
        // used.
        const std::string named = it == bindings.end() ? "" : engine::KeyName(it->second);
        // If two actions share a key, the later one in DefaultBindings wins: with bag bound to 1,
        // role claims 1 first, bag then overwrites it, and role is left without a key.
        actionOfKey_[named.empty() ? key : named] = action;
    }
    // emplace leaves an existing entry alone, so a binding made above for the keypad key is kept.
    actionOfKey_.emplace("Keypad Enter", "confirm");
    // The handler holds this and game without owning them, so both must live as long as the engine
    // can call it.
    game.engine().onKey = [this, &game](const std::string& key) { Press(game, key); };
}

void Keyboard::SetFocus(engine::Button* b) {
    if (engine::Node* old = ring_.get()) old->engine().Destroy(old);
    ring_.reset();
    focus_ = b ? b->handle<engine::Button>() : engine::Handle<engine::Button>();
    if (!b) return;
    // The ring is a child of the button, so it goes with its panel.
    engine::Node& ring = b->node().engine().CreateNode("focusRing", &b->node());
    // Six units more on each side: a 100 by 40 button gets a 112 by 52 ring.
    ring.localPosition = {-6, -6, 0};
    ring.size = {b->node().size.x + 12, b->node().size.y + 12};
    auto& im = ring.AddComponent<engine::Image>();
    im.sprite = "Textures/focus_ring";
    ring_ = ring.handle();
}

void Keyboard::Press(Game& game, const std::string& key) {
    const auto it = actionOfKey_.find(key);
    if (it == actionOfKey_.end()) return;
    const std::string& action = it->second;
    engine::Engine& engine = game.engine();
    // A focus left on a panel that is no longer on top is dropped.
    if (engine::Button* f = focus_.get()) {
        engine::Node* top = TopPanel(engine);
        bool under = false;
        // Climbs from the focused button in search of the top panel. With no top panel nothing
        // matches, and the focus is dropped as well.
        for (engine::Node* n = &f->node(); n && !under; n = n->parent()) under = n == top;
        if (!under || !f->node().activeInHierarchy()) SetFocus(nullptr);
    }
    if (action == "back") return Back(game);
    if (action == "confirm") return Confirm(game);
    if (action == "focus") return MoveFocus(game);
    if (action == "press") {
        if (engine::Button* f = focus_.get()) f->Click();
        return;
    }
    static const std::map<std::string, const char*> kHud = {
        {"role", "btn1"},     {"bag", "btn2"},           {"equip", "btn3"},
        {"activity", "btn4"}, {"target", "btn5"},        {"pet", "btn6"},
        {"buff", "buffBtn"},  {"lottery", "lotteryBtn"}, {"settings", "settingBtn"},
        {"guide", "descBtn"}, {"more", "moreBtn"},
    };
    if (const auto hud = kHud.find(action); hud != kHud.end()) PressHud(game, hud->second);
}

void Keyboard::Back(Game& game) {
    engine::Engine& engine = game.engine();
    engine::Node* top = TopPanel(engine);
    if (!top) return;
    const std::string name = PanelName(top);
    if (KeyProof(name)) {
        // Leaving is never destructive: the close button still works.
        if (engine::Button* b = Reachable(engine, Shown(*top, "closeBtn"))) b->Click();
        return;
    }
    if (engine::Button* b = Reachable(engine, Shown(*top, "closeBtn"))) {
        SetFocus(nullptr);
        b->Click();
        return;
    }
    if (name != "MainUI") return;
    // The bare HUD: a question, answered with Return or Escape.
    Notices::Instance().ShowAlert("确定要退出游戏吗？",
                                  Callback([&engine] { engine.platform().Quit(); }), false);
    // Remembered by node, so Confirm can tell this alert from another one with the same view name.
    if (BaseView* ask = game.manager().FindView("AlertView")) quitQuestion_ = ask->node().handle();
}

void Keyboard::Confirm(Game& game) {
    engine::Engine& engine = game.engine();
    // A focused button comes first, even in a question: Press has already checked that it belongs
    // to the top panel.
    if (engine::Button* f = focus_.get()) {
        f->Click();
        return;
    }
    engine::Node* top = TopPanel(engine);
    if (!top || KeyProof(PanelName(top))) return;
    // A question's confirm may spend or lose something: only the quit question takes Return.
    const bool question = Shown(*top, "closeBtn") && PanelName(top) == "AlertView";
    // An alert without a close button is no question here and takes Return. Once the quit alert is
    // gone its handle gives null, which top cannot equal.
    if (question && top != quitQuestion_.get()) return;
    for (const char* name : {"okBtn", "okBtn2", "enterBtn"})
        if (engine::Button* b = Reachable(engine, Shown(*top, name))) {
            b->Click();
            return;
        }
}

void Keyboard::MoveFocus(Game& game) {
    engine::Engine& engine = game.engine();
    engine::Node* top = TopPanel(engine);
    if (!top || KeyProof(PanelName(top))) return SetFocus(nullptr);
    std::vector<engine::Button*> buttons;
    Buttons(*top, buttons);
    std::erase_if(buttons, [&](engine::Button* b) { return !Reachable(engine, &b->node()); });
    if (buttons.empty()) return SetFocus(nullptr);
    const auto at = std::find(buttons.begin(), buttons.end(), focus_.get());
    // With A, B and C, Tab goes from no focus to A, on to B and C, then back to A. If the focused
    // button has dropped out of the list, it also starts again at A.
    SetFocus(at == buttons.end() || at + 1 == buttons.end() ? buttons.front() : *(at + 1));
}

void Keyboard::PressHud(Game& game, const char* button) {
    BaseView* hud = game.manager().FindView("MainUI");
    if (!hud) return;
    // The search starts at the HUD, not at the top panel. A panel lying over the button makes
    // Reachable fail, and the key does nothing.
    if (engine::Button* b = Reachable(game.engine(), Shown(hud->node(), button))) {
        SetFocus(nullptr);
        b->Click();
    }
}
