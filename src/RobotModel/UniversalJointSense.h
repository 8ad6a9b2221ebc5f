// One perceived two-axis joint reading (the Nao has none).
#pragma once

class UniversalJointSense
{
  public:
    UniversalJointSense() : angle1(0.0f), angle2(0.0f), rate1(0.0f), rate2(0.0f) {}

    float angle1; // deg, first axis
    float angle2; // deg, second axis
    float rate1;  // read by nothing
    float rate2;  // read by nothing
};
