// The torso's heading while no pose is found: the last pose's heading, turned on by the gyro.
#pragma once

#include "salt/Vector3f.h"

class HeadingTracker
{
  public:
    // A pose was found with this heading (degrees, field frame).
    void fix(float yawDeg);
    // One cycle without a pose: turns by the rate about the up direction, taken from gravity (gyro in deg/s,
    // acceleration in m/s^2, both in the torso frame), over the given seconds.
    void turn(const salt::Vector3f& gyro, const salt::Vector3f& acceleration, float seconds);
    // Whether a pose has ever been found.
    bool known() const;
    float yaw() const; // degrees, field frame

  private:
    bool mKnown = false;
    float mYaw = 0.0f; // degrees, field frame
};
