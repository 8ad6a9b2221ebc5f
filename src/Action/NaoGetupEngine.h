// Nao get-up engine: key-frame sequences off the belly and the back, with timed poses and a give-up limit.
#pragma once

#include "Action/GetupEngine.h"

class NaoGetupEngine : public GetupEngine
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
    enum TPhaseForGetUpFromBack
    {
        GetUpFB1 = 0,
        GetUpFB2,
        GetUpFB3,
        GetUpFB4,
        GetUpFB5
    };
    enum LyingState
    {
        OnBelly = 0,
        OnBack = 1,
        OnSide = 2,
        Undetermined = 3
    };

    explicit NaoGetupEngine(GetupEngineInterfaces const& engineInterfaces);

    // One cycle; true while a get-up runs. False when it ends, on the side, and when a pose has lasted
    // too long.
    bool executeParameterized() override;

    int GetGetUpPhase() const { return mGetUpPhase; }
    int GetGetUpFromBackPhase() const { return mGetUpFromBackPhase; }
    int GetLyingState() const { return mLyingState; }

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
    void Init();
    void gettingUp();
    void gettingUpFromBack();
    // Restarts the pose clock and logs the transition.
    void EnterPose(char const* label);
    // One column of a pose table whose rows are the joints 4..23.
    template <int Columns> void PlayPose(PoseJoint const (&table)[20][Columns], int column);
    void adjustment();
    // The common clamp rule, with a log line per call.
    void CalculateVel1(int joint, float target, float limit);
    // The common clamp rule.
    void CalculateVel2(int joint, float target, float limit);
    // A sine profile from one angle to another: gentle at both ends.
    void CalculateVel(int joint, float from, float to);
    float AngleDeg(int joint) const;
    int Elapsed() const;

    int mGetUpPhase;         // a TPhaseForGetUp
    int mGetUpFromBackPhase; // a TPhaseForGetUpFromBack
    int mLyingState;         // a LyingState
    int mPhaseStartCycle;    // CurrentCycle when the current pose began
    bool mInit;              // examine the robot on the next call
    bool mFinished;          // the sequence has passed its last pose, or a side pose ran
};
