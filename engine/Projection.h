#pragma once
#include "engine/Math.h"

namespace engine {

class Camera;
class Engine;
class Node;

// The scene's main camera: the node named "MainCamera" under the scene root with a Camera.
Camera* FindMainCamera(Engine& engine);

// A world point as the camera sees it on a screen of the given size: x right and y down in
// pixels from the top-left corner, z the distance in front of the camera (≤ 0: behind it).
// Perspective with the camera's vertical field of view; the camera looks along its local +Z
// with +Y up.
Vec3 WorldToScreenPoint(const Camera& camera, Vec3 world, Vec2 screen);

}  // namespace engine
