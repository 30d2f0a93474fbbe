/*
 * Counts waiting calls down by frame time and runs them from a component's update. After makes the
 * component on first use and hands each call to it; the destructor destroys the component's node,
 * and calls still waiting go with it.
 */
#include "sdk/DelayedCalls.h"

#include <algorithm>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Node.h"

namespace sdk {

class DelayedCallsDriver final : public engine::Component {
  public:
    std::function<void(float)> everyFrame;

    void Add(double delay, std::function<void()> fn) { pending_.push_back({delay, std::move(fn)}); }

    void Update(float deltaTime) override {
        // A call added with 1 second, at frames of 0.4, has 0.6, 0.2 and then -0.2 left, so it
        // runs on the third update.
        for (auto& p : pending_) p.left -= deltaTime;
        // Due calls leave the list before they run: a call may ask for the next one.
        const auto firstDue = std::stable_partition(pending_.begin(), pending_.end(),
                                                    [](const Pending& p) { return p.left > 0; });
        // The partition is stable, so calls due in the same frame run in the order they were
        // added.
        std::vector<Pending> due(std::make_move_iterator(firstDue),
                                 std::make_move_iterator(pending_.end()));
        pending_.erase(firstDue, pending_.end());
        for (auto& p : due) p.fn();
        if (everyFrame) everyFrame(deltaTime);
    }

  private:
    struct Pending {
        double left;
        std::function<void()> fn;
    };
    std::vector<Pending> pending_;
};

DelayedCalls::DelayedCalls(engine::Engine& engine, std::string nodeName,
                           std::function<void(float)> everyFrame)
    : engine_(engine), nodeName_(std::move(nodeName)), everyFrame_(std::move(everyFrame)) {}

DelayedCalls::~DelayedCalls() {
    if (DelayedCallsDriver* d = driver_.get()) engine_.Destroy(&d->node());
}

void DelayedCalls::After(double seconds, std::function<void()> fn) {
    if (!driver_) {
        auto& d = engine_.CreateNode(nodeName_).AddComponent<DelayedCallsDriver>();
        // Copied, not moved, so everyFrame_ is still there should the handle be empty again at a
        // later call.
        d.everyFrame = everyFrame_;
        driver_ = d.handle<DelayedCallsDriver>();
    }
    driver_->Add(seconds, std::move(fn));
}

}  // namespace sdk
