#include "BehaviorControl/SetPlay/KickOffBeam.h"

#include <cmath>

bool KickOffBeam::Update(bool ballSeen, salt::Vector2f const& ball, bool walking)
{
    ++mSinceBeam;
    mStandCycles = walking ? 0 : mStandCycles + 1;
    bool beam = mBeams == 0 && (mStandCycles >= kStandCycles || ++mWaited > kMaxStandWait);
    if (mBeams > 0 && mBeams < kMaxBeams && mSinceBeam > kSettleCycles)
    {
        // A ball seen anywhere else is not yet on the centre spot (after a goal it lies in the goal until the
        // kick-off), or lies where the kick-off's step or pass takes it from.
        beam = ballSeen && ball.x() > 0.0f && ball.x() < kClearX && std::fabs(ball.y()) < kToesHalfWidth;
    }
    if (beam)
    {
        ++mBeams;
        mSinceBeam = 0;
    }
    return beam;
}

void KickOffBeam::Reset()
{
    mBeams = 0;
    mWaited = 0;
}
