// The five body points that vision reports for one robot.
#pragma once

#include "salt/Vector3f.h"

// Body point indices, in the order vision numbers them.
enum LimbIndex
{
    LIMB_HEAD = 0,
    LIMB_LEFT_ARM = 1,
    LIMB_RIGHT_ARM = 2,
    LIMB_LEFT_FOOT = 3,
    LIMB_RIGHT_FOOT = 4,
    LIMB_COUNT = 5
};

class Limb
{
  public:
    salt::Vector3f& operator[](LimbIndex index);
    const salt::Vector3f& operator[](LimbIndex index) const;

    salt::Vector3f head;      // m
    salt::Vector3f leftArm;   // m
    salt::Vector3f rightArm;  // m
    salt::Vector3f leftFoot;  // m
    salt::Vector3f rightFoot; // m
};
