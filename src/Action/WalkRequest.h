// The step behaviour asks the walking engine for: type, translation and turn.
#pragma once

#include "salt/Vector2f.h"

class WalkRequest
{
  public:
    enum WalkType : int
    {
        normal = 0,
        turnWithBall = 1,
        turnKick = 2,
        dash = 3,
        debug = 4,
        walkWithBall = 5
    };

    WalkRequest() : walkType(normal), translation(0.0f, 0.0f), rotation(0.0) {}
    WalkRequest(WalkRequest const& other) = default;
    WalkRequest& operator=(WalkRequest const& other) = default;

    // Lives in the action-request module, not in the agent.
    static char const* getWalkTypeName(WalkType type);

    WalkType walkType;
    salt::Vector2f translation; // m per step; x forward, y sideways with right positive (not the robot frame)
    double rotation;            // deg
};
