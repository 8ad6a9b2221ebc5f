/*
 * Drives the walk behaviour the way a debugging session would: a test puts a command text into the
 * scene, places the agent, runs a cycle and reads the walk request. The scene, the behaviour and
 * the request live through a whole test, so what one cycle leaves behind is the start of the next.
 * To tell a written request from a leftover one, tests call poison() before the cycle and check
 * the values or untouched() after it.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "BehaviorControl/WalkPathPlanningControl.h"
#include "DebugScene.h"

namespace
{
class WalkPathPlanningControlTest : public testing::Test
{
  protected:
    // Must stay ahead of the behaviour, whose initialiser takes the handler and interfaces from
    // it.
    DebugScene scene;
    WalkPathPlanningControl behaviour{scene.handler, scene.interfaces()};

    WalkRequest const& walk() const { return scene.walk(); }

    // Values no test writes, so an untouched request shows.
    void poison()
    {
        scene.request.actionID = ActionRequest::stand;
        scene.request.walkRequest.translation = salt::Vector2f(9, 9);
        scene.request.walkRequest.rotation = 99;
    }
    // Has to list the same values as poison(), and means something only after it.
    bool untouched() const
    {
        return scene.request.actionID == ActionRequest::stand && walk().translation == salt::Vector2f(9, 9) &&
               walk().rotation == 99;
    }
    // Runs one cycle and tells what was written to standard output.
    std::string cycle()
    {
        // GoogleTest allows one capture of standard output at a time, so each is fetched before
        // the next cycle starts.
        testing::internal::CaptureStdout();
        behaviour.execute();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(WalkPathPlanningControlTest, WalksThroughTheWayPointsInOrderAndThenStops)
{
    scene.command("(w (1 1) (2 0) (NULL))");
    poison();
    cycle();
    // Toward (1, 1), 45 degrees left; the action is never written.
    EXPECT_EQ(scene.request.actionID, ActionRequest::stand);
    expectWalk(walk(), 0.06f, -0.04f, 5.0, "first way point");
    EXPECT_TRUE(scene.log.contains("WalkPathPlanningControl::testWayPoint-->GoToPoint((1, 1))"));

    // Within 0.3 m of the first: on to the second in the same cycle, 39 degrees right.
    scene.placeAgent(0.9f, 0.9f, 0.0f);
    cycle();
    EXPECT_LT(walk().rotation, -4.99);
    EXPECT_GT(walk().translation.y(), 0.0f);

    scene.placeAgent(2.1f, 0.1f, 0.0f);
    poison();
    // The agent is 0.14 m from (2, 0), so the last point counts as reached too, and with none left
    // nothing is written.
    cycle();
    EXPECT_TRUE(untouched());

    // The same command text in later cycles leaves the passed points passed.
    scene.placeAgent(0.0f, 0.0f, 0.0f);
    // The request still holds the poison, since the cycle before wrote nothing.
    cycle();
    EXPECT_TRUE(untouched());
    // A new text starts afresh.
    scene.command(" (w (1 1) (2 0) (NULL))");
    // Only the leading space differs: the text is compared as written, so walking the same points
    // again takes a changed text.
    cycle();
    expectWalk(walk(), 0.06f, -0.04f, 5.0, "restarted");
}

TEST_F(WalkPathPlanningControlTest, DestinationTestPlansEveryCycleAndWalksStraight)
{
    scene.command("(o (1 0 0.2)) (d (3 0))");
    poison();
    for (int i = 0; i < 3; ++i)
    {
        // Without this, a line logged by an earlier cycle would satisfy the checks below.
        scene.log.clear();
        cycle();
        EXPECT_TRUE(scene.log.contains("PathPlanningTest::startTest")) << "cycle " << i;
        EXPECT_TRUE(scene.log.contains("PathPlanningTest::saveResults-->mFinalWayPoints.size()=4"))
            << "cycle " << i;
        EXPECT_EQ(scene.request.actionID, ActionRequest::stand);
        // The four points planned bend round the obstacle at (1, 0), yet the walk heads straight
        // for (3, 0): the plan is logged, not followed.
        expectWalk(walk(), 0.12f, 0.0f, 0.0, "straight at the destination");
    }
    // Behind the agent: walked to backwards.
    scene.placeAgent(4.0f, 0.0f, 0.0f);
    cycle();
    expectWalk(walk(), -0.12f, 0.0f, 0.0, "backwards");
}

TEST_F(WalkPathPlanningControlTest, JoystickValuesHoldUntilAnotherCommand)
{
    scene.command("(j (0.05 0.01 3))");
    for (int i = 0; i < 3; ++i)
    {
        // Poisoned in each round, so the values must be written anew every cycle and not merely
        // survive from the first.
        poison();
        cycle();
        expectWalk(walk(), 0.05f, 0.01f, 3.0, "joystick");
    }
    scene.command("(message_received)");
    poison();
    cycle();
    expectWalk(walk(), 0.05f, 0.01f, 3.0, "acknowledgement changes nothing");

    scene.command("(j (-0.02 0 -1))");
    cycle();
    expectWalk(walk(), -0.02f, 0.0f, -1.0, "new joystick values");
}

TEST_F(WalkPathPlanningControlTest, InvalidCommandIsReportedOnceAndChangesNothing)
{
    scene.command("(x 1 2)");
    poison();
    EXPECT_EQ(cycle(), "DebugMsgParser::parseDebugMsg-->Invalid command\n");
    EXPECT_TRUE(untouched());
    // The text is unchanged, so it is not reported again.
    EXPECT_EQ(cycle(), "");
    EXPECT_TRUE(untouched());
}

TEST_F(WalkPathPlanningControlTest, EmptyCommandOnlyLogsReportsAndChecksForAFall)
{
    poison();
    scene.log.clear();
    cycle();
    EXPECT_TRUE(untouched());
    EXPECT_FALSE(scene.planning.mSendDebugInfo);
    EXPECT_EQ(scene.planning.mDebugMsg, "");
    // Compares the whole log, so an extra line or another order in an idle cycle fails here.
    EXPECT_EQ(scene.log.text(), "WalkPathPlanningControl::execute\n"
                                "DebugMsgParser::parseDebugMsg-->debug_msg=\n"
                                "WalkPathPlanningControl::sendMsg2GuiDebugger\n");
    EXPECT_EQ(behaviour.GetActionCommand(), "");

    scene.layOnBack();
    cycle();
    // The fall check works without a command and does write the action.
    EXPECT_EQ(scene.request.actionID, ActionRequest::getup);
}

TEST_F(WalkPathPlanningControlTest, CommandTextStaysWithThePlanningComponent)
{
    std::string const text = "(j (0.05 0.01 3))";
    scene.command(text);
    cycle();
    // The behaviour reads the text without clearing it.
    EXPECT_EQ(scene.planning.mDebugMsg, text);
    EXPECT_TRUE(scene.log.contains("DebugMsgParser::parseDebugMsg-->debug_msg=" + text));
}

TEST_F(WalkPathPlanningControlTest, GarbledCommandTextNeverCrashes)
{
    char const* const texts[] = {
        "(((((((",
        ")))",
        "(w (1 nan) (inf 2) (1e999 0))",
        "(d (1e38 -1e38))",
        "(o (0 0 1e30)) (d (5 0))",
        "(j (1))",
        "\x01\xff(w",
        "(d ((1 2) 3))",
    };
    for (char const* text : texts)
    {
        scene.command(text);
        cycle();
        // The second cycle runs on whatever the first made of the text. The behaviour is shared by
        // all texts, so leftovers of one also meet the next.
        cycle();
        WalkRequest const& w = walk();
        EXPECT_TRUE(std::isfinite(w.translation.x()) && std::isfinite(w.translation.y()) &&
                    std::isfinite(w.rotation))
            << text;
    }
}

// A destination near the end of the float range, square to the agent's side: the step along it overflows
// while its share of the walk is zero, which must give no step rather than an undefined one.
TEST_F(WalkPathPlanningControlTest, FarDestinationSquareToTheSideWritesAFiniteStep)
{
    // The destination lies at 45 degrees and the agent faces 135, so it is 90 degrees to the
    // right. Its distance, 3e38 * sqrt(2) = 4.2e38, exceeds the largest float of about 3.4e38.
    scene.placeAgent(0.0f, 0.0f, 135.0f);
    scene.command("(d (3e38 3e38))");
    cycle();
    WalkRequest const& w = walk();
    EXPECT_TRUE(std::isfinite(w.translation.x()) && std::isfinite(w.translation.y()) &&
                std::isfinite(w.rotation))
        << w.translation;
    // 90 degrees give the same amount as 45 do for the first way point above: the turn is limited
    // to 5.
    EXPECT_NEAR(w.rotation, -5.0, 1e-4);
}
