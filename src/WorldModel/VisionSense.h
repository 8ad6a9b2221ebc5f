// What the camera reported of one object in the current cycle and where that lies.
#pragma once

#include "salt/Vector3f.h"

class VisionSense
{
  public:
    // Distance the reset and a never-seen object carry.
    static constexpr double NOT_SEEN = -1000.0;

    VisionSense();

    double distance;          // m, seen this cycle; NOT_SEEN when the object was not seen
    double theta;             // degrees, horizontal angle in the camera frame, positive to the left
    double phi;               // degrees, vertical angle in the camera frame, positive upward
    salt::Vector3f localPos;  // m, agent frame (x forward, y left, z up), as last computed
    salt::Vector3f globalPos; // m, field frame; known for the eight landmarks only
    salt::Vector3f cameraPos; // m, camera frame, as last computed
};
