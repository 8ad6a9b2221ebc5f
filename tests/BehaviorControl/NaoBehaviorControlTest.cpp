/*
 * Checks the walk, kick, get-up and stand requests that NaoBehaviorControl produces for
 * hand-placed balls, feet and torso angles. The tests arrange the world through the DebugScene,
 * call execute() or a single skill, and read the outcome from scene.request. That request is input
 * as well as output, because some steps build on the walk values already in it. Earlier execute()
 * calls matter too, so the steps of the kick test can't be reordered.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "BehaviorControl/BehaviorControlSelector.h"
#include "BehaviorControl/NaoBehaviorControl.h"
#include "BehaviorControl/WalkPathPlanningControl.h"
#include "DebugScene.h"

namespace
{
class NaoBehaviorControlTest : public testing::Test
{
  protected:
    DebugScene scene;
    // Has to stay below scene: members are initialised in declaration order, and this initialiser
    // already uses scene.handler and scene.interfaces().
    NaoBehaviorControl behaviour{scene.handler, scene.interfaces()};

    WalkRequest const& walk() const { return scene.walk(); }
};

} // namespace

TEST_F(NaoBehaviorControlTest, WalksAtABallOutsideHalfAMetre)
{
    // Positive angles and rotations are to the left, but a sideways step to the right is positive,
    // so y has the opposite sign to the ball's side.
    struct Case
    {
        char const* name;
        float distance;
        float angleDeg;
        float x, y;
        double rotation;
    };
    // At 0.55 m the forward step is 0.099, or 0.18 per metre; the same rate at 2 m would give
    // 0.36, so the step is held at 0.12.
    Case const cases[] = {
        {"2 m ahead: forward step clamped", 2.0f, 0.0f, 0.12f, 0.0f, 0.0},
        {"just outside 0.5 m: not slowed", 0.55f, 0.0f, 0.099f, 0.0f, 0.0},
        {"1 m, 30 deg right: small-angle clamps", 1.0f, -30.0f, 0.12f, 0.04f, -5.0},
        {"1 m, 60 deg left: creep and turn", 1.0f, 60.0f, 0.01f, -0.01f, 10.0},
        {"0.6 m behind on the right", 0.6f, -150.0f, -0.01f, 0.009f, -10.0},
    };
    for (Case const& c : cases)
    {
        float const a = c.angleDeg * 3.14159265f / 180.0f;
        scene.placeBallLocal(c.distance * std::cos(a), c.distance * std::sin(a));
        // The previous case leaves walk here, which would satisfy the check below even if
        // execute() wrote no action.
        scene.request.actionID = ActionRequest::stand;
        behaviour.execute();
        EXPECT_EQ(scene.request.actionID, ActionRequest::walk) << c.name;
        expectWalk(walk(), c.x, c.y, c.rotation, c.name);
    }
}

TEST_F(NaoBehaviorControlTest, LinesUpAlongXThenYAndKicksEachTime)
{
    Self& self = scene.wm.getSelf();
    self.GetLeftFootLocalPosition() = salt::Vector3f(0.0f, 0.05f, 0.0f);
    scene.placeBallLocal(0.4f, 0.0f);
    scene.request.actionID = ActionRequest::walk;
    // The creeping step takes its direction from this old translation: 0.12 becomes 0.005 here,
    // and -0.1 becomes -0.005 in the last step, although the foot is short of the ball both times.
    scene.request.walkRequest.translation = salt::Vector2f(0.12f, -0.02f);
    scene.request.walkRequest.rotation = 3.0;

    // Far in x: creep on with the last turn, no sideways step.
    behaviour.execute();
    EXPECT_EQ(scene.request.actionID, ActionRequest::walk);
    expectWalk(walk(), 0.005f, 0.0f, 3.0, "creeping along x");

    // The foot 0.005 m short of the point behind the ball: kick with the robot stopped.
    self.GetLeftFootLocalPosition() = salt::Vector3f(0.385f, 0.05f, 0.0f);
    behaviour.execute();
    EXPECT_EQ(scene.request.actionID, ActionRequest::kick);
    expectWalk(walk(), 0.0f, 0.0f, 0.0, "kick along x");

    // Now along y: 0.05 m off, so no kick yet; the request stays as it was.
    behaviour.execute();
    EXPECT_EQ(scene.request.actionID, ActionRequest::kick);
    expectWalk(walk(), 0.0f, 0.0f, 0.0, "waiting along y");

    // The foot is at y = 0.05, so the ball at 0.045 leaves a gap of 0.005 m, close enough to kick.
    // The action goes back to walk first, since kick is still set from the x phase.
    scene.placeBallLocal(0.4f, 0.045f);
    scene.request.actionID = ActionRequest::walk;
    scene.request.walkRequest.translation = salt::Vector2f(0.1f, 0.03f);
    behaviour.execute();
    EXPECT_EQ(scene.request.actionID, ActionRequest::kick);

    // Back to x: 0.015 m off in x is not close enough.
    self.GetLeftFootLocalPosition() = salt::Vector3f(0.375f, 0.05f, 0.0f);
    scene.request.actionID = ActionRequest::walk;
    scene.request.walkRequest.translation = salt::Vector2f(-0.1f, 0.03f);
    behaviour.execute();
    EXPECT_EQ(scene.request.actionID, ActionRequest::walk);
    expectWalk(walk(), -0.005f, 0.0f, 0.0, "creeping back along x");
}

TEST_F(NaoBehaviorControlTest, AFallAlwaysRequestsGettingUp)
{
    Self& self = scene.wm.getSelf();
    struct Case
    {
        char const* name;
        float pitch, roll;
    };
    Case const cases[] = {{"back", -80.0f, 0.0f}, {"belly", 80.0f, 0.0f}, {"side", 0.0f, -75.0f}};
    for (Case const& c : cases)
    {
        self.torsoPitch = c.pitch;
        self.torsoRoll = c.roll;
        // One ball beyond the 0.5 m switch and one within it, because a fall must take priority
        // over both approaching and lining up.
        for (float ballX : {3.0f, 0.1f})
        {
            scene.placeBallLocal(ballX, 0.0f);
            behaviour.execute();
            EXPECT_EQ(scene.request.actionID, ActionRequest::getup) << c.name << " ball " << ballX;
        }
    }
}

TEST_F(NaoBehaviorControlTest, ReportsNothingWhileTheDebuggerIsAway)
{
    scene.placeBallLocal(2.0f, 0.0f);
    scene.log.clear();
    // The flag must start out true, otherwise the check after execute() couldn't show that the
    // call cleared it.
    ASSERT_TRUE(scene.planning.mSendDebugInfo);
    behaviour.execute();
    EXPECT_FALSE(scene.planning.mSendDebugInfo);
    EXPECT_EQ(scene.log.text(), "");
    EXPECT_EQ(behaviour.GetActionCommand(), "");
}

TEST_F(NaoBehaviorControlTest, UncalledSkillsKeepTheirContracts)
{
    // Facing 90 degrees from (1, 1), the point (1, 3) lies 2 m straight ahead, so neither a turn
    // nor a side step is expected.
    scene.placeAgent(1.0f, 1.0f, 90.0f);
    behaviour.GoToPoint(salt::Vector2f(1.0f, 3.0f));
    EXPECT_EQ(scene.request.actionID, ActionRequest::walk);
    expectWalk(walk(), 0.12f, 0.0f, 0.0, "GoToPoint straight ahead");

    behaviour.AdjustmentForKick(0.2f, 0.05f);
    expectWalk(walk(), 0.0f, -0.01f, 0.0, "AdjustmentForKick far in x");
    behaviour.AdjustmentForKick(0.05f, 0.05f);
    expectWalk(walk(), 0.01f, 0.0f, 0.0, "AdjustmentForKick near in x");

    behaviour.TurnTo(30.0);
    expectWalk(walk(), 0.0f, -0.01f, 7.0, "TurnTo left");

    scene.request.actionID = ActionRequest::kick;
    scene.placeBallLocal(0.5f, -0.3f);
    behaviour.GoToBallWithoutTurning();
    EXPECT_EQ(scene.request.actionID, ActionRequest::walk);
    // Both steps are 0.12 times the ball offset, with y negated: 0.5 gives 0.06 and -0.3 gives
    // 0.036.
    expectWalk(walk(), 0.06f, 0.036f, 0.0, "GoToBallWithoutTurning");

    behaviour.Stand();
    EXPECT_EQ(scene.request.actionID, ActionRequest::stand);
}

TEST_F(NaoBehaviorControlTest, SelectorCreatesBothDebuggingSolutions)
{
    BehaviorControlSelector selector(scene.handler, scene.interfaces());
    // The caller owns what createSolution() returns, hence the unique_ptr; dynamic_cast yields
    // null if a number maps to the wrong class.
    std::unique_ptr<Module> simple(selector.createSolution(1));
    std::unique_ptr<Module> walkPath(selector.createSolution(2));
    EXPECT_NE(dynamic_cast<NaoBehaviorControl*>(simple.get()), nullptr);
    EXPECT_NE(dynamic_cast<WalkPathPlanningControl*>(walkPath.get()), nullptr);
    // The configured solution 1 runs as the selector's module.
    scene.placeBallLocal(2.0f, 0.0f);
    selector.execute();
    EXPECT_EQ(scene.request.actionID, ActionRequest::walk);
}
