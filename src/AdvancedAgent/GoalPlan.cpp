/*
 * Logs run and genMsg through logCall and always answers isNeeded with false.
 */
#include "AdvancedAgent/GoalPlan.h"

#include "Utilities/LogStream.h"

GoalPlan::GoalPlan() : Plan("GoalPlan")
{
}

void GoalPlan::run()
{
    logCall("run");
}

bool GoalPlan::isNeeded()
{
    return false;
}

void GoalPlan::genMsg()
{
    logCall("genMsg");
}
