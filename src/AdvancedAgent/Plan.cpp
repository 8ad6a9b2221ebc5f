/*
 * Holds what the concrete plans share: a name given at construction, a finished flag that starts
 * as false, and access to the main log, where logCall() writes lines such as
 * "PositioningPlan::run()".
 */
#include "AdvancedAgent/Plan.h"

#include <utility>

#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"

Plan::Plan(std::string name) : mFinished(false), mName(std::move(name))
{
}

Plan::~Plan() = default;

bool Plan::isFinished() const
{
    return mFinished;
}

std::string const& Plan::getName() const
{
    return mName;
}

LogStream& Plan::mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}

void Plan::logCall(char const* method) const
{
    mainLog() << mName << "::" << method << "()" << std::endl;
}
