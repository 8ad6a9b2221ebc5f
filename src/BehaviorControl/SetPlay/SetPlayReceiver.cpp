#include "BehaviorControl/SetPlay/SetPlayReceiver.h"

void SetPlayReceiver::Update(Cycle const& cycle)
{
    if (cycle.playOn && mWasOwnSetPlay)
    {
        // The server turned our set play into play on at its first touch: the player nearest to the ball
        // made it.
        mTaker = cycle.ourNearest != cycle.self ? cycle.ourNearest : 0;
        mTakenAt = cycle.gameTime;
    }
    else if (!cycle.playOn || cycle.ballAtFeet || cycle.gameTime - mTakenAt > kReceiveTime)
    {
        mTaker = 0;
    }
    mWasOwnSetPlay = cycle.ownSetPlay;
    mReceives = mTaker != 0 && cycle.ourNearest == mTaker && cycle.ourSecond == cycle.self;
}

bool SetPlayReceiver::Receives() const
{
    return mReceives;
}
