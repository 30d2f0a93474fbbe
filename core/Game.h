#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/GameConfig.h"
#include "core/Seams.h"
#include "engine/Engine.h"

class GameManager;

// The one context of a running game: the engine, every singleton and the state the game keeps
// in static fields. X::Instance() reads the current context's X; a test makes a fresh Game and
// nothing leaks from one to the next.
class Game {
  public:
    Game(engine::EngineServices services, GameConfig config);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    static Game& Current() {
        assert(current_ && "no game context");
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    engine::Engine& engine() { return *engine_; }
    const GameConfig& config() const { return config_; }
    Seams& seams() { return seams_; }
    GameManager& manager();

    // Registers every subsystem: panel classes, seams and openers (app/Compose.cpp).
    using Composer = void (*)(Game&);
    // Loads the layouts, runs the composer and creates the game manager. Separate from the
    // constructor so a test can adjust the context first.
    void Boot(Composer compose);
    bool booted() const { return manager_ != nullptr; }
    // One engine frame.
    bool Frame(float deltaTime) { return engine_->Frame(deltaTime); }

    // The context's one T, made on first use and destroyed with the context, in reverse order
    // of creation.
    template <class T>
    T& Get() {
        const std::size_t slot = SlotOf<T>();
        if (slot < slots_.size() && slots_[slot]) return *static_cast<T*>(slots_[slot].get());
        auto made = std::make_shared<T>();  // may itself Get<> others: index again after
        if (slot >= slots_.size()) slots_.resize(slot + 1);
        if (!slots_[slot]) {
            slots_[slot] = made;
            order_.push_back(slot);
        }
        return *static_cast<T*>(slots_[slot].get());
    }

  private:
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = nextSlot_++;
        return slot;
    }
    static inline std::size_t nextSlot_ = 0;
    static inline Game* current_ = nullptr;

    Game* previous_;
    GameConfig config_;
    Seams seams_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::shared_ptr<void>> slots_;
    std::vector<std::size_t> order_;
    GameManager* manager_ = nullptr;
};
