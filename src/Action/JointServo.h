// Joint commands that follow planned angles: the planned rate fed forward plus a correction toward the plan,
// within the joint speed limits of the robot type.
#pragma once

class JointServo
{
  public:
    // rad/s: the simulator's speed limit of a joint (link id) on a robot type; type 2 has other ankle motors.
    static float MaxSpeed(int robotType, int joint);

    // rad/s: plannedRate + gain * (expected - measured), clamped to maxSpeed; expected is the planned angle
    // that the measured one should show now (the plan of as many cycles ago as the joints lag), angles in
    // rad, gain in 1/s. A rate that is not finite gives 0.
    static float Rate(float plannedRate, float expected, float measured, float gain, float maxSpeed);
};
