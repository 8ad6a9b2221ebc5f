// Picks the plan of the cycle: the goalkeeper's for player 1, else the first needed field-player plan.
#pragma once

#include <stack>

#include "AdvancedAgent/DribblePlan.h"
#include "AdvancedAgent/GoalPlan.h"
#include "AdvancedAgent/GoaliePlan.h"
#include "AdvancedAgent/PositioningPlan.h"

class PlanManager
{
  public:
    PlanManager();
    ~PlanManager();

    PlanManager(PlanManager const&) = delete;
    PlanManager& operator=(PlanManager const&) = delete;

    // Runs the chosen plan; a plan is always found.
    bool selectPlan();

  private:
    std::stack<Plan*> mPlanStack; // kept empty: plans are not stacked yet
    PositioningPlan* mPositioningPlan;
    GoaliePlan* mGoaliePlan;
    DribblePlan* mDribblePlan;
    GoalPlan* mGoalPlan;
};
