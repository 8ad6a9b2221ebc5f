// One perceived hinge-joint reading, as the simulator reports it.
#pragma once

class HingeJointSense
{
  public:
    HingeJointSense() : angle(0.0f), rate(0.0f) {}

    float angle; // deg
    float rate;  // always 0, read by nothing
};
