// One way point of an operator's walk command: where to go and whether the robot got there already.
#pragma once

#include "salt/Vector2f.h"

class DebugWayPoint
{
  public:
    DebugWayPoint(salt::Vector2f const& position, bool passed);

    salt::Vector2f pos() const;
    bool passed() const;
    void setPassed(bool passed);

  private:
    salt::Vector2f mPos; // m, field frame
    bool mPassed;
};
