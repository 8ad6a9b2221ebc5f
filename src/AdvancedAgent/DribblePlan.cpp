/*
 * Logs its run and genMsg calls through logCall, while isNeeded always declines.
 */
#include "AdvancedAgent/DribblePlan.h"

#include "Utilities/LogStream.h"

DribblePlan::DribblePlan() : Plan("DribblePlan")
{
}

void DribblePlan::run()
{
    logCall("run");
}

bool DribblePlan::isNeeded()
{
    return false;
}

void DribblePlan::genMsg()
{
    logCall("genMsg");
}
