// The named values of our own walk for one robot type, read from the configuration under the type.
#pragma once

#include <string>

class OmniWalkParameters
{
  public:
    // The values under "/Kestro/RobotType/Type<type>/OmniWalk/"; a value that is not a finite number ends the
    // process with status 1 after a line naming its key, as a missing key does.
    static OmniWalkParameters Read(int type);
    // The key of one value of the given type.
    static std::string Key(int type, char const* name);

    float stepTime = 0.0f;     // s, one step: the single support of one foot
    float legExtension = 0.0f; // hip-to-ankle distance over thigh plus shank when standing
    float footSpread = 0.0f;   // m, each ankle this much farther out than its hip joint
    float swingHeight = 0.0f;  // m, highest lift of the swing ankle
    float swingRamp = 0.0f;    // share of the step at each end in which the swing foot turns from the
                               // ground's pace to its own, above 0 and at most 0.5
    float liftRamp = 0.0f;    // share of the step at its start in which the swing foot lifts off, above 0 and
                              // at most 0.5
    float setDownRamp = 0.0f; // share of the step at its end in which the swing foot sets down, above 0 and
                              // at most 1: longer than the lift, the foot comes down as it swings ahead
    float sway = 0.0f;        // m, sideways torso shift over the support foot at mid-step
    float torsoLean = 0.0f;   // deg, forward lean of the torso over the feet
    float leanPerStep = 0.0f; // deg per m of forward step
    float torsoAhead = 0.0f;  // m, the torso ahead of the ankles when standing
    float aheadPerStep = 0.0f; // m of torso ahead per m of forward step: as far ahead in place or stepping
                               // aside, the robot fell in the course
    float maxForward = 0.0f;   // m per step
    float maxBackward = 0.0f;  // m per step
    float maxSide = 0.0f;      // m per step, either way
    float maxTurn = 0.0f;      // deg per step, either way
    float turnShare = 0.0f;    // how much of its share of the turn limit a turn takes from the step's other
                               // ways, 0 to 1
    float forwardRamp = 0.0f;  // m per step: the forward step changes by at most this from step to step
    float sideRamp = 0.0f;     // m per step
    float turnRamp = 0.0f;     // deg per step
    float steadyTilt = 0.0f;   // deg off the planned lean beyond which a new step keeps the last one's pace;
                               // 0 lets the step change whatever the tilt
    float anklePitchGyroGain = 0.0f; // deg of foot pitch per deg/s of torso pitch rate
    float ankleRollGyroGain = 0.0f;  // deg of foot roll per deg/s of torso roll rate
    float hipRollGyroGain = 0.0f;    // deg of torso roll against the hips per deg/s of torso roll rate
    float hipPitchGyroGain = 0.0f;   // deg of torso pitch against the hips per deg/s of torso pitch rate
    float hipPitchGain = 0.0f; // deg of torso pitch against the hips per deg of tilt off the planned lean
    float tiltGain = 0.0f;     // deg of foot pitch and roll per deg of torso tilt off the planned lean
    float jointGain = 0.0f;    // 1/s, the correction toward the planned angle added to the planned rate
    float jointLatency = 0.0f; // s the measured joint angles lag behind the plan they were sent
    float armSwing = 0.0f;     // deg of shoulder pitch per m of the opposite foot's forward offset
    // The swing foot lands where the torso's measured lean and its rate carry the robot (its capture point,
    // m over the ankles: height × (tilt + rate × √(height / g))), times these shares, at most the limit.
    float placementGain = 0.0f;     // share of the capture point forward
    float placementSideGain = 0.0f; // share of the capture point sideways
    float placementLimit = 0.0f;    // m, the farthest either way that the landing moves
};
