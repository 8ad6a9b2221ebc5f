// Log clock driven from outside: its time is whatever was last set with setCurMS.
#pragma once

#include "Utilities/Timer.h"

class VirtualTimer : public Timer
{
  public:
    VirtualTimer();

    long now() const override;
    void resetCycle(long cycle) override;
    using Timer::resetCycle;
    void setCurMS(long ms);

  private:
    long mCurMS; // ms since the cycle start
};
