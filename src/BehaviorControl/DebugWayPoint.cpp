/*
 * Pairs a fixed position with a passed mark that can be set and cleared again.
 */
#include "BehaviorControl/DebugWayPoint.h"

DebugWayPoint::DebugWayPoint(salt::Vector2f const& position, bool passed) : mPos(position), mPassed(passed)
{
}

salt::Vector2f DebugWayPoint::pos() const
{
    return mPos;
}

bool DebugWayPoint::passed() const
{
    return mPassed;
}

void DebugWayPoint::setPassed(bool passed)
{
    mPassed = passed;
}
