#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Walks its node in a straight line over the one flat map (y = 0). It stops once the remaining
// distance is at most stoppingDistance; a step never passes the destination.
class NavAgent : public Component {
  public:
    float speed = 3.5f;        // units per second
    float acceleration = 8;    // units per second², large values start at full speed
    float angularSpeed = 120;  // degrees per second, large values turn at once
    float stoppingDistance = 0;
    bool obstacleAvoidance = true;  // nothing on the map to avoid; kept as a setting

    void SetDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return moving_; }
    float remainingDistance() const;
    // Drops the path and re-attaches to the ground where the node now stands; called when the
    // agent is switched back on after the node was moved by hand.
    void Warp();
    void SetEnabled(bool on);

    void Update(float deltaTime) override;

  private:
    Vec3 destination_;
    float currentSpeed_ = 0;
    bool moving_ = false;
};

}  // namespace engine
