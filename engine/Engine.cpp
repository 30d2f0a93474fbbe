/*
 * Runs the game frame by frame and routes the player's input to the interface. Frame walks the
 * component list for Start, Update and LateUpdate, then steps tweens, saves, destroys queued nodes
 * and draws. Destruction has two steps: objects are marked and told at once, but graveyard_ and
 * deadComponents_ hold them until the end of the frame, so pointers in use further up the call
 * stack stay valid. Pointer events find their target through HitTest, topmost panel first, and
 * handles remember the pressed button, the drag and the focused field between events.
 */
#include "engine/Engine.h"

#include <algorithm>

#include "engine/Widgets.h"
#include "engine/null/NullBackend.h"

namespace engine {

EngineServices EngineServices::Null() {
    EngineServices s;
    s.backend = std::make_unique<NullBackend>();
    s.prefs = std::make_unique<MemoryPrefs>();
    s.http = std::make_unique<OfflineHttp>();
    s.platform = std::make_unique<NullPlatform>();
    s.audio = std::make_unique<NullAudio>();
    s.deviceClock = std::make_unique<SystemDeviceClock>();
    return s;
}

Engine::Engine(EngineServices services)
    : services_(std::move(services)), random_(services_.seed), resources_(*this) {
    if (!services_.backend) services_.backend = std::make_unique<NullBackend>();
    if (!services_.prefs) services_.prefs = std::make_unique<MemoryPrefs>();
    if (!services_.http) services_.http = std::make_unique<OfflineHttp>();
    if (!services_.platform) services_.platform = std::make_unique<NullPlatform>();
    if (!services_.audio) services_.audio = std::make_unique<NullAudio>();
    if (!services_.deviceClock) services_.deviceClock = std::make_unique<SystemDeviceClock>();
    sceneRoot_ = std::make_shared<Node>(*this, "SceneRoot");
    uiRoot_ = std::make_shared<Node>(*this, "UIRoot");
    uiRoot_->size = {kScreenWidth, kScreenHeight};
    // Asked once: Frame relies on this answer for poses and tweens from then on.
    drawn_ = services_.backend->DrawsFrames();
}

Engine::~Engine() {
    // Game objects go first, while every service they may call in OnDestroy still exists.
    DestroyTree(*uiRoot_);
    DestroyTree(*sceneRoot_);
    // The list holds plain pointers, so it is emptied before the nodes that own the components go.
    components_.clear();
    graveyard_.clear();
    deadComponents_.clear();
    uiRoot_.reset();
    sceneRoot_.reset();
}

Node& Engine::CreateNode(std::string name, Node* parent) {
    Node& p = parent ? *parent : *sceneRoot_;
    return *p.CreateChild(std::move(name));
}

void Engine::DestroyTree(Node& node) {
    if (node.destroyed_) return;
    // Marked before any callback runs, so an OnDestroy that destroys this node again returns at
    // the check above.
    node.destroyed_ = true;
    for (auto& c : node.components_) {
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        c->OnDestroy();
    }
    // Children may be destroyed by an OnDestroy above; walk a copy.
    auto children = node.children_;
    for (auto& ch : children) DestroyTree(*ch);
    needsCompact_ = true;
}

void Engine::Destroy(Node* node) {
    // The two roots live as long as the engine and cannot be destroyed this way.
    if (!node || node->destroyed_ || node == sceneRoot_.get() || node == uiRoot_.get()) return;
    DestroyTree(*node);
    graveyard_.push_back(node->Detach());
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    c->OnDestroy();
    auto& list = c->node_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) {
        deadComponents_.push_back(*it);
        list.erase(it);
    }
    needsCompact_ = true;
}

void Engine::DestroyAtEndOfFrame(Node* node) {
    // Queuing a node twice, or destroying it before the frame ends, does no harm: Destroy ignores
    // null and nodes already destroyed.
    if (node && !node->destroyed_) endOfFrame_.push_back(node->handle());
}

void Engine::Compact() {
    // Frame calls this after its walks, because erasing shifts the indices they use.
    if (!needsCompact_) return;
    std::erase_if(components_, [](Component* c) { return c->destroyed_; });
    needsCompact_ = false;
}

