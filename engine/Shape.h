#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A primitive part of a 3D model, centred on its node, in the node's local space. Models are
// node trees of shapes; the renderer draws every active shape under the scene root.
class Shape final : public Component {
  public:
    enum class Kind { Box, Sphere, Cylinder };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};  // full extents; a cylinder stands along y
    Color color;
};

// On an actor's node: where nearer faces (another actor standing in front on the camera's
// line) cover the shapes under it, they are drawn through as a flat translucent silhouette.
class Silhouette final : public Component {
  public:
    Color color{132, 72, 230, 130};
};

// A perspective camera; its node's world transform places it, looking along its local +Z.
class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 500;
};

}  // namespace engine
