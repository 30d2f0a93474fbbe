#pragma once
// A backend that says its frames are seen but draws nothing: the engine then does everything a
// window's frame needs (poses, every tween step), so tests can set that beside a headless run.
#include <memory>

#include "engine/Backend.h"
#include "engine/Engine.h"

class DrawingBackend final : public engine::Backend {
  public:
    bool PollEvents(engine::Engine&) override { return true; }
    void Draw(engine::Engine&) override { ++frames; }
    int frames = 0;
};

// Headless services whose backend draws.
inline engine::EngineServices DrawnServices() {
    engine::EngineServices s = engine::EngineServices::Null();
    s.backend = std::make_unique<DrawingBackend>();
    return s;
}
