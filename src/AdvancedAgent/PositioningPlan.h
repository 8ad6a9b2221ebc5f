// Plan of a field player that takes up its position; so far it reports where the ball and the agent are.
#pragma once

#include "AdvancedAgent/Plan.h"

class PositioningPlan : public Plan
{
  public:
    PositioningPlan();

    void run() override;
    bool isNeeded() override;
    void genMsg() override;
};
