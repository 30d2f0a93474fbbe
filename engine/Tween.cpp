/*
 * Moves numbers over time and hands each eased value to a callback. Value queues a tween,
 * MoveLocal queues one whose callback writes a node's position, and Update steps them in the order
 * they were added. Cancelling only sets a flag; the entry stays in the list until Update erases
 * it, so callbacks may cancel or add tweens while the loop runs.
 */
#include "engine/Tween.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

namespace {
// Each curve maps 0 to 0 and 1 to 1; halfway, OutQuad has reached 0.75 and InQuad 0.25.
float Eased(Tweens::Ease e, float t) {
    switch (e) {
        case Tweens::Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Tweens::Ease::InQuad:
            return t * t;
        default:
            return t;
    }
}
}  // namespace

Tweens::Id Tweens::Value(Node* owner, float from, float to, float duration,
                         std::function<void(float)> onUpdate, std::function<void()> onComplete,
                         Ease ease) {
    const Id id = next_++;
    // hasOwner is kept apart from the handle because an empty handle alone cannot tell a tween
    // that never had an owner from one whose owner is gone.
    tweens_.push_back({id, owner, owner ? owner->handle() : Handle<Node>{}, owner != nullptr, from,
                       to, duration, 0, ease, std::move(onUpdate), std::move(onComplete)});
    return id;
}

Tweens::Id Tweens::MoveLocal(Node& owner, Vec3 to, float duration, std::function<void()> onComplete,
                             Ease ease) {
    const Vec3 start = owner.localPosition;
    Handle<Node> h = owner.handle();
    return Value(
        &owner, 0, 1, duration,
        [this, h, start, to](float t) {
            Node* n = h.get();
            if (!n) return;
            // Read on each step, so switching the setting also affects moves already under way.
            if (reducedMotion) t = t >= 1 ? 1 : 0;
            n->localPosition = start + (to - start) * t;
        },
        std::move(onComplete), ease);
}

void Tweens::Cancel(const Node* owner) {
    for (auto& t : tweens_)
        if (t.ownerKey == owner) t.cancelled = true;
}

void Tweens::Cancel(Id id) {
    for (auto& t : tweens_)
        if (t.id == id) t.cancelled = true;
}

void Tweens::Update(float deltaTime, bool drawn) {
    if (tweens_.empty()) return;
    // Index loop: callbacks may start new tweens, which first advance next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween& tw = tweens_[i];
        if (tw.cancelled) continue;
        const Node* owner = tw.owner.get();
        if (tw.hasOwner && !owner) {
            tw.cancelled = true;
            continue;
        }
        tw.elapsed += deltaTime;
        // A zero or negative duration completes on the first Update, without a division by zero.
        const float t = tw.duration <= 0 ? 1.0f : std::min(1.0f, tw.elapsed / tw.duration);
        const bool last = t >= 1.0f;
        const bool seen = drawn && (!owner || owner->activeInHierarchy());
        // From 10 to 20 over 2 seconds with OutQuad, 0.5 seconds in: t is 0.25, eased 0.4375,
        // value 14.375.
        if (tw.onUpdate && (last || seen))
            tw.onUpdate(tw.from + (tw.to - tw.from) * Eased(tw.ease, t));
        // Checked again because onUpdate may have cancelled this very tween, and then its
        // completion must not run.
        if (last && !tw.cancelled) {
            tw.cancelled = true;
            auto done = std::move(tw.onComplete);
            if (done) done();
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.cancelled; });
}

}  // namespace engine
