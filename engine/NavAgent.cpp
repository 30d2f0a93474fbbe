/*
 * Walks a node toward a destination on the y = 0 plane, one step per Update, turning it about the
 * vertical axis as it goes. SetDestination starts the walk; arrival or Warp ends it and resets the
 * speed, which otherwise builds up from frame to frame, even across a change of destination.
 */
#include "engine/NavAgent.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

namespace {
Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}
}  // namespace

void NavAgent::SetDestination(Vec3 target) {
    destination_ = Flat(target);
    moving_ = true;
}

float NavAgent::remainingDistance() const {
    return Vec3::Distance(destination_, Flat(node().position()));
}

void NavAgent::Warp() {
    Vec3 p = node().position();
    p.y = 0;
    node().SetPosition(p);
    destination_ = p;
    moving_ = false;
    currentSpeed_ = 0;
}

void NavAgent::SetEnabled(bool on) {
    if (on && !enabled) Warp();
    enabled = on;
}

void NavAgent::Update(float deltaTime) {
    if (!moving_) return;
    Node& n = node();
    const Vec3 here = Flat(n.position());
    const Vec3 to = destination_ - here;
    const float dist = to.Length();
    if (dist <= stoppingDistance) {
        moving_ = false;
        currentSpeed_ = 0;
        return;
    }
    currentSpeed_ = std::min(speed, currentSpeed_ + acceleration * deltaTime);
    // With a stoppingDistance of 0 or more, the test above has already returned for dist 0, so
    // this never divides by zero.
    const Vec3 dir = to * (1.0f / dist);
    n.SetPosition(here + dir * std::min(currentSpeed_ * deltaTime, dist));

    // Face the way it walks, as fast as the turn rate allows.
    const Quat want = Quat::LookYaw(dir);
    const float maxTurn = angularSpeed * deltaTime;
    if (maxTurn >= 180) {
        n.SetRotation(want);
        return;
    }
    // Wrapped to turn the short way: from 170 to -170 the difference is -340, which becomes 20.
    float diff = want.YawDegrees() - n.rotation().YawDegrees();
    while (diff > 180) diff -= 360;
    while (diff < -180) diff += 360;
    const float turn = std::clamp(diff, -maxTurn, maxTurn);
    n.SetRotation(Quat::AngleAxis(turn, {0, 1, 0}) * n.rotation());
}

}  // namespace engine
