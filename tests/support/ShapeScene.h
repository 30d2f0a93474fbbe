/*
 * Builds a fixed scene out of coloured primitives. Each figure is a root node with a "model"
 * child, and the parts hang under that child, so moving or scaling the root carries the whole
 * figure. Battle places one hero, three demons of growing size and the camera, with the same
 * numbers on each call, which keeps pictures and timings comparable.
 */
#pragma once
// A small battle built from shapes (a hero, demons, the main camera) for render tests and
// benchmarks, independent of the battle code.
#include "engine/Engine.h"
#include "engine/Shape.h"

namespace shapescene {

// Positions are relative to the parent. The Shape is returned rather than the node, so a caller
// can go on to adjust either, as Hero does with the staff.
inline engine::Shape& Part(engine::Node& parent, const char* name, engine::Shape::Kind kind,
                           engine::Vec3 pos, engine::Vec3 size, engine::Color color) {
    engine::Node& n = *parent.CreateChild(name);
    n.localPosition = pos;
    auto& s = n.AddComponent<engine::Shape>();
    s.kind = kind;
    s.size = size;
    s.color = color;
    return s;
}

inline engine::Node& Hero(engine::Engine& e, engine::Vec3 at) {
    using K = engine::Shape::Kind;
    engine::Node& root = e.CreateNode("player");
    root.localPosition = at;
    engine::Node& m = *root.CreateChild("model");
    Part(m, "body", K::Box, {0, 1.1f, 0}, {0.9f, 1.0f, 0.6f}, {196, 120, 58, 255});
    Part(m, "head", K::Sphere, {0, 1.95f, 0}, {0.75f, 0.75f, 0.75f}, {214, 160, 96, 255});
    Part(m, "cap", K::Cylinder, {0, 2.3f, 0}, {0.5f, 0.2f, 0.5f}, {226, 190, 106, 255});
    Part(m, "legL", K::Cylinder, {-0.22f, 0.35f, 0}, {0.26f, 0.7f, 0.26f}, {120, 70, 40, 255});
    Part(m, "legR", K::Cylinder, {0.22f, 0.35f, 0}, {0.26f, 0.7f, 0.26f}, {120, 70, 40, 255});
    auto& staff = Part(m, "staff", K::Cylinder, {0.65f, 1.2f, 0.2f}, {0.12f, 2.6f, 0.12f},
                       {230, 190, 80, 255});
    // The tilt is set on the staff's own node, so the rest of the hero stays upright.
    staff.node().localRotation = engine::Quat::Euler({0, 0, 20});
    return root;
}

inline engine::Node& Demon(engine::Engine& e, engine::Vec3 at, float scale = 1) {
    using K = engine::Shape::Kind;
    engine::Node& root = e.CreateNode("monster");
    root.localPosition = at;
    // Scaling the root moves the parts as well as enlarging them: at 1.5 the head's centre goes
    // from 1.8 to 2.7 above the root, and the feet stay on the ground.
    root.localScale = {scale, scale, scale};
    engine::Node& m = *root.CreateChild("model");
    Part(m, "body", K::Box, {0, 0.9f, 0}, {1.1f, 1.2f, 0.8f}, {150, 40, 52, 255});
    Part(m, "head", K::Sphere, {0, 1.8f, 0}, {0.8f, 0.7f, 0.7f}, {170, 56, 60, 255});
    Part(m, "hornL", K::Cylinder, {-0.3f, 2.2f, 0}, {0.1f, 0.45f, 0.1f}, {240, 230, 200, 255});
    Part(m, "hornR", K::Cylinder, {0.3f, 2.2f, 0}, {0.1f, 0.45f, 0.1f}, {240, 230, 200, 255});
    Part(m, "legs", K::Box, {0, 0.2f, 0}, {0.9f, 0.4f, 0.6f}, {70, 20, 30, 255});
    return root;
}

inline engine::Node& MainCamera(engine::Engine& e, engine::Vec3 target) {
    engine::Node& cam = e.CreateNode("MainCamera");
    // Battle's target (0, 0, 2) puts the camera at (0, 12, -11). The rotation below is fixed, not
    // worked out from the target, so a change to this offset needs a matching change there.
    cam.localPosition = target + engine::Vec3{0, 12, -13};
    cam.localRotation = engine::Quat::Euler({38, 0, 0});
    cam.AddComponent<engine::Camera>().fieldOfView = 45;
    return cam;
}

// The hero facing three demons under the main camera.
inline void Battle(engine::Engine& e) {
    Hero(e, {0, 0, 0});
    Demon(e, {1.5f, 0, 3.5f});
    Demon(e, {-2.5f, 0, 6}, 1.2f);
    Demon(e, {3.5f, 0, 9}, 1.5f);
    MainCamera(e, {0, 0, 2});
}

}  // namespace shapescene
