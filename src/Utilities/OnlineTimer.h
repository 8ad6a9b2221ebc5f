// Wall-clock timer of a log; its time text reads seconds:milliseconds:microseconds.
#pragma once

#include <sys/time.h>

#include <string>

#include "Utilities/Timer.h"

class OnlineTimer : public Timer
{
  public:
    OnlineTimer();

    long now() const override;
    std::string now_string() const override;
    std::string cycleInterval() override;
    void resetCycle(long cycle) override;
    std::string getDate() override;
    void resetCycle() override;

    // The elapsed time from since to until, in the log's time text form.
    static std::string formatElapsed(timeval const& since, timeval const& until);

  private:
    static timeval current();

    timeval mCycleStart;   // wall clock at the cycle start
    timeval mIntervalMark; // wall clock at the last cycleInterval()
};
