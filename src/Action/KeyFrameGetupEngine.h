// Base of the key-frame get-up engines: which way the robot lies, the pose of each sequence, and the cycle
// that runs them.
#pragma once

#include "Action/GetupEngine.h"

class KeyFrameGetupEngine : public GetupEngine
{
  public:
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

    // One cycle: examine the robot when due, then the transitions and the pose of its sequence, or the
    // side pose. True while a get-up runs.
    bool executeParameterized() final;

    int GetGetUpPhase() const { return mGetUpPhase; }
    int GetGetUpFromBackPhase() const { return mGetUpFromBackPhase; }
    int GetLyingState() const { return mLyingState; }

  protected:
    // bellyPhaseLog: the text before the belly phase in the line logged each belly cycle.
    KeyFrameGetupEngine(GetupEngineInterfaces const& engineInterfaces, char const* bellyPhaseLog);

    // Both sequences back at their first pose, whose clock starts now.
    void RestartSequences();
    // Cycles since the current pose began.
    int Elapsed() const;

    // A pose that lasts this long is given up and the robot examined afresh.
    static constexpr int kPoseCycleLimit = 169;

    int mGetUpPhase;         // pose of the belly sequence, a TPhaseForGetUp of the engine
    int mGetUpFromBackPhase; // a TPhaseForGetUpFromBack
    int mLyingState;         // a LyingState
    int mPhaseStartCycle;    // CurrentCycle when the current pose began
    bool mInit;              // examine the robot on the next call
    bool mFinished;          // the sequence has passed its last pose, or a side pose ran

  private:
    // Restarts the sequences and judges mLyingState.
    virtual void Init() = 0;
    // Passes the poses that have ended; the cycle and the pose clock are logged before.
    virtual void gettingUp() = 0;
    virtual void gettingUpFromBack() = 0;
    virtual void PlayBellyPose(int phase) = 0;
    virtual void PlayBackPose(int phase) = 0;
    // Rolls the robot off its side.
    virtual void adjustment() = 0;
    // Whether an unfinished get-up goes on this cycle; without a time limit it always does.
    virtual bool GoesOn() { return true; }

    char const* const mBellyPhaseLog;
};
