/*
 * Checks a scripted robot drill in two parts: how script text becomes steps, and what request the
 * behaviour writes as it plays those steps cycle by cycle. The playing tests mostly go through one
 * fixture, which stores a script on disk, builds the behaviour on a debug scene and then advances
 * it one cycle per call. The tests play the engine themselves: they set the running action or the
 * acceleration between cycles and read back the request and the current step. Step times are in
 * seconds, and the expected counts take a cycle as 0.02 s.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BehaviorControl/DrillBehaviorControl.h"
#include "BehaviorControl/DrillScript.h"
#include "DebugScene.h"

namespace
{
// The behaviour reads its script from the scene's working folder when it is built.
struct DrillScene
{
    explicit DrillScene(std::string const& script)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // named stream could still hold the text in its buffer when the behaviour is built on the
        // next line.
        std::ofstream(DrillBehaviorControl::kScriptFile) << script;
        drill = std::make_unique<DrillBehaviorControl>(scene.handler, scene.interfaces());
    }

    // Plays one cycle. The counter and the body state are brought up to date first, so that the
    // behaviour decides on this cycle's values.
    void cycle()
    {
        Self& self = scene.wm.getSelf();
        ++self.CurrentCycle;
        self.UpdateBodyState();
        drill->execute();
    }

    // Declared before the behaviour, which is built from its handler and interfaces: members are
    // destroyed in reverse order, so the scene outlives it.
    DebugScene scene;
    std::unique_ptr<DrillBehaviorControl> drill;
};
} // namespace

TEST(DrillScript, ReadsEveryKindOfStepAndSkipsBadLinesNamingThem)
{
    DrillScript const script = DrillScript::parse("# a drill\n"
                                                  "stand 1.5\n"
                                                  "walk 1 -0.5 10 8   # forward and to the right\n"
                                                  "\n"
                                                  "goto -4 2 90 30\n"
                                                  "dribble 0 0 60\n"
                                                  "kick 15 0 20\n"
                                                  "fall backward 5\n"
                                                  "fall left 5\n"
                                                  "jump 1\n"
                                                  "walk 1.5 0 0 8\n"
                                                  "stand 0\n"
                                                  "stand 601\n"
                                                  "stand nan\n"
                                                  "goto 0x10 0 0 5\n"
                                                  "kick 15 0\n"
                                                  "fall sideways 5\n"
                                                  "stand 1 2\n"
                                                  "kick 15 0 20 2\n"
                                                  "strike 1 3\n"
                                                  "kick 15 0 20 4\n"
                                                  "kick 15 0 20 1.5\n"
                                                  "strike -1 3\n"
                                                  "strike 2\n"
                                                  "ask 0.03 -0.01 6 0.02\n"
                                                  "ask 0.6 0 0 1\n"
                                                  "hold 1 -2 45 20\n");
    // The script has 27 lines: one comment, one blank, 14 rejected and 11 steps. This must be an
    // ASSERT, since the lines below index the vector up to 10.
    ASSERT_EQ(script.steps.size(), 11u);
    EXPECT_EQ(script.steps[0].kind, DrillStep::kStand);
    EXPECT_FLOAT_EQ(script.steps[0].duration, 1.5f);
    DrillStep const& walk = script.steps[1];
    EXPECT_EQ(walk.kind, DrillStep::kWalk);
    EXPECT_FLOAT_EQ(walk.point.x(), 1.0f);
    EXPECT_FLOAT_EQ(walk.point.y(), -0.5f);
    EXPECT_FLOAT_EQ(walk.angle, 10.0f);
    EXPECT_FLOAT_EQ(walk.duration, 8.0f);
    DrillStep const& go = script.steps[2];
    EXPECT_EQ(go.kind, DrillStep::kGoTo);
    EXPECT_FLOAT_EQ(go.point.x(), -4.0f);
    EXPECT_FLOAT_EQ(go.point.y(), 2.0f);
    EXPECT_FLOAT_EQ(go.angle, 90.0f);
    EXPECT_EQ(script.steps[3].kind, DrillStep::kDribble);
    EXPECT_EQ(script.steps[4].kind, DrillStep::kKick);
    EXPECT_FLOAT_EQ(script.steps[4].point.x(), 15.0f);
    EXPECT_EQ(script.steps[5].kind, DrillStep::kFall);
    EXPECT_EQ(script.steps[5].fall, SpecialActionRequest::fallBackward);
    EXPECT_EQ(script.steps[6].fall, SpecialActionRequest::fallLeft);
    EXPECT_EQ(script.steps[4].kickMode, -1) << "without a mode the request's own";
    EXPECT_EQ(script.steps[7].kind, DrillStep::kKick);
    EXPECT_EQ(script.steps[7].kickMode, 2);
    EXPECT_FLOAT_EQ(script.steps[7].duration, 20.0f);
    // A strike takes its mode first and its time second, while a kick has its optional mode last.
    EXPECT_EQ(script.steps[8].kind, DrillStep::kStrike);
    EXPECT_EQ(script.steps[8].kickMode, 1);
    EXPECT_FLOAT_EQ(script.steps[8].duration, 3.0f);
    DrillStep const& ask = script.steps[9];
    EXPECT_EQ(ask.kind, DrillStep::kAsk);
    EXPECT_FLOAT_EQ(ask.point.x(), 0.03f);
    EXPECT_FLOAT_EQ(ask.point.y(), -0.01f);
    EXPECT_FLOAT_EQ(ask.angle, 6.0f);
    DrillStep const& hold = script.steps[10];
    EXPECT_EQ(hold.kind, DrillStep::kHold);
    EXPECT_FLOAT_EQ(hold.point.y(), -2.0f);
    EXPECT_FLOAT_EQ(hold.angle, 45.0f);
    EXPECT_FLOAT_EQ(hold.duration, 20.0f);
    std::vector<std::string> const skipped = {
        "line 10: jump 1",         "line 11: walk 1.5 0 0 8",   "line 12: stand 0",
        "line 13: stand 601",      "line 14: stand nan",        "line 15: goto 0x10 0 0 5",
        "line 16: kick 15 0",      "line 17: fall sideways 5",  "line 18: stand 1 2",
        "line 21: kick 15 0 20 4", "line 22: kick 15 0 20 1.5", "line 23: strike -1 3",
        "line 24: strike 2",       "line 26: ask 0.6 0 0 1",
    };
    EXPECT_EQ(script.errors, skipped);
}

TEST(DrillBehavior, WalksByTheEngineLimitsForItsTimeThenStands)
{
    // 0.1 s is five cycles and 0.04 s is two. The first two numbers are shares of the engine's
    // limits, and the sideways one changes sign: -0.5 in the script is expected as +0.5 of
    // maxSide, while the angle of 10 stays as written.
    DrillScene drill("walk 1 -0.5 10 0.1\nwalk -1 1 0 0.04\n");
    WalkLimits const& limits = drill.scene.info.walkLimits;
    for (int cycle = 0; cycle < 5; ++cycle)
    {
        drill.cycle();
        EXPECT_EQ(drill.scene.request.actionID, ActionRequest::walk);
        expectWalk(drill.scene.walk(), limits.maxForward, 0.5f * limits.maxSide, 10.0, "forward and right");
    }
    // The sixth cycle already asks for the second walk, with no idle cycle between steps.
    drill.cycle();
    expectWalk(drill.scene.walk(), -limits.maxBackward, -limits.maxSide, 0.0, "backward and left");
    EXPECT_EQ(drill.drill->currentStep(), 1u);
    // The seventh cycle is the second walk's last and the eighth finds it over. The index then
    // equals the number of steps, 2, which means the script has ended.
    drill.cycle();
    drill.cycle();
    EXPECT_EQ(drill.drill->currentStep(), 2u);
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::stand);
}

// A recorded request is asked for as it stands, whatever the engine's limits.
TEST(DrillBehavior, AsksForARecordedStepAsItIs)
{
    DrillScene drill("ask 0.03 -0.01 6 0.04\nask -0.2 0.02 -30 0.02\n");
    drill.cycle();
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::walk);
    expectWalk(drill.scene.walk(), 0.03f, 0.01f, 6.0, "forward and to the right");
    // The first step lasts two cycles, so this one completes it and the next is the single cycle
    // of the second step.
    drill.cycle();
    drill.cycle();
    expectWalk(drill.scene.walk(), -0.2f, -0.02f, -30.0, "back and to the left");
}

// The fall's special action is asked for until it runs, and the step ends when it has; lying, the robot
// gets up before the script goes on.
TEST(DrillBehavior, FallsOnceThenGetsUpBeforeTheNextStep)
{
    // At most 53 cycles are played here, about 1.06 s, so the fall's 5 seconds cannot be what ends
    // the step.
    DrillScene drill("fall forward 5\nwalk 1 0 0 5\n");
    drill.cycle();
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::specialAction);
    EXPECT_EQ(drill.scene.request.specialActionRequest.specialActionID, SpecialActionRequest::fallForward);
    // Stands in for the engine reporting that the fall has begun; the behaviour reacts to this and
    // not to its own earlier request.
    drill.scene.info.runningAction = ActionRequest::specialAction;
    drill.cycle();
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::stand) << "asked for again it would start over";
    EXPECT_EQ(drill.drill->currentStep(), 0u);

    // The robot lands while the fall still runs, and gets up once it has ended.
    drill.scene.wm.getSelf().acceleration = salt::Vector3f(0.0f, -9.8f, 0.0f);
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        drill.cycle();
    }
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::getup);
    // While the robot is getting up the index must stay on the fall, or the walk's time would run
    // out on the ground.
    drill.scene.info.runningAction = ActionRequest::getup;
    drill.cycle();
    EXPECT_EQ(drill.drill->currentStep(), 0u);

    // Gravity back on the z axis means upright. The loop stops at the first request other than
    // getup, so the checks below see the cycle in which the script goes on; the cap of 30 keeps a
    // failure from looping forever.
    drill.scene.wm.getSelf().acceleration = salt::Vector3f(0.0f, 0.0f, 9.8f);
    for (int cycle = 0; cycle < 30 && drill.scene.request.actionID == ActionRequest::getup; ++cycle)
    {
        drill.cycle();
    }
    EXPECT_EQ(drill.drill->currentStep(), 1u);
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::walk);
}

// A go-to ends once there; a hold goes on with the go-to for its time, as a player keeps its place.
TEST(DrillBehavior, AHoldKeepsTheGoToOnAfterArriving)
{
    // The hold's 0.2 s is ten cycles. Nine are checked below, and the three after them finish the
    // hold and let the go-to arrive. The closing stand gives index 2 a real step to rest on.
    DrillScene drill("hold 1 2 90 0.2\ngoto 1 2 90 5\nstand 1\n");
    drill.scene.placeAgent(1.0f, 2.0f, 90.0f);
    for (int cycle = 0; cycle < 9; ++cycle)
    {
        drill.cycle();
        EXPECT_EQ(drill.drill->currentStep(), 0u) << "cycle " << cycle;
    }
    // Holding keeps the walk action with zero speeds, which is different from a stand request.
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::walk);
    expectWalk(drill.scene.walk(), 0.0f, 0.0f, 0.0, "arrived, standing in the walk");
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        drill.cycle();
    }
    EXPECT_EQ(drill.drill->currentStep(), 2u) << "the go-to on the point arrives at once";
}

TEST(DrillBehavior, WithoutAScriptItStands)
{
    DebugScene scene;
    // Built directly because the fixture would write a script file first.
    DrillBehaviorControl drill(scene.handler, scene.interfaces());
    // Starts from another action, so that the stand found below must have been written by
    // execute().
    scene.request.actionID = ActionRequest::walk;
    ++scene.wm.getSelf().CurrentCycle;
    drill.execute();
    EXPECT_EQ(scene.request.actionID, ActionRequest::stand);
    EXPECT_EQ(drill.currentStep(), 0u);
}

// A strike asks for its kick at once, wherever the ball lies, and ends once the kick has been played.
TEST(DrillBehavior, StrikesAtOnceInItsModeThenStands)
{
    DrillScene drill("strike 2 3\nstand 1\n");
    // A leftover angle that the strike has to overwrite with zero.
    drill.scene.request.kickRequest.kickAngle = 12.0f;
    drill.cycle();
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::kick);
    EXPECT_EQ(drill.scene.request.kickRequest.kickMode, KickRequest::PassKick);
    EXPECT_FLOAT_EQ(drill.scene.request.kickRequest.kickAngle, 0.0f);
    drill.scene.info.runningAction = ActionRequest::kick;
    drill.cycle();
    EXPECT_EQ(drill.scene.request.actionID, ActionRequest::stand) << "asked for again it would kick again";
    // The kick counts as played once it has been seen running and then no longer runs. Only three
    // cycles have passed, far fewer than the strike's 3 seconds, so time did not end the step.
    drill.scene.info.runningAction = ActionRequest::stand;
    drill.cycle();
    EXPECT_EQ(drill.drill->currentStep(), 1u);
}
