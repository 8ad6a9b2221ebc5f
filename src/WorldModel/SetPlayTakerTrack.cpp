#include "WorldModel/SetPlayTakerTrack.h"

void SetPlayTakerTrack::Update(Cycle const& cycle)
{
    if (mWasOwnSetPlay && cycle.playOn && cycle.ourNearest != 0)
    {
        mTaker = cycle.ourNearest;
        mTakenAt = cycle.time;
    }
    mWasOwnSetPlay = cycle.ownSetPlay;
    if (!cycle.playOn)
    {
        // Through our next set play the last taker stays known; any other mode starts afresh.
        mTaker = cycle.ownSetPlay ? mTaker : 0;
    }
    else if (cycle.time - mTakenAt > kMemory)
    {
        mTaker = 0;
    }
}

void SetPlayTakerTrack::Release()
{
    mTaker = 0;
}
