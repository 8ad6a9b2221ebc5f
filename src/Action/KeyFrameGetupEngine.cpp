/*
 * Runs a get-up as a small state machine: examine how the robot lies, then advance and play the
 * matching sequence cycle by cycle until it finishes or is given up. Derived engines supply the
 * examination, transitions and poses; the phases, the pose clock and the two flags are shared with
 * them.
 */
#include "Action/KeyFrameGetupEngine.h"

#include "Action/MotionCycle.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

namespace
{
LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}
} // namespace

KeyFrameGetupEngine::KeyFrameGetupEngine(GetupEngineInterfaces const& engineInterfaces,
                                         char const* bellyPhaseLog)
    : GetupEngine(engineInterfaces), mGetUpPhase(0), mGetUpFromBackPhase(GetUpFB1), mLyingState(Undetermined),
      mPhaseStartCycle(0), mInit(true),
      // As after a finished get-up.
      mFinished(true), mBellyPhaseLog(bellyPhaseLog)
{
}

bool KeyFrameGetupEngine::executeParameterized()
{
    if (mInit)
    {
        Init();
        mInit = false;
    }
    switch (mLyingState)
    {
    case OnBelly:
        actionLog() << "GettingUp: " << CurrentMotionCycle() << "  " << mPhaseStartCycle << std::endl;
        // Transitions come before the pose, so a pose reached now is followed by its successor in
        // the same cycle.
        gettingUp();
        actionLog() << mBellyPhaseLog << mGetUpPhase << std::endl;
        // The first pose of a sequence starts a new get-up.
        if (mGetUpPhase == 0)
        {
            mFinished = false;
        }
        PlayBellyPose(mGetUpPhase);
        break;
    case OnBack:
        actionLog() << " GetUpFromBack Phase" << mGetUpFromBackPhase << std::endl;
        actionLog() << "GettingUpFromBack: " << CurrentMotionCycle() << "  " << mPhaseStartCycle << std::endl;
        gettingUpFromBack();
        if (mGetUpFromBackPhase == GetUpFB1)
        {
            mFinished = false;
        }
        PlayBackPose(mGetUpFromBackPhase);
        break;
    default:
        actionLog() << "On my Side!!!!" << std::endl;
        adjustment();
        // Makes this call return false, so a side pose never blocks other actions.
        mFinished = true;
        break;
    }
    // Giving up leaves mFinished false; only mInit brings the restart.
    if (!mFinished && GoesOn())
    {
        return true;
    }
    // The next call examines the robot again.
    mInit = true;
    return false;
}

void KeyFrameGetupEngine::RestartSequences()
{
    mGetUpPhase = 0;
    mGetUpFromBackPhase = GetUpFB1;
    mPhaseStartCycle = CurrentMotionCycle();
}

int KeyFrameGetupEngine::Elapsed() const
{
    return CurrentMotionCycle() - mPhaseStartCycle;
}
