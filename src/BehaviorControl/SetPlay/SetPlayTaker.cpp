#include "BehaviorControl/SetPlay/SetPlayTaker.h"

void SetPlayTaker::Update(Cycle const& cycle)
{
    if (cycle.vision)
    {
        mOtherTouchFrames = cycle.otherTouches ? mOtherTouchFrames + 1 : 0;
    }
    bool const otherTouched = mOtherTouchFrames >= kOtherTouchFrames;
    if (cycle.ownSetPlay)
    {
        mKeepOff = false;
        if (cycle.selfTouches)
        {
            mTouchedLast = true;
        }
        else if (otherTouched)
        {
            mTouchedLast = false;
        }
    }
    else if (cycle.playOn)
    {
        // The simulator turns an own set play into play on at its first touch; whoever made it is the
        // taker. When the agent was at the ball, it counts itself the taker, even if another was too.
        if (mWasOwnSetPlay)
        {
            mKeepOff = mTouchedLast || cycle.selfTouches;
        }
        else if (otherTouched)
        {
            mKeepOff = false;
        }
        mTouchedLast = false;
    }
    else
    {
        // The other side's set play, a goal or a new kick-off: the rule starts afresh.
        mKeepOff = false;
        mTouchedLast = false;
    }
    mWasOwnSetPlay = cycle.ownSetPlay;
}

bool SetPlayTaker::KeepsOffBall() const
{
    return mKeepOff;
}
