// Team get-up engine: key-frame sequences off the belly and off the back, each pose held until it is reached.
#pragma once

#include <vector>

#include "Action/GetupEngine.h"

class Kestro3DGetupEngine : public GetupEngine
{
  public:
    enum TPhaseForGetUp
    {
        GetUp1 = 0,
        GetUp2,
        GetUp3,
        GetUp4,
        GetUp5,
        GetUp6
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

    explicit Kestro3DGetupEngine(GetupEngineInterfaces const& engineInterfaces);

    // One cycle; true while a get-up runs, false in the cycle that reaches its last pose and on the side.
    bool executeParameterized() override;

    int GetGetUpPhase() const { return mGetUpPhase; }
    int GetGetUpFromBackPhase() const { return mGetUpFromBackPhase; }
    int GetLyingState() const { return mLyingState; }

  private:
    // A joint that a pose watches: within 0.1 degree of value, or beyond it when above is set.
    struct Watch
    {
        int joint;
        float value; // degrees
        bool above;
    };
    using PoseWatches = std::vector<std::vector<Watch>>;

    void Init();
    void gettingUp();
    void gettingUpFromBack();
    // Passes every pose from phase on whose watched joints hold; the last pass sets mFinished.
    void PassReachedPoses(PoseWatches const& watches, int& phase);
    bool Reached(Watch const& watch) const;
    // One column of a pose table: target and limit in degrees for the joints 4..23.
    void PlayPose(float const (*table)[6][2], int column);
    void adjustment();
    // The common clamp rule, but 1.9 times the error inside the limit.
    void CalculateVel(int joint, float target, float limit);

    int mGetUpPhase;         // a TPhaseForGetUp
    int mGetUpFromBackPhase; // a TPhaseForGetUpFromBack
    int mLyingState;         // a LyingState
    int mPhaseStartCycle;    // CurrentCycle when the current pose began; logged only
    bool mInit;              // examine the robot on the next call
    bool mFinished;          // the last pose of a sequence has been reached
};
