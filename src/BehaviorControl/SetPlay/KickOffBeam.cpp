#include "BehaviorControl/SetPlay/KickOffBeam.h"

#include "BehaviorControl/SetPlay/SetPlayApproach.h"

bool KickOffBeam::Update(bool ballSeen, salt::Vector2f const& ball)
{
    ++mSinceBeam;
    mSinceSighting = ballSeen ? 0 : mSinceSighting + 1;
    bool beam = !mBeamed;
    if (mBeamed && mSinceBeam > kSettleCycles)
    {
        // Off the pass's spot the taker would first step the ball to it, for a second or more of the
        // kick-off; before it, the beam costs nothing. (After a goal the ball lies in the goal until the
        // kick-off: no sighting there is on the spot.)
        bool const clear = ball.x() >= kClearX && SetPlayApproach::AtBallSpot(ball);
        beam = ballSeen ? !clear : mSinceSighting > kSettleCycles;
    }
    if (beam)
    {
        mBeamed = true;
        mSinceBeam = 0;
    }
    return beam;
}

void KickOffBeam::Reset()
{
    mBeamed = false;
}
