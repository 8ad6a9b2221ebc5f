// A circular obstacle given by the operator, which the tangent planner walks around.
#pragma once

#include "salt/Vector2f.h"

class DebugObstacle
{
  public:
    DebugObstacle(salt::Vector2f const& centre, float radius);

    salt::Vector2f pos() const;
    float radius() const;

  private:
    salt::Vector2f mPos; // m, field frame: the centre
    float mRadius;       // m
};
