// Clock of one log: the cycle number and the time since the log's last cycle start.
#pragma once

#include <ctime>
#include <string>

class Timer
{
  public:
    Timer();
    virtual ~Timer();

    virtual long now() const = 0; // ms since the cycle start
    virtual std::string now_string() const = 0;
    virtual std::string cycleInterval() = 0; // time since the last call, which restarts that interval
    virtual long getCycle() const;
    virtual void resetCycle(long cycle);
    virtual std::string getDate() = 0;
    virtual void resetCycle() = 0;

  protected:
    long mCycle;
    std::time_t mCreationTime; // s since the epoch
    // Kept by value: the buffer behind localtime() is overwritten by its next call.
    std::tm mCreationLocalTime;
};