bool Engine::Frame(float deltaTime) {
    // Real time that ran on with no frames while the window stayed open (a suspended machine)
    // is a return from the background, as a minimised window's would be.
    if (clock_.Advance(deltaTime) > kBackgroundGapSeconds && !paused_) {
        // The pair gives components both calls and saves the prefs. After 900 seconds of suspend
        // and a step of 0.016 the gap is about 900, above the limit of 600; a short stall stays
        // below it.
        SetPaused(true);
        SetPaused(false);
    }
    const bool open = services_.backend->PollEvents(*this);
    services_.http->Poll();

    // Components added during this walk start next frame.
    const std::size_t n = components_.size();
    // Walked by index because an Update may add components, and growing the vector would
    // invalidate iterators.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || !c->enabled || !c->node_->activeInHierarchy()) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (c->destroyed_) continue;
        }
        c->Update(deltaTime);
    }
    const std::size_t m = std::min(n, components_.size());
    for (std::size_t i = 0; i < m; ++i) {
        Component* c = components_[i];
        // A component whose node became active after its turn above has not started yet, so it
        // waits for the next frame.
        if (c->destroyed_ || !c->enabled || !c->started_ || !c->node_->activeInHierarchy())
            continue;
        c->LateUpdate();
    }
    tweens_.Update(deltaTime, drawn_);
    if (clock_.realtimeExact() >= nextSave_) {
        services_.prefs->Save();
        // Counted from now, so a long stall leads to one save, not a series to catch up.
        nextSave_ = clock_.realtimeExact() + kAutoSaveSeconds;
    }

    if (!endOfFrame_.empty()) {
        // Moved out first: an OnDestroy that queues another node adds to the emptied list, which
        // is handled next frame, and does not disturb this loop.
        auto due = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& h : due) Destroy(h.get());
    }
    // Must come before the two clears below: they may free the components that the plain pointers
    // in components_ refer to.
    Compact();
    graveyard_.clear();
    deadComponents_.clear();

    if (drawn_) PrepareDraw();
    services_.backend->Draw(*this);
    return open && !services_.platform->quitRequested();
}

void Engine::PrepareDraw() {
    // Those that LateUpdate would visit, in the same order.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->destroyed_ || !c->enabled || !c->started_ || !c->node_->activeInHierarchy())
            continue;
        c->BeforeDraw();
    }
}

void Engine::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // The OS may end a backgrounded app without warning: make the store durable first.
    if (paused) services_.prefs->Save();
    // Without this the next Advance would count the time away as a gap and Frame would announce a
    // second return.
    if (!paused) clock_.Resync();
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!components_[i]->destroyed_) components_[i]->OnApplicationPause(paused);
}

std::vector<Node*> Engine::PanelsInDrawOrder() {
    std::vector<Node*> panels;
    for (const auto& c : uiRoot_->children())
        if (c->IsAlive() && c->activeSelf() && c->GetComponent<Canvas>()) panels.push_back(c.get());
    // Equal orders keep creation order, later on top.
    std::stable_sort(panels.begin(), panels.end(), [](Node* a, Node* b) {
        return a->GetComponent<Canvas>()->sortingOrder < b->GetComponent<Canvas>()->sortingOrder;
    });
    return panels;
}

namespace {

bool TakesPress(const Node& n) {
    // An image that is a raycast target takes the press even with nothing to click, so a panel's
    // background shields what lies under it.
    if (auto* im = n.GetComponent<Image>(); im && im->raycastTarget) return true;
    return n.GetComponent<Button>() || n.GetComponent<InputField>() || n.GetComponent<Toggle>() ||
           n.GetComponent<DragArea>();
}

Node* HitIn(Node& n, Vec2 p) {
    if (!n.IsAlive() || !n.activeSelf()) return nullptr;
    // Later children lie on top, so they are tried first. The node's own rectangle is checked only
    // after them, so a child reaching outside its parent can still be hit.
    const auto& ch = n.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it)
        if (Node* hit = HitIn(**it, p)) return hit;
    if (TakesPress(n) && n.ScreenRect().Contains(p)) return &n;
    return nullptr;
}

