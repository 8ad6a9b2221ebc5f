/*
 * Logs the positions of the ball and the agent as the world model holds them, and writes no
 * message for the path planner. Its isNeeded() always agrees, which suits a last choice.
 */
#include "AdvancedAgent/PositioningPlan.h"

#include "Utilities/LogStream.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

PositioningPlan::PositioningPlan() : Plan("PositioningPlan")
{
}

void PositioningPlan::run()
{
    WorldModel& wm = StaticModule<WorldModel>::getInstance();
    logCall("run");
    mainLog() << "PositioningPlan::run()-->ballPos = " << wm.getBall().pos << std::endl;
    mainLog() << "PositioningPlan::run()-->selfPos = " << wm.getSelf().pos << std::endl;
}

bool PositioningPlan::isNeeded()
{
    return true;
}

void PositioningPlan::genMsg()
{
    logCall("genMsg");
}
