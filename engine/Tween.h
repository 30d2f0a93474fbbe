#pragma once
#include <deque>
#include <functional>

#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {

class Node;

// Tweening: a value or a node's local position moved over time, with update and completion
// steps. A tween whose owner node has been destroyed stops silently. Update steps are for the
// eye: they run on drawn frames while the owner shows, and always with the last value, just
// before completion, which comes at its time whether anything was drawn or not.
class Tweens {
  public:
    using Id = int;
    enum class Ease { Linear, OutQuad, InQuad };

    // Tweens a float from 'from' to 'to'; onUpdate sees each value, onComplete runs once at the
    // end.
    Id Value(Node* owner, float from, float to, float duration, std::function<void(float)> onUpdate,
             std::function<void()> onComplete = {}, Ease ease = Ease::Linear);
    // Moves owner's local position to 'to'.
    Id MoveLocal(Node& owner, Vec3 to, float duration, std::function<void()> onComplete = {},
                 Ease ease = Ease::Linear);
    // Cancels every tween of that owner; their completion steps do not run.
    void Cancel(const Node* owner);
    void Cancel(Id id);
    std::size_t count() const { return tweens_.size(); }

    // drawn: the frame will be shown; without it only completions (and their last values) run.
    void Update(float deltaTime, bool drawn = true);
    // The player asked for less motion: a moved node keeps its place for the tween's time and
    // is put at its end when the tween completes (the timing, and what completes, stay).
    bool reducedMotion = false;

  private:
    struct Tween {
        Id id;
        const Node* ownerKey;
        Handle<Node> owner;
        bool hasOwner;
        float from, to, duration, elapsed;
        Ease ease;
        std::function<void(float)> onUpdate;
        std::function<void()> onComplete;
        bool cancelled = false;
    };
    std::deque<Tween> tweens_;  // a step may start tweens: the running one must not move
    Id next_ = 1;
};

}  // namespace engine
