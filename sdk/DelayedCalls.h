#pragma once
#include <functional>
#include <string>

#include "engine/Handle.h"

namespace engine {
class Engine;
}  // namespace engine

namespace sdk {

class DelayedCallsDriver;

// A stand-in SDK's answers after a delay of game time, run from the frame loop on the main
// thread, as a real SDK's callbacks arrive on the game's thread. The driver is a component on a
// node of its own, made at the first call and destroyed with its owner, so no answer outlives
// the stand-in that promised it. `everyFrame`, if given, runs after each frame's due calls once
// the driver exists.
class DelayedCalls {
  public:
    DelayedCalls(engine::Engine& engine, std::string nodeName,
                 std::function<void(float)> everyFrame = {});
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    // Runs fn on the first frame at which `seconds` of game time have gone by (0: the next).
    void After(double seconds, std::function<void()> fn);

  private:
    engine::Engine& engine_;
    std::string nodeName_;
    std::function<void(float)> everyFrame_;
    engine::Handle<DelayedCallsDriver> driver_;
};

}  // namespace sdk
