/*
 * Puts the ball and the player at chosen places, runs a plan and judges it by two outputs: the
 * block message and its stamp in MessageStorage, and the trace in the captured main log. SetUp
 * starts the services before each test body, so the bodies can construct plans and managers at
 * once. The world has to be set before each run, since the results are read straight after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "AdvancedAgent/GoaliePlan.h"
#include "AdvancedAgent/MessageStorage.h"
#include "AdvancedAgent/PlanManager.h"
#include "PlanningFixture.h"
#include "Utilities/StaticModule.h"

namespace
{
class PlanTest : public PlanningFixture
{
  protected:
    void SetUp() override { Start(); }

    static std::string blockMessage()
    {
        return StaticModule<MessageStorage>::getInstance().getPlan2PathPlanningMsg();
    }
    static float blockStamp()
    {
        return StaticModule<MessageStorage>::getInstance().getPlan2PathPlanningUpdateCycle();
    }
};
} // namespace

TEST_F(PlanTest, GoalkeeperIgnoresABallFarFromItsGoal)
{
    GoaliePlan plan;
    setBall(8.0f, 0.0f); // 20 m from (-12, 0)
    plan.run();
    // The 20 m exceed the 18 m limit named in the log line, so the plan ends at once and leaves no
    // block message.
    EXPECT_TRUE(plan.isFinished());
    EXPECT_EQ(blockMessage(), "");
    EXPECT_NE(mainLog().find("GoaliePlan::run()-->distOurGoal2Ball >= 18"), std::string::npos);
}

TEST_F(PlanTest, GoalkeeperReplansOnlyAfterTheBallMovedMoreThanThirtyCentimetres)
{
    GoaliePlan plan;
    setSimTime(1.0f);
    setBall(-6.0f, 1.8f);
    plan.run();
    EXPECT_FALSE(plan.isFinished());
    ASSERT_NE(blockMessage(), "");
    EXPECT_FLOAT_EQ(blockStamp(), 1.0f);

    setSimTime(1.02f);
    setBall(-6.0f, 2.0f); // 0.2 m further
    plan.run();
    // The simulation time is already 1.02, so a stamp still at 1.0 shows that the earlier block
    // point was kept.
    EXPECT_FLOAT_EQ(blockStamp(), 1.0f);

    setSimTime(1.04f);
    setBall(-6.0f, 2.5f); // 0.7 m from where the last block point was planned
    plan.run();
    EXPECT_FLOAT_EQ(blockStamp(), 1.04f);
    // 0.5 m short of the ball on the line from the goal centre: (-12, 0) + (6, 2.5) / 6.5 * 6.
    EXPECT_EQ(blockMessage(), "(Block (b -6.46154 2.30769))");
    EXPECT_NE(mainLog().find("GoaliePlan::genMsg()-->o_msg = (Block (b -6.46154 2.30769))"),
              std::string::npos);
}

TEST_F(PlanTest, BallOnTheGoalCentreBlocksAtTheCentre)
{
    GoaliePlan plan;
    // At zero distance the line from goal centre to ball has no direction; the block point must
    // still come out as the centre, not as NaN.
    setBall(-12.0f, 0.0f);
    plan.run();
    EXPECT_EQ(blockMessage(), "(Block (b -12 0))");
}

TEST_F(PlanTest, ManagerGivesTheKeeperItsPlanAndFieldPlayersPositioning)
{
    PlanManager manager;
    EXPECT_NE(mainLog().find("PlanManager::PlanManager()-->A PlanManager is constructed."),
              std::string::npos);

    // The field player goes first because the log accumulates over the test and the keeper's turn
    // leaves a block message: the two checks for absence below could not follow it.
    setSelf(5, 1.0f, 2.0f);
    setBall(-6.0f, 1.0f);
    EXPECT_TRUE(manager.selectPlan());
    EXPECT_NE(mainLog().find("PlanManager::selectPlan()-->start a PositioningPlan"), std::string::npos);
    EXPECT_NE(mainLog().find("PositioningPlan::run()\n"), std::string::npos);
    EXPECT_NE(mainLog().find("PositioningPlan::run()-->selfPos = "), std::string::npos);
    EXPECT_EQ(mainLog().find("start a GoalPlan"), std::string::npos);
    EXPECT_EQ(blockMessage(), "");

    setSelf(1, -11.0f, 0.0f);
    EXPECT_TRUE(manager.selectPlan());
    EXPECT_NE(mainLog().find("GoaliePlan::run()"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that leaves the coordinates open.
    EXPECT_EQ(blockMessage().rfind("(Block (b ", 0), 0u);
}
