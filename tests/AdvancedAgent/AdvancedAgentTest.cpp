/*
 * Drives the agent singleton through construction, mode selection, test() and run(), and judges it
 * by its effects. Each test calls Start() before it reaches the agent through StaticModule, and
 * Reconfigure() swaps the mode keys in the middle of a test. Results are read back from the logs,
 * the MessageStorage singleton and the matlab data file. The logs gather text across the calls of
 * one test, so the order of calls and checks matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "AdvancedAgent/AdvancedAgent.h"
#include "AdvancedAgent/MessageStorage.h"
#include "PlanningFixture.h"
#include "Utilities/StaticModule.h"

namespace
{
std::string const kPlan = "/Kestro/AdvancedAgent/";

class AdvancedAgentTest : public PlanningFixture
{
  protected:
    static AdvancedAgent& agent() { return StaticModule<AdvancedAgent>::getInstance(); }

    static kestro::test::TestConfig Modes(char const* matchPlan, char const* testPathPlanning,
                                          char const* testPlan)
    {
        return PlanningConfig()
            .set(kPlan + "MatchPlan", matchPlan)
            .set(kPlan + "PathPlanning/TestPathPlanning", testPathPlanning)
            .set(kPlan + "TestPlan", testPlan);
    }
};
} // namespace

TEST_F(AdvancedAgentTest, ConstructionSetsUpIdleComponent)
{
    Start();
    std::size_t const manager = mainLog().find("PlanManager::PlanManager()-->A PlanManager is constructed.");
    std::size_t const self =
        mainLog().find("AdvancedAgent::AdvancedAgent()-->An AdvancedAgent is constructed.");
    ASSERT_NE(manager, std::string::npos);
    ASSERT_NE(self, std::string::npos);
    EXPECT_LT(manager, self);
    EXPECT_EQ(agent().getMode(), 3);
    EXPECT_EQ(agent().getTactics(), 0);
    EXPECT_TRUE(agent().mSendDebugInfo);
    EXPECT_EQ(agent().mDebugMsg, "");
}

TEST_F(AdvancedAgentTest, RunModeFollowsTheFirstTrueKey)
{
    Start();
    struct Case
    {
        char const* matchPlan;
        char const* testPathPlanning;
        char const* testPlan;
        int mode;
    };
    // The keys rank MatchPlan, TestPathPlanning, TestPlan: 1,1,1 gives mode 2, while 0,1,1 gives 0
    // although TestPlan is set too. The fourth row shows that words count as well as digits.
    for (Case const& c : {Case{"1", "1", "1", 2}, Case{"1", "0", "1", 2}, Case{"0", "1", "1", 0},
                          Case{"False", "0", "true", 1}, Case{"0", "1", "0", 0}})
    {
        Reconfigure(Modes(c.matchPlan, c.testPathPlanning, c.testPlan));
        agent().selectRunModeByFile();
        EXPECT_EQ(agent().getMode(), c.mode) << c.matchPlan << c.testPathPlanning << c.testPlan;
    }
    // With no key set the mode stays as it was.
    Reconfigure(Modes("0", "0", "0"));
    agent().selectRunModeByFile();
    EXPECT_EQ(agent().getMode(), 0);
}

TEST_F(AdvancedAgentTest, TestWithoutModeEndsTheProcess)
{
    // The threadsafe style runs the statement in a freshly started child process, so the exit
    // inside test() does not end the test runner.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Start(Modes("0", "0", "0"));
    EXPECT_EXIT(agent().test(), ::testing::ExitedWithCode(0), "");
}

TEST_F(AdvancedAgentTest, TestRunsTheSelectedMode)
{
    Start(Modes("0", "0", "1"));
    agent().test();
    EXPECT_NE(mainLog().find("AdvancedAgent::testDecison()"), std::string::npos);
    // This has to be checked before the path planning run below, which creates that file.
    EXPECT_FALSE(mFolder.exists("matlab/data.m"));

    Reconfigure(Modes("0", "1", "0"));
    agent().test();
    EXPECT_NE(mainLog().find("AdvancedAgent::testPathPlanning()"), std::string::npos);
    EXPECT_TRUE(mFolder.exists("matlab/data.m"));
    EXPECT_NE(StaticModule<MessageStorage>::getInstance().getPathPlanning2ActionMsg(), "");
}

TEST_F(AdvancedAgentTest, MatchPlanOfTheKeeperEndsInWayPoints)
{
    Start(Modes("1", "0", "0"));
    setSimTime(3.0f);
    setSelf(1, -11.0f, 0.0f);
    setBall(-6.0f, 0.0f);
    agent().test();
    EXPECT_NE(mainLog().find("AdvancedAgent::matchPlan()"), std::string::npos);
    // The block point lies half a metre from the ball on the player's side: -6 - 0.5 = -6.5.
    EXPECT_EQ(StaticModule<MessageStorage>::getInstance().getPlan2PathPlanningMsg(), "(Block (b -6.5 0))");
    std::vector<std::vector<float>> const sent =
        parseWayPoints(StaticModule<MessageStorage>::getInstance().getPathPlanning2ActionMsg());
    ASSERT_GE(sent.size(), 2u);
    EXPECT_FLOAT_EQ(sent[0][0], -11.0f);
}

TEST_F(AdvancedAgentTest, RunReportsToTheDebuggerOnlyWhileAskedTo)
{
    Start();
    agent().run();
    // The whole log is compared, so the same single line after the second run shows that nothing
    // was added.
    EXPECT_EQ(mDebugLog.str(), "AdvancedAgent::sendMsg2GuiDebugger\n");
    agent().mSendDebugInfo = false;
    agent().run();
    EXPECT_EQ(mDebugLog.str(), "AdvancedAgent::sendMsg2GuiDebugger\n");
}
