// Plan to score: never needed yet; it only reports that it was asked to run.
#pragma once

#include "AdvancedAgent/Plan.h"

class GoalPlan : public Plan
{
  public:
    GoalPlan();

    void run() override;
    bool isNeeded() override;
    void genMsg() override;
};
