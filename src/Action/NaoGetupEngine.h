// Nao get-up engine: key-frame sequences off the belly and the back, with timed poses and a give-up limit.
#pragma once

#include "Action/KeyFrameGetupEngine.h"
#include "RobotModel/JointId.h"

class NaoGetupEngine : public KeyFrameGetupEngine
{
  public:
    enum TPhaseForGetUp
    {
        GetUp1 = 0,
        GetUp2,
        GetUp3,
        GetUp4,
        GetUp5,
        GetUp6,
        GetUp7
    };

    explicit NaoGetupEngine(GetupEngineInterfaces const& engineInterfaces);

    // How a pose drives one joint: a and b are target and limit for the clamp rules, start and end for
    // the sine profile.
    enum Rule
    {
        Logged, // CalculateVel1
        Plain,  // CalculateVel2
        Sine    // CalculateVel
    };
    struct PoseJoint
    {
        Rule rule;
        float a; // degrees
        float b; // degrees
    };

  private:
    void Init() override;
    void gettingUp() override;
    void gettingUpFromBack() override;
    // Restarts the pose clock and logs the transition.
    void EnterPose(char const* label);
    // One column of a pose table whose rows are the limb joints from FirstArm on.
    template <int Columns> void PlayPose(PoseJoint const (&table)[JointId::kLimbJoints][Columns], int column);
    void PlayBellyPose(int phase) override;
    void PlayBackPose(int phase) override;
    void adjustment() override;
    // A pose that lasts too long is given up.
    bool GoesOn() override;
    // The common clamp rule, with a log line per call.
    void CalculateVel1(int joint, float target, float limit);
    // The common clamp rule.
    void CalculateVel2(int joint, float target, float limit);
    // A sine profile from one angle to another: gentle at both ends.
    void CalculateVel(int joint, float from, float to);
    float AngleDeg(int joint) const;
};
