// Joint velocity rules shared by the action control and its engines, and the joint command text.
#pragma once

#include <string>

class Robot;

// The error from currentDeg to targetDeg folded into +-180 degrees and clamped to maxVelDeg (not negative);
// 0 when it is not finite, so that a broken angle never becomes a full-speed command.
float ClampedJointErrorDeg(float targetDeg, float currentDeg, float maxVelDeg);
// The velocity for a clamped error: ten times it in rad/s, at most 100.
float JointRateForError(float errorDeg);

// Drives joint toward targetDeg: ten times the error (folded into +-180 degrees, clamped to maxVelDeg) in
// rad/s, at most 100. A negative limit is logged and gives 0.
void CalculateJointVel(float const* angles, float* velocities, int joint, float targetDeg, float maxVelDeg);

// Moves the six joints of one leg toward the robot model's last leg solution within T seconds.
void ApplyLegJointVel(float const* angles, float* velocities, bool left, float T);

// value truncated toward zero to digits decimals.
float Precision(float value, float digits);

// The joint command: "(effector velocity)" for every joint but the torso, in link order, numbers through
// Precision with 3 digits; a velocity that is not finite is sent as 0.
std::string FormatJointCommand(Robot& robot, float const* velocities);
// The toe joints of robot type 4, which the body model does not hold: held still, every cycle.
std::string FormatToeCommand();
