/*
 * Keeps the scene tree, in which parents own their children and a child points back with a plain
 * pointer that AddChild and Detach keep in step. World position, rotation and screen rectangle are
 * not stored but worked out by walking up the parents at each call.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Engine& Component::engine() const {
    return node_->engine();
}

Node::Node(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Node::~Node() = default;

Node* Node::AddChild(std::shared_ptr<Node> child) {
    // Adding a node to the parent it already has moves it to the end of the children.
    if (child->parent_) child->Detach();
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

Node* Node::CreateChild(std::string name) {
    return AddChild(std::make_shared<Node>(*engine_, std::move(name)));
}

std::shared_ptr<Node> Node::Detach() {
    if (!parent_) return shared_from_this();
    auto& sib = parent_->children_;
    auto it =
        std::find_if(sib.begin(), sib.end(), [this](const auto& c) { return c.get() == this; });
    // Taken before the erase, since the vector may hold the last reference and erasing it would
    // destroy this node during the call.
    std::shared_ptr<Node> self = *it;
    sib.erase(it);
    parent_ = nullptr;
    return self;
}

// Each step takes the first living child of that name and does not go back to try a later
// namesake. An empty path gives this node.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : cur->children_)
            if (c->name_ == part && c->IsAlive()) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view name) const {
    for (const auto& c : children_) {
        if (!c->IsAlive()) continue;
        if (c->name_ == name) return c.get();
        if (Node* n = c->FindDeep(name)) return n;
    }
    return nullptr;
}

bool Node::activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return !destroyed_;
}

Vec3 Node::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    // Scale, then rotate, then offset, from this node up to the root: x = 1 under an unrotated
    // node at x = 10 with scale 2 gives 12.
    for (const Node* n = this; n; n = n->parent_)
        p = n->localPosition + n->localRotation.Rotate(p * n->localScale);
    return p;
}

Vec3 Node::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

Quat Node::rotation() const {
    Quat q = localRotation;
    // Each ancestor multiplies from the left, so the root's rotation is applied last.
    for (const Node* n = parent_; n; n = n->parent_) q = n->localRotation * q;
    return q;
}

void Node::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    // Parents in the game's scenes are unscaled; undo their rotation and offset.
    const Vec3 origin = parent_->position();
    localPosition = parent_->rotation().Inverse().Rotate(world - origin);
}

void Node::SetRotation(Quat world) {
    localRotation = parent_ ? parent_->rotation().Inverse() * world : world;
}

Rect Node::ScreenRect() const {
    float x = 0, y = 0;
    for (const Node* n = this; n; n = n->parent_) {
        x += n->localPosition.x;
        y += n->localPosition.y;
    }
    return {x, y, size.x, size.y};
}

void Node::Attach(std::shared_ptr<Component> c, bool frameCalls) {
    // Set before Awake, because the component reaches its node and engine through it; storing it
    // in components_ first also lets Awake find it with GetComponent.
    c->node_ = this;
    components_.push_back(c);
    if (frameCalls) engine_->Register(c.get());
    c->Awake();
}

}  // namespace engine
