// Base of every tracked body: validity, field position and velocity, and the ground it occupies.
#pragma once

#include <cstddef>
#include <queue>
#include <vector>

#include "salt/Vector3f.h"

// (length cos angle, length sin angle, 0); angle in radians.
salt::Vector3f GetVectorFromLengthAndAngle(float length, float angle);

class DynamicObject
{
  public:
    // The counter starts at the limit of the subclass, so a body is not trusted before it is seen.
    explicit DynamicObject(int initialLostCycles);
    virtual ~DynamicObject();

    void setIsValid(bool isValid);
    bool isValid() const;

    salt::Vector3f pos;               // m, field frame
    salt::Vector3f heardPos;          // m, field frame, decoded from the team message
    float heardTime;                  // s, simulation time a message last reported a teammate; < 0 before
    salt::Vector3f vel;               // m/s, field frame, estimated from the history
    std::vector<salt::Vector3f> area; // m, field frame, counter-clockwise ground polygon; z ignored

  protected:
    // Pushes pos; once the history holds `window` entries, vel = (pos - oldest) / span and the oldest goes.
    void pushHistory(std::size_t window, float span);

    bool valid;
    int lostCycles;                        // renewals since the body was last seen
    std::queue<salt::Vector3f> posHistory; // m, field frame, oldest first
};
