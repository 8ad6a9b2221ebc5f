/*
 * Reads the wall clock and measures from two separate marks: mCycleStart, which both forms of
 * resetCycle move, and mIntervalMark, which only cycleInterval moves after construction.
 * Restarting a cycle therefore leaves the interval measurement alone.
 */
#include "Utilities/OnlineTimer.h"

#include <cstdio>

OnlineTimer::OnlineTimer() : mCycleStart(current()), mIntervalMark(mCycleStart)
{
}

timeval OnlineTimer::current()
{
    timeval t{};
    gettimeofday(&t, nullptr);
    return t;
}

std::string OnlineTimer::formatElapsed(timeval const& since, timeval const& until)
{
    double const seconds = static_cast<double>(until.tv_sec - since.tv_sec);
    double const micros = static_cast<double>(until.tv_usec - since.tv_usec);
    // From 10 s 900000 us to 12 s 100250 us the parts are 2 and -799750, which gives 1200250 us
    // and the text "1:200:250".
    long long const elapsed = static_cast<long long>(seconds * 1000000.0 + micros + 0.5); // us
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%03lld:%03lld", elapsed / 1000000, (elapsed / 1000) % 1000,
                  elapsed % 1000);
    return text;
}

long OnlineTimer::now() const
{
    timeval const t = current();
    double const seconds = static_cast<double>(t.tv_sec - mCycleStart.tv_sec);
    double const micros = static_cast<double>(t.tv_usec - mCycleStart.tv_usec);
    // Adding 0.5 before the cast rounds to the nearest millisecond: 1200.25 gives 1200, 1200.5
    // gives 1201.
    return static_cast<long>(seconds * 1000.0 + micros / 1000.0 + 0.5);
}

std::string OnlineTimer::now_string() const
{
    return formatElapsed(mCycleStart, current());
}

std::string OnlineTimer::cycleInterval()
{
    timeval const t = current();
    std::string const text = formatElapsed(mIntervalMark, t);
    // The same reading ends this interval and starts the next, so no time falls between them.
    mIntervalMark = t;
    return text;
}

void OnlineTimer::resetCycle(long cycle)
{
    Timer::resetCycle(cycle);
    mCycleStart = current();
}

std::string OnlineTimer::getDate()
{
    char text[64];
    if (asctime_r(&mCreationLocalTime, text) == nullptr)
    {
        // asctime_r ends its text with a newline; the fallback keeps that line end for the banner.
        return "\n";
    }
    return text;
}

void OnlineTimer::resetCycle()
{
    mCycleStart = current();
}
