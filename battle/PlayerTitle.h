#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

// The worn title's picture over the hero, always facing the camera.
class PlayerTitle : public engine::Component {
  public:
    void Start() override;
    void Update(float deltaTime) override;
    void BeforeDraw() override;  // facing the camera is for the eye only
    void UpdateTitle(int id);

    engine::Image* titleImage = nullptr;
    std::int32_t titleId = -1;

  private:
    engine::Handle<engine::Node> camera_;
    engine::Quat cameraRotation_{0, 0, 0, 0};
    engine::Quat facing_;
};

// Turns a model about the vertical axis as the player drags across the area it sits on.
class FigureDrag : public engine::Component {
  public:
    void Awake() override;
    void OnDrag(float dx);

    engine::Handle<engine::Node> model;
};
