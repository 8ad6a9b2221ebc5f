/*
 * Holds the latest plan text and the latest path text, stamping each write with the world model's
 * simulation time. PathPlanning::checkMsg() compares the plan stamp with the current time to tell
 * a fresh message from an old one.
 */
#include "AdvancedAgent/MessageStorage.h"

#include <utility>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"

MessageStorage::MessageStorage() : mPlan2PathPlanningTime(-1.0f), mPathPlanning2ActionTime(-1.0f)
{
    StaticModule<Logger>::getInstance()["MainLog"]
        << "MessageStorage::MessageStorage-->MessageStorage is constructed." << std::endl;
    resetAll();
}

void MessageStorage::resetAll()
{
    // Only the texts are emptied; both time stamps keep their values.
    mPlan2PathPlanningMsg.clear();
    mPathPlanning2ActionMsg.clear();
    mUnused.clear();
}

void MessageStorage::setPlan2PathPlanningMsg(std::string msg)
{
    mPlan2PathPlanningMsg = std::move(msg);
    mPlan2PathPlanningTime = StaticModule<WorldModel>::getInstance().getMySimTime();
}

void MessageStorage::setPathPlanning2ActionMsg(std::string msg)
{
    mPathPlanning2ActionMsg = std::move(msg);
    mPathPlanning2ActionTime = StaticModule<WorldModel>::getInstance().getMySimTime();
}
