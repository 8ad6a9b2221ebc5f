/*
 * Checks how an agent, its behaviour and the shared interfaces are tied together. The fixture puts
 * a configuration into a temporary folder and sets up the modules; a test then runs the behaviour
 * through the agent, or asks it directly, and reads the outcome from the request or the behaviour.
 * No engine is created here, so a run ends in the fallback action.
 */
#include <gtest/gtest.h>

#include <string>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "BehaviorControl/XabslBehaviorControl.h"
#include "BehaviorControl/XabslBehaviorControlAgentInterface.h"
#include "HeadControl/HeadMotionRequest.h"
#include "TempFolder.h"
#include "TestConfig.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "Utilities/XMLParser.h"
#include "WorldModel/WorldModel.h"

namespace
{

// A behaviour whose cycle is one engine run.
class EngineBehavior : public XabslBehaviorControl
{
  public:
    EngineBehavior(BehaviorControlInterfaces const& interfaces, int* deleted)
        : XabslBehaviorControl(interfaces, SolutionRequest::xabslBehaviorEngine), mDeleted(deleted)
    {
    }
    // Lets a test see who deletes the behaviour, and how often.
    ~EngineBehavior() override { ++*mDeleted; }
    void registerSymbolsAndBehaviors() override {}
    void execute() override { executeEngine(); }
    std::string GetActionCommand() override { return ""; }

  private:
    int* mDeleted;
};

class Agent : public XabslBehaviorControlAgentInterface
{
  public:
    using XabslBehaviorControlAgentInterface::XabslBehaviorControlAgentInterface;
    std::string GetActionCommand() override { return ""; }
};

class XabslBinding : public ::testing::Test
{
  protected:
    XabslBinding() : interfaces(info, request, head, "")
    {
        // The configuration is in place and the folder entered before the first module is
        // initialised.
        folder.writeConfig(kestro::test::TestConfig().xml());
        folder.enter();
        StaticModule<XMLParser>::init();
        StaticModule<WorldModel>::init();
        StaticModule<Logger>::init();
    }

    kestro::test::TempFolder folder;
    ActionInfo info;
    ActionRequest request;
    HeadMotionRequest head;
    // Built from the three members above, so it has to be declared after them.
    BehaviorControlInterfaces interfaces;
};

} // namespace

TEST_F(XabslBinding, AgentSelectsItselfAndAMissingEngineAsksToGetUp)
{
    int deleted = 0;
    auto* behavior = new EngineBehavior(interfaces, &deleted);
    {
        // The agent takes over the behaviour; the inner scope ends its life so that the deletion
        // can be counted.
        Agent agent("striker", behavior, interfaces);
        // Starts from another action, so getUp below must have been written by the run.
        request.actionID = ActionRequest::walk;
        agent.execute();
        EXPECT_EQ(behavior->selectedAgent(), "striker");
        EXPECT_EQ(request.actionID, ActionRequest::specialAction);
        EXPECT_EQ(request.specialActionRequest.specialActionID, SpecialActionRequest::getUp);
        EXPECT_EQ(behavior->generatedMainAction(), "specialAction : getUp");
    }
    EXPECT_EQ(deleted, 1);
}

TEST_F(XabslBinding, EngineClockIsTheAgentsCycleCounter)
{
    int deleted = 0;
    // On the stack, as no agent takes it over here.
    EngineBehavior behavior(interfaces, &deleted);
    StaticModule<WorldModel>::getInstance().getSelf().CurrentCycle = 42;
    EXPECT_EQ(behavior.frameNumber(), 42);
    EXPECT_EQ(behavior.moduleID(), SolutionRequest::BehaviorControl);
}

TEST_F(XabslBinding, NullBehaviorStopsTheProcess)
{
    // Runs in a child process; the text must appear in its error output.
    EXPECT_DEATH(Agent("nobody", nullptr, interfaces), "behaviorControl != 0");
}
