// Plan to dribble: never needed yet; it only reports that it was asked to run.
#pragma once

#include "AdvancedAgent/Plan.h"

class DribblePlan : public Plan
{
  public:
    DribblePlan();

    void run() override;
    bool isNeeded() override;
    void genMsg() override;
};
