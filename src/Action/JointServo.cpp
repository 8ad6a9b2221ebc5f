/*
 * Turns a planned joint motion into a speed command: the caller looks up the joint's limit with
 * MaxSpeed and passes it to Rate.
 */
#include "Action/JointServo.h"

#include <cmath>

#include "RobotModel/JointId.h"

namespace
{
constexpr float kStandardSpeed = 6.1395f;   // rad/s
constexpr float kFastAnklePitch = 8.80667f; // rad/s, type 2
constexpr float kSlowAnkleRoll = 3.47234f;  // rad/s, type 2
constexpr int kOtherAnklesType = 2;
} // namespace

float JointServo::MaxSpeed(int robotType, int joint)
{
    if (robotType == kOtherAnklesType)
    {
        if (joint == JointId::LeftAnklePitch || joint == JointId::RightAnklePitch)
        {
            return kFastAnklePitch;
        }
        if (joint == JointId::LeftAnkleRoll || joint == JointId::RightAnkleRoll)
        {
            return kSlowAnkleRoll;
        }
    }
    return kStandardSpeed;
}

float JointServo::Rate(float plannedRate, float expected, float measured, float gain, float maxSpeed)
{
    float const rate = plannedRate + gain * (expected - measured);
    // fmin ignores a NaN operand, so without this test a NaN rate would leave the clamp as full
    // speed.
    if (!std::isfinite(rate))
    {
        return 0.0f;
    }
    // With plan 1, gain 10 and limit 6.1395, an error of 0.3 gives 4; 0.6 gives 7, cut to 6.1395.
    return std::fmax(-maxSpeed, std::fmin(maxSpeed, rate));
}
