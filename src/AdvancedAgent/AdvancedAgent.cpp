/*
 * Runs one planning mode chosen by the configuration, and separately reports the agent's state to
 * a connected debugger. test reads the mode and dispatches on it; in match-plan mode the plan
 * manager selects a plan first and path planning runs only if that succeeds. run does no planning:
 * it logs and, while mSendDebugInfo is set, sends the planning report.
 */
#include "AdvancedAgent/AdvancedAgent.h"

#include <cstdlib>
#include <iostream>

#include "AdvancedAgent/DebuggerStateMessage.h"
#include "AdvancedAgent/PathPlanning.h"
#include "Net/Net.h"
#include "Utilities/LogStream.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"

namespace
{
// getMode hands these numbers out as plain ints, so renumbering them changes what its callers see.
constexpr int kModePathPlanningTest = 0;
constexpr int kModeDecisionTest = 1;
constexpr int kModeMatchPlan = 2;
constexpr int kModeNone = 3;

LogStream& mainLog()
{
    return StaticModule<Logger>::getInstance()["MainLog"];
}

bool configFlag(char const* xpath)
{
    return StaticModule<XMLParser>::getInstance().getXMLValue(xpath)->asBool();
}
} // namespace

AdvancedAgent::AdvancedAgent() : mMode(kModeNone), mTactics(0), mSendDebugInfo(true)
{
    mainLog() << "AdvancedAgent::AdvancedAgent()-->An AdvancedAgent is constructed." << std::endl;
}

void AdvancedAgent::run()
{
    mainLog() << "AdvancedAgent::run()" << std::endl;
    // DebuggerStateMessage::sendReferenceForm clears this flag, so the planning report stops once
    // a behaviour reports for itself; this class sets the flag only in its constructor.
    if (mSendDebugInfo)
    {
        sendInfo2GuiDebugger();
    }
}

void AdvancedAgent::test()
{
    mainLog() << "AdvancedAgent::run()" << std::endl;
    selectRunModeByFile();
    switch (mMode)
    {
    case kModePathPlanningTest:
        testPathPlanning();
        break;
    case kModeDecisionTest:
        testDecison();
        break;
    case kModeMatchPlan:
        matchPlan();
        break;
    // Reached when no configuration flag was set and mMode still holds kModeNone from the
    // constructor; the whole process ends with status 0.
    default:
        std::cout << "AdvancedAgent::run()-->No mode to run. Exiting..." << std::endl;
        std::exit(0);
    }
}

void AdvancedAgent::selectRunModeByFile()
{
    // The first set flag wins: with both MatchPlan and TestPlan set, the match plan runs. With
    // none set, mMode keeps its earlier value.
    if (configFlag("/Kestro/AdvancedAgent/MatchPlan"))
    {
        mMode = kModeMatchPlan;
    }
    else if (configFlag("/Kestro/AdvancedAgent/PathPlanning/TestPathPlanning"))
    {
        mMode = kModePathPlanningTest;
    }
    else if (configFlag("/Kestro/AdvancedAgent/TestPlan"))
    {
        mMode = kModeDecisionTest;
    }
}

void AdvancedAgent::testPathPlanning()
{
    mainLog() << "AdvancedAgent::testPathPlanning()" << std::endl;
    StaticModule<PathPlanning>::getInstance().test();
}

void AdvancedAgent::testDecison()
{
    mainLog() << "AdvancedAgent::testDecison()" << std::endl;
}

void AdvancedAgent::matchPlan()
{
    mainLog() << "AdvancedAgent::matchPlan()" << std::endl;
    if (mPlanManager.selectPlan())
    {
        StaticModule<PathPlanning>::getInstance().run();
    }
}

int AdvancedAgent::getTactics() const
{
    return mTactics;
}

void AdvancedAgent::setTactics()
{
}

void AdvancedAgent::sendInfo2GuiDebugger()
{
    StaticModule<Logger>::getInstance()["DebugLog"] << "AdvancedAgent::sendMsg2GuiDebugger" << std::endl;
    // The link is checked before planningText is called, so no text is built without a debugger.
    Net* const link = DebuggerStateMessage::connectedLink();
    if (link != nullptr)
    {
        link->PutMessage(DebuggerStateMessage::planningText());
    }
}
