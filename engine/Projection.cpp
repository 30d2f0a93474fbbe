/*
 * Finds the main camera and projects world points to pixels by undoing the camera's transform and
 * then applying perspective.
 */
#include "engine/Projection.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Shape.h"

namespace engine {

Camera* FindMainCamera(Engine& engine) {
    Node* n = engine.sceneRoot().Find("MainCamera");
    return n ? n->GetComponent<Camera>() : nullptr;
}

Vec3 WorldToScreenPoint(const Camera& camera, Vec3 world, Vec2 screen) {
    const Node& n = camera.node();
    const Vec3 local = n.rotation().Inverse().Rotate(world - n.position());
    // Dividing by 360 converts to radians and halves the angle at once: 90 degrees gives tan 45°,
    // so f is 1.
    const float f = 1.0f / std::tan(camera.fieldOfView * 3.14159265358979f / 360.0f);
    const float aspect = screen.x / screen.y;
    const float z = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
    const float ndcX = local.x * f / (aspect * z);
    const float ndcY = local.y * f / z;
    return {(ndcX + 1) * 0.5f * screen.x, (1 - ndcY) * 0.5f * screen.y, local.z};
}

}  // namespace engine
