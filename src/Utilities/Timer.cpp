/*
 * Stores the cycle number, -1 until a numbered resetCycle, and the creation time in local form.
 */
#include "Utilities/Timer.h"

Timer::Timer() : mCycle(-1), mCreationTime(std::time(nullptr)), mCreationLocalTime()
{
    localtime_r(&mCreationTime, &mCreationLocalTime);
}

Timer::~Timer() = default;

long Timer::getCycle() const
{
    return mCycle;
}

void Timer::resetCycle(long cycle)
{
    mCycle = cycle;
}
