#include "BehaviorControl/SetPlay/SetPlayTaker.h"

void SetPlayTaker::Update(Cycle const& cycle)
{
    bool movedOn = false;
    if (cycle.vision)
    {
        mOtherTouchFrames = cycle.otherTouches ? mOtherTouchFrames + 1 : 0;
        movedOn = mKeepOff && cycle.ballSeen && ballMovedOn(cycle);
    }
    bool const otherTouched = mOtherTouchFrames >= kOtherTouchFrames || movedOn;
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
    if (!mKeepOff)
    {
        forgetBall();
    }
}

bool SetPlayTaker::ballMovedOn(Cycle const& cycle)
{
    salt::Vector2f const& ball = cycle.ball;
    if (cycle.ballLocal.Length() < kRestAway)
    {
        mAnchorFrames = 0;
    }
    else if (mAnchorFrames > 0 && (ball - mAnchor).Length() <= kStillRadius)
    {
        ++mAnchorFrames;
    }
    else
    {
        mAnchor = ball;
        mAnchorFrames = 1;
    }
    if (!mRested && mAnchorFrames >= kStillFrames)
    {
        mRested = true;
        mRest = mAnchor;
        mRestLocal = cycle.ballLocal;
    }
    bool const moved = mRested && (ball - mRest).Length() > kMovedRadius &&
                       (cycle.ballLocal - mRestLocal).Length() > kMovedRadius;
    mMovedFrames = moved ? mMovedFrames + 1 : 0;
    return mMovedFrames >= kOtherTouchFrames;
}

void SetPlayTaker::forgetBall()
{
    mAnchorFrames = 0;
    mRested = false;
    mMovedFrames = 0;
}

bool SetPlayTaker::KeepsOffBall() const
{
    return mKeepOff;
}
