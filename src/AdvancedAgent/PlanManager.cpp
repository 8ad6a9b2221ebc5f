/*
 * Creates one plan of each kind, owns them until destruction and runs exactly one per selectPlan()
 * call. Player 1 gets the goalkeeper plan without isNeeded() being asked. For the others the order
 * of the tests is the priority: scoring before dribbling, with positioning as the fallback.
 */
#include "AdvancedAgent/PlanManager.h"

#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

namespace
{
LogStream& mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}
} // namespace

PlanManager::PlanManager()
    : mPositioningPlan(new PositioningPlan), mGoaliePlan(new GoaliePlan), mDribblePlan(new DribblePlan),
      mGoalPlan(new GoalPlan)
{
    mainLog() << "PlanManager::PlanManager()-->A PlanManager is constructed." << std::endl;
}

PlanManager::~PlanManager()
{
    delete mGoalPlan;
    delete mDribblePlan;
    delete mGoaliePlan;
    delete mPositioningPlan;
}

bool PlanManager::selectPlan()
{
    mainLog() << "PlanManager::selectPlan()" << std::endl;
    if (StaticModule<WorldModel>::getInstance().getSelf().GetUnum() == 1)
    {
        mGoaliePlan->run();
    }
    else if (mGoalPlan->isNeeded())
    {
        mainLog() << "PlanManager::selectPlan()-->start a GoalPlan" << std::endl;
        mGoalPlan->run();
    }
    else if (mDribblePlan->isNeeded())
    {
        mainLog() << "PlanManager::selectPlan()-->start a DribblePlan" << std::endl;
        mDribblePlan->run();
    }
    else
    {
        // No isNeeded() test is made here; PositioningPlan would return true in any case, which is
        // why selectPlan() can always report success.
        mainLog() << "PlanManager::selectPlan()-->start a PositioningPlan" << std::endl;
        mPositioningPlan->run();
    }
    return true;
}
