#pragma once
#include <cstdint>
#include <memory>

class Timer;

// The debug panel's fast-forward: n cycles of the rewards a day of play would bring, in order.
// A large n would hold the frame for hours, so the cycles run a slice per frame (a game-manager
// timer) and the panel shows how far they are.
class FastForward {
  public:
    static FastForward& Instance();

    // Cycles per frame: a slice of them takes about 3 ms on the real store (up to 30 ms for the
    // first one after the reset, whose cycles level the hero up hundreds of times), so the
    // window keeps its frame rate (idlerpg-bench --benchmark_filter=FastForward).
    static constexpr std::int64_t kCyclesPerFrame = 50;

    // Starts n cycles (n >= 1), dropping a run in progress.
    void Start(std::int64_t n);
    void Cancel();
    // Runs up to `count` further cycles at once (the timer's slice).
    void Run(std::int64_t count);
    // One cycle: diamonds, coins, experience by the chapter, and the next chapter once the
    // fight power reaches it.
    static void Cycle();

    bool running() const { return done_ < total_; }
    std::int64_t done() const { return done_; }
    std::int64_t total() const { return total_; }

  private:
    void StopTimer();

    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    std::shared_ptr<Timer> timer_;
};
