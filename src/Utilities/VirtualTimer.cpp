/*
 * Keeps a millisecond count that setCurMS supplies and a numbered resetCycle puts back to 0.
 */
#include "Utilities/VirtualTimer.h"

VirtualTimer::VirtualTimer() : mCurMS(0)
{
}

long VirtualTimer::now() const
{
    return mCurMS;
}

void VirtualTimer::resetCycle(long cycle)
{
    Timer::resetCycle(cycle);
    mCurMS = 0;
}

void VirtualTimer::setCurMS(long ms)
{
    mCurMS = ms;
}