template <class T>
T* InAncestors(Node* n) {
    for (; n; n = n->parent())
        if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace

Node* Engine::HitTest(Vec2 p) {
    auto panels = PanelsInDrawOrder();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (Node* hit = HitIn(**it, p)) return hit;
    return nullptr;
}

void Engine::PointerDown(Vec2 p) {
    if (onInput) onInput({InputEvent::Kind::PointerDown, p, 0, {}});
    lastPointer_ = p;
    Node* hit = HitTest(p);
    if (!hit) return;
    // Only the nearest button counts: if it is not interactable, one further up is not tried. The
    // same press may also begin a drag below.
    if (auto* b = InAncestors<Button>(hit); b && b->interactable) {
        b->pressed = true;
        pressed_ = b->handle<Button>();
    }
    if (auto* d = InAncestors<DragArea>(hit)) {
        dragging_ = d->handle<DragArea>();
        if (d->onBeginDrag) d->onBeginDrag(p);
    }
}

void Engine::PointerMove(Vec2 p) {
    if (onInput) onInput({InputEvent::Kind::PointerMove, p, 0, {}});
    const Vec2 delta = p - lastPointer_;
    lastPointer_ = p;
    if (DragArea* d = dragging_.get(); d && d->onDrag) d->onDrag(delta);
}

void Engine::PointerUp(Vec2 p) {
    if (onInput) onInput({InputEvent::Kind::PointerUp, p, 0, {}});
    lastPointer_ = p;
    if (DragArea* d = dragging_.get(); d && d->onEndDrag) d->onEndDrag(p);
    dragging_.reset();
    Button* b = pressed_.get();
    pressed_.reset();
    // Tested after onEndDrag, which may have changed what lies under the pointer.
    Node* hit = HitTest(p);
    if (InputField* prev = focused_.get()) prev->focused = false;
    focused_.reset();
    if (hit) {
        if (auto* in = InAncestors<InputField>(hit)) {
            in->focused = true;
            focused_ = in->handle<InputField>();
        }
        if (auto* t = InAncestors<Toggle>(hit)) t->SetIsOn(!t->isOn);
    }
    if (!b) return;
    b->pressed = false;
    // Released elsewhere, the press is dropped: sliding off a button before letting go cancels the
    // click.
    if (hit && InAncestors<Button>(hit) == b) b->Click();
}

InputField* Engine::focusedInput() const {
    return focused_.get();
}

void Engine::TextInput(const std::string& utf8) {
    if (onInput) onInput({InputEvent::Kind::Text, lastPointer_, 0, utf8});
    if (InputField* in = focused_.get()) in->SetText(in->text + utf8);
}

void Engine::Backspace() {
    InputField* in = focused_.get();
    if (!in || in->text.empty()) return;
    std::string t = in->text;
    // UTF-8 continuation bytes have the form 10xxxxxx; the loop steps back over them to the lead
    // byte. For "é" (C3 A9) it moves from A9 to C3, and both bytes go.
    std::size_t i = t.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
    t.resize(i);
    in->SetText(t);
}

void Engine::SubmitText() {
    InputField* in = focused_.get();
    if (!in) return;
    // Focus is given up before the callback, so onEndEdit sees the field already closed.
    in->focused = false;
    focused_.reset();
    if (in->onEndEdit) in->onEndEdit(in->text);
}

void Engine::KeyDown(const std::string& name) {
    if (onInput) onInput({InputEvent::Kind::Key, lastPointer_, 0, name});
    // While a field has focus, Return, Escape and Tab end the editing and still reach onKey; other
    // keys stop here, so typing a letter does not trigger a shortcut.
    if (InputField* in = focused_.get()) {
        if (name == "Backspace") return Backspace();
        const bool submit = name == "Return" || name == "Keypad Enter";
        if (submit) SubmitText();
        if (name == "Escape" || name == "Tab") {
            in->focused = false;
            focused_.reset();
        }
        // Everything else typed into the field arrives as text.
        if (!submit && name != "Escape" && name != "Tab") return;
    }
    if (onKey) onKey(name);
}

namespace {

DragArea* ScrollableIn(Node& n) {
    if (!n.IsAlive() || !n.activeSelf()) return nullptr;
    if (auto* d = n.GetComponent<DragArea>(); d && d->onScroll) return d;
    for (const auto& c : n.children())
        if (DragArea* d = ScrollableIn(*c)) return d;
    return nullptr;
}

}  // namespace

void Engine::Wheel(Vec2 p, float notches) {
    if (onInput) onInput({InputEvent::Kind::Wheel, p, notches, {}});
    lastPointer_ = p;
    DragArea* target = nullptr;
    // Climbs from the node under the pointer to the nearest drag area that scrolls, passing over
    // those without onScroll.
    for (Node* n = HitTest(p); n && !target; n = n->parent())
        if (auto* d = n->GetComponent<DragArea>(); d && d->onScroll) target = d;
    if (!target) {
        // Nothing under the pointer scrolls: the first scrollable area of the topmost panel that
        // has one takes the wheel.
        auto panels = PanelsInDrawOrder();
        for (auto it = panels.rbegin(); it != panels.rend() && !target; ++it)
            target = ScrollableIn(**it);
    }
    if (!target) {
        // A leftover fraction must not carry over to a list scrolled later.
        wheelRest_ = 0;
        return;
    }
    // A notch away from the player shows earlier rows.
    wheelRest_ -= notches;
    // Touchpads send fractions of a notch, and the cast drops the part below a whole row. Three
    // steps of 0.4 bring the rest to -1.2: onScroll gets -1, and -0.2 is kept.
    const int rows = static_cast<int>(wheelRest_);
    if (rows == 0) return;
    wheelRest_ -= static_cast<float>(rows);
    target->onScroll(rows);
}

}  // namespace engine
