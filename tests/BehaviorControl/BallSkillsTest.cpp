// The ball skills: lining up behind the ball, the kick request, dribbling, covering and the shot choice.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BehaviorScene.h"
#include "salt/gmath.h"

namespace
{
// The right foot where a standing robot has it: 0.055 m right of the torso, below it (m, agent frame).
void standOnFeet(BehaviorScene& scene)
{
    scene.wm.getSelf().GetRightFootLocalPosition() = salt::Vector3f(0.0f, -0.055f, -0.4f);
}

// The ball at the centre, the agent localised `behind` m behind it facing +x, standing on its feet.
bool standBehindTheBall(BehaviorScene& scene, float behind)
{
    scene.placeBall(0, 0);
    scene.placeAgent(-behind, 0, 0);
    standOnFeet(scene);
    return scene.localise();
}

void presetKick(ActionRequest& r, int mode, float angle)
{
    r.kickRequest.kickMode = mode;
    r.kickRequest.kickAngle = angle;
    r.kickRequest.kickStrength = 0.0f;
}

// The next view, without a landmark: no pose is found; the agent stays placed at (x, y) facing yawDeg.
bool viewWithoutLandmarks(BehaviorScene& scene, float x, float y, float yawDeg)
{
    scene.wm.VisionOn();
    for (VisionObject flag : {VO_F1L, VO_F1R, VO_F2L, VO_F2R, VO_G1L, VO_G1R, VO_G2L, VO_G2R})
    {
        scene.wm.getVisionSense(flag).distance = -1000.0f;
    }
    scene.wm.UpdateSelf();
    scene.placeAgent(x, y, yawDeg);
    return !scene.wm.CanLocalize();
}

// The pass asked for, with the engine's window 0.15 to 0.175 m ahead of the right foot and 0.08 to 0.115 m
// to its left.
void presetPassInAWindow(BehaviorScene& scene)
{
    presetKick(scene.main.request, KickRequest::PassKick, 0.0f);
    KickLimits& window = scene.main.info.kickLimits;
    window.passNear = 0.15f;
    window.passFar = 0.175f;
    window.passRight = 0.08f;
    window.passLeft = 0.115f;
}

// Aligned 0.2 m behind the ball: small steps until within 0.13 m, then one kick with the head on the ball.
TEST(KickToTest, StepsUpToTheBallThenKicks)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    presetKick(r, 7, 3.0f);
    scene.placeBall(0, 0);
    scene.placeAgent(-0.2f, 0, 0);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(r.actionID, ActionRequest::walk);
    EXPECT_NEAR(r.walkRequest.translation.x(), 0.024f, 1e-5);
    EXPECT_NEAR(r.walkRequest.translation.y(), 0.0f, 1e-5);
    EXPECT_NEAR(r.walkRequest.rotation, 0.0, 1e-4);

    scene.placeAgent(-0.12f, 0, 0);
    scene.main.head.headMotionType = HeadMotionRequest::AutoMode;
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(r.actionID, ActionRequest::kick);
    EXPECT_EQ(scene.main.head.headMotionType, HeadMotionRequest::LookAtBall);
    EXPECT_EQ(r.kickRequest.kickStrength, 1.0f);
    EXPECT_EQ(r.kickRequest.kickMode, 7) << "the kick uses the mode already in the request";
    EXPECT_EQ(r.kickRequest.kickAngle, 3.0f);
}

// Within reach of the ball but turned off the kick direction, the ball lies before the other foot: the agent
// turns on and kicks only once it faces the kick within 5 degrees.
TEST(KickToTest, WithinReachTheKickWaitsForTheTurn)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    scene.placeBall(0, 0);
    scene.placeAgent(-0.12f, 0, 20);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(r.actionID, ActionRequest::walk);
    EXPECT_NEAR(r.walkRequest.rotation, -6.0, 1e-4) << "0.3 * -20 degrees";

    scene.placeAgent(-0.12f, 0, -6);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(r.actionID, ActionRequest::walk);

    scene.placeAgent(-0.12f, 0, 4);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(r.actionID, ActionRequest::kick);
}

// The window is the kick engine's: a wider reach and facing ask for the kick where the defaults step on.
TEST(KickToTest, TheKickIsAskedForWithinTheEnginesLimits)
{
    struct Case
    {
        float reach;  // m
        float facing; // deg
        float behind; // m, agent behind the ball
        float turned; // deg off the kick direction
        bool kicks;
    };
    const Case cases[] = {
        {0.13f, 5.0f, 0.17f, 0.0f, false}, {0.2f, 5.0f, 0.17f, 0.0f, true},
        {0.2f, 5.0f, 0.17f, 8.0f, false},  {0.2f, 10.0f, 0.17f, 8.0f, true},
        {0.2f, 10.0f, 0.22f, 0.0f, false},
    };
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    scene.placeBall(0, 0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.reach) + " m, " + std::to_string(c.facing) + " deg");
        scene.main.info.kickLimits.reach = c.reach;
        scene.main.info.kickLimits.facing = c.facing;
        scene.placeAgent(-c.behind, 0, c.turned);
        r.actionID = ActionRequest::stand;
        scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
        EXPECT_EQ(r.actionID, c.kicks ? ActionRequest::kick : ActionRequest::walk);
    }
}

TEST(KickToTest, AdjustmentTurnsTowardTheKickDirection)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-0.2f, 0.05f, 0);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 5));
    ActionRequest const& r = scene.main.request;
    EXPECT_EQ(r.actionID, ActionRequest::walk);
    EXPECT_NEAR(r.walkRequest.rotation, 7.0, 1e-4) << "0.3 * 45 degrees, capped at 7";
    EXPECT_NEAR(r.walkRequest.translation.Length(), 0.024f, 1e-5);
}

// Lined up 10 degrees off the kick, within reach: the turn is waited for only so long. From 0.4 s at the
// ball on the allowance grows to 15 degrees by 1.2 s, twice as fast with an opponent pressing; a cycle away
// from the ball starts the wait again.
struct TurnWaitCase
{
    char const* name;
    bool pressed;
    int kickCycle; // first cycle at the ball that kicks
};

void PrintTo(TurnWaitCase const& c, std::ostream* os)
{
    *os << c.name;
}

class TurnWaitTable : public testing::TestWithParam<TurnWaitCase>
{
};

TEST_P(TurnWaitTable, TheWaitForTheTurnIsBounded)
{
    TurnWaitCase const& c = GetParam();
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    scene.placeBall(0, 0);
    scene.placeAgent(-0.14f, 0, 10);
    if (c.pressed)
    {
        scene.addOpponent(4, 0.5f, -0.8f);
    }
    int& clock = scene.wm.getSelf().CurrentCycle;
    int const start = clock + 10;
    for (int cycle = 1; cycle <= c.kickCycle; ++cycle)
    {
        clock = start + cycle;
        scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
        ASSERT_EQ(r.actionID, cycle < c.kickCycle ? ActionRequest::walk : ActionRequest::kick) << cycle;
    }
    clock += 3;
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(r.actionID, ActionRequest::walk) << "away from the ball for two cycles: the wait begins again";
}

INSTANTIATE_TEST_SUITE_P(Scenes, TurnWaitTable,
                         testing::Values(TurnWaitCase{"Free", false, 41}, TurnWaitCase{"Pressed", true, 21}),
                         [](testing::TestParamInfo<TurnWaitCase> const& p)
                         { return std::string(p.param.name); });

// The pass is asked for only with the ball seen where its foot path meets it: 0.12 to 0.19 m ahead of the
// right foot and 0.03 to 0.17 m to its left.
struct PassWindowCase
{
    char const* name;
    float ahead, left; // m, the ball from the torso, agent frame
    bool kicks;
};

void PrintTo(PassWindowCase const& c, std::ostream* os)
{
    *os << c.name;
}

class PassWindowTable : public testing::TestWithParam<PassWindowCase>
{
};

TEST_P(PassWindowTable, KicksOnlyWithTheBallBeforeTheFoot)
{
    PassWindowCase const& c = GetParam();
    BehaviorScene scene;
    presetKick(scene.main.request, KickRequest::PassKick, 0.0f);
    scene.placeBall(0, 0);
    scene.placeAgent(-c.ahead, -c.left, 0);
    standOnFeet(scene);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(scene.main.request.actionID, c.kicks ? ActionRequest::kick : ActionRequest::walk);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PassWindowTable,
                         testing::Values(PassWindowCase{"BeforeTheTorso", 0.15f, 0.0f, true},
                                         PassWindowCase{"TooFarAhead", 0.2f, 0.0f, false},
                                         PassWindowCase{"TooNear", 0.11f, 0.0f, false},
                                         PassWindowCase{"BeforeTheRightFoot", 0.15f, -0.04f, false},
                                         PassWindowCase{"BeforeTheLeftFoot", 0.15f, 0.1f, true}),
                         [](testing::TestParamInfo<PassWindowCase> const& p)
                         { return std::string(p.param.name); });

// A ball that the walk up pushed rolls on while the kick crouches (on the real server it left the window
// before the engine planned the stroke in 8 of 13 passes): the kick is asked for with the ball where it will
// lie by then, as it rolls from the foot on the ground; an agent stepping after the ball keeps its own
// distance to it. A ball nearing the agent is not moved.
struct RollingBallCase
{
    char const* name;
    int mode;
    float seen;   // m ahead of the torso in the last cycle
    float speed;  // m/s the ball's distance from the torso grew over the last 0.3 s
    float follow; // m/s the torso stepped after it, the right foot on the ground
    bool kicks;
};

void PrintTo(RollingBallCase const& c, std::ostream* os)
{
    *os << c.name;
}

class RollingBallTable : public testing::TestWithParam<RollingBallCase>
{
};

TEST_P(RollingBallTable, TheKickIsAskedForWhereTheBallWillLie)
{
    RollingBallCase const& c = GetParam();
    BehaviorScene scene;
    presetPassInAWindow(scene);
    ActionRequest& r = scene.main.request;
    r.kickRequest.kickMode = c.mode;
    int& clock = scene.wm.getSelf().CurrentCycle;
    scene.placeBall(0, 0);
    Self& self = scene.wm.getSelf();
    self.rfForce = salt::Vector3f(0.0f, 0.0f, 20.0f);
    for (int cycle = 15; cycle >= 0; --cycle)
    {
        ++clock;
        float const ago = 0.02f * static_cast<float>(cycle); // s
        // The ball 0.04 m left of the torso, before the right foot's window sideways.
        scene.placeAgent(-(c.seen - c.speed * ago), -0.04f, 0);
        self.GetRightFootLocalPosition() = salt::Vector3f(c.follow * ago, -0.055f, -0.4f);
        scene.main.behaviour.noteBallSighting();
    }
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(r.actionID, c.kicks ? ActionRequest::kick : ActionRequest::walk);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, RollingBallTable,
    testing::Values(
        RollingBallCase{"PassStillInTheWindow", KickRequest::PassKick, 0.16f, 0.0f, 0.0f, true},
        RollingBallCase{"PassRollingOutOfTheWindow", KickRequest::PassKick, 0.16f, 0.1f, 0.0f, false},
        RollingBallCase{"PassFollowedOutOfTheWindow", KickRequest::PassKick, 0.16f, 0.0f, 0.1f, false},
        RollingBallCase{"PassRollingIntoTheWindow", KickRequest::PassKick, 0.125f, 0.1f, 0.0f, true},
        RollingBallCase{"PassNearingInTheWindow", KickRequest::PassKick, 0.16f, -0.1f, 0.0f, true},
        RollingBallCase{"KickRollingOutOfReach", 7, 0.14f, 0.1f, 0.0f, false},
        RollingBallCase{"KickStillWithinReach", 7, 0.14f, 0.0f, 0.0f, true}),
    [](testing::TestParamInfo<RollingBallCase> const& p) { return std::string(p.param.name); });

// Walking, the feet take turns ahead of the torso, and the kick's crouch draws both under it, between where
// they were; a right foot in the air lands beside the left one. The window is judged from where the right
// foot will stand: asked for from the right foot striding out or swinging, the pass found the ball elsewhere
// once crouched, beyond its reach or beside its path.
TEST(KickToTest, TheWindowIsJudgedFromWhereTheCrouchPutsTheFoot)
{
    struct Case
    {
        char const* name;
        salt::Vector2f ball;  // m, from the torso (agent frame)
        salt::Vector2f right; // m, the right foot from the torso; the left foot ahead as far as it trails
        bool rightDown;       // the right foot on the ground, else only the left one
        bool kicks;
    };
    const Case cases[] = {
        {"right foot striding out: the ball beyond reach once crouched",
         {0.2f, 0.0f},
         {0.03f, -0.055f},
         true,
         false},
        {"right foot trailing: the ball in the window once crouched",
         {0.17f, 0.0f},
         {-0.03f, -0.055f},
         true,
         true},
        {"right foot swinging wide: it lands beside the left one",
         {0.17f, 0.09f},
         {0.0f, -0.1f},
         false,
         true},
    };
    BehaviorScene scene;
    presetKick(scene.main.request, KickRequest::PassKick, 0.0f);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.main.request.actionID = ActionRequest::stand;
        scene.placeBall(0, 0);
        scene.placeAgent(-c.ball.x(), -c.ball.y(), 0);
        Self& self = scene.wm.getSelf();
        self.GetRightFootLocalPosition() = salt::Vector3f(c.right.x(), c.right.y(), -0.4f);
        self.GetLeftFootLocalPosition() = salt::Vector3f(-c.right.x(), 0.055f, -0.4f);
        self.rfForce = salt::Vector3f(0.0f, 0.0f, c.rightDown ? 20.0f : 0.0f);
        self.lfForce = salt::Vector3f(0.0f, 0.0f, 20.0f);
        scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
        EXPECT_EQ(scene.main.request.actionID, c.kicks ? ActionRequest::kick : ActionRequest::walk);
    }
}

// The walk up to the pass steps toward the middle of the engine's window from the ball as seen. The ball's
// field place wanders with the pose's noise by centimetres a cycle; stepping by it, the walk went wherever
// the noise put the kick point and walked the foot onto the ball. Inside the window it stands and turns.
TEST(KickToTest, TheWalkUpToThePassStepsByTheBallAsSeen)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    presetPassInAWindow(scene);
    scene.placeBall(0, 0);
    scene.placeAgent(-0.22f, 0, 0);
    standOnFeet(scene);
    // From the right foot the ball lies 0.0575 m beyond the window's middle (0.1625, 0.0975) and 0.0425 m
    // right of it: a step of 0.024 along that way, y to the right in the walk frame.
    salt::Vector2f const step = salt::Vector2f(0.0575f, 0.0425f).Normalized() * 0.024f;
    for (float const fieldShift : {0.0f, 0.05f, -0.05f})
    {
        SCOPED_TRACE(fieldShift);
        scene.wm.getBall().pos = salt::Vector3f(0.0f, fieldShift, 0.0f); // the ball as seen stays
        scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
        ASSERT_EQ(r.actionID, ActionRequest::walk);
        EXPECT_NEAR(r.walkRequest.translation.x(), step.x(), 1e-5f);
        EXPECT_NEAR(r.walkRequest.translation.y(), step.y(), 1e-5f);
    }

    // The ball seen at the window's middle, the robot turned 10 degrees off the kick's way.
    scene.placeBall(0, 0);
    scene.placeAgent(-0.15265f, -0.07007f, 10);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    ASSERT_EQ(r.actionID, ActionRequest::walk);
    EXPECT_EQ(r.walkRequest.translation.Length(), 0.0f);
    EXPECT_LT(r.walkRequest.rotation, 0.0);
}

// KickTo, the goalkeeper's clearing and goal kick, lines up by the ball as seen and behind it along the
// kick's way: by the field poses the agent stands 0.32 m off, where it would walk up again, and a kick across
// the field from beside the ball counted as in front of it.
TEST(KickToTest, LinesUpByTheBallAsSeenBehindItAlongTheKick)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    ASSERT_TRUE(standBehindTheBall(scene, 0.32f));
    Ball& ball = scene.wm.getBall();
    ball.SetBallLocalPos(salt::Vector3f(0.15f, 0, 0));
    ball.SetBallDistance(0.15);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    EXPECT_EQ(r.actionID, ActionRequest::kick) << "0.32 m off by the field poses";

    // Facing +y 0.15 m below the ball, kicking toward +y: behind it along the kick, level with it in x.
    scene.wm.getSelf().CurrentCycle += 5;
    scene.placeBall(0, 0);
    scene.placeAgent(0.0f, -0.15f, 90);
    standOnFeet(scene);
    ASSERT_TRUE(scene.localise());
    r.actionID = ActionRequest::stand;
    scene.main.behaviour.KickTo(salt::Vector2f(0, 5));
    EXPECT_EQ(r.actionID, ActionRequest::kick);
}

// The quick line-up turns on the spot while it faces far off the kick's way (walking engine 1 turns 45 to 55
// degrees a second at 20 degrees a step, 15 to 25 while it steps on at the written 7), and once near it
// turns faster than the written line-up, stepping by how far the ball lies off the window's middle: at
// least the step the walk takes at all, along each way that is off.
TEST(QuickLineUpTest, TurnsOnTheSpotThenEasesIntoTheWindow)
{
    struct Case
    {
        char const* name;
        float ahead, left;   // m, the ball from the torso (agent frame)
        float turned;        // deg, the agent's heading off the kick's way (+x)
        salt::Vector2f step; // walk frame: x forward, y right
        double rotation;     // deg per step
    };
    // Window 0.15 to 0.175 m ahead of the right foot (0.055 m right of the torso), 0.08 to 0.115 m left of
    // it.
    const Case cases[] = {
        {"far off: on the spot", 0.15f, 0.0f, 60.0f, {0.0f, 0.0f}, -20.0},
        {"near the way, the ball 2 cm beyond the middle", 0.2f, 0.0425f, 10.0f, {0.024f, 0.0f}, -6.0},
        {"short of the window", 0.147f, 0.035f, 0.0f, {-0.02175f, 0.01775f}, 0.0},
        {"in the window", 0.1625f, 0.0425f, 3.0f, {0.0f, 0.0f}, -1.8},
    };
    BehaviorScene scene;
    scene.main.behaviour.selectLineUp(Kestro3DBehaviorControl::kQuickLineUp);
    ActionRequest& r = scene.main.request;
    presetPassInAWindow(scene);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.placeBall(0, 0);
        float const rad = salt::gDegToRad(c.turned);
        // The ball at (ahead, left) from the torso, the torso turned by c.turned.
        scene.placeAgent(-(c.ahead * std::cos(rad) - c.left * std::sin(rad)),
                         -(c.ahead * std::sin(rad) + c.left * std::cos(rad)), c.turned);
        standOnFeet(scene);
        scene.main.behaviour.AdjustmentForKick(salt::Vector2f(5, 0));
        EXPECT_EQ(r.actionID, ActionRequest::walk);
        EXPECT_NEAR(r.walkRequest.translation.x(), c.step.x(), 1e-4f);
        EXPECT_NEAR(r.walkRequest.translation.y(), c.step.y(), 1e-4f);
        EXPECT_NEAR(r.walkRequest.rotation, c.rotation, 1e-3);
    }
}

// Its walk up, within 0.6 m of the ball: beside the ball it goes round it on a circle of 0.4 m, facing the
// ball, instead of straight at the stand point through the ball; behind it, turned far off, it turns on the
// spot first. The written line-up walks with the go-to skill there.
TEST(QuickLineUpTest, RoundsTheBallAndTurnsBeforeWalkingUp)
{
    BehaviorScene scene;
    scene.main.behaviour.selectLineUp(Kestro3DBehaviorControl::kQuickLineUp);
    ActionRequest& r = scene.main.request;
    presetKick(r, 0, 0.0f);
    scene.placeBall(0, 0);
    scene.placeAgent(0.0f, -0.5f, 90);
    ASSERT_TRUE(scene.localise());
    scene.main.behaviour.GoToBallForShoot(salt::Vector2f(5, 0));
    ASSERT_EQ(r.actionID, ActionRequest::walk);
    // The circle's point 60 degrees on toward the ball's back, (-0.346, -0.2), lies 49 degrees to the
    // agent's left; the stand point (-0.16, 0) 18 degrees. It already faces the ball: no turn.
    EXPECT_GT(r.walkRequest.translation.x(), 0.0f);
    EXPECT_GT(-r.walkRequest.translation.y(), 0.6f * r.walkRequest.translation.x()) << "well to the left";
    EXPECT_NEAR(r.walkRequest.rotation, 0.0, 1e-3);

    scene.placeAgent(-0.4f, 0.0f, 90);
    ASSERT_TRUE(scene.localise());
    scene.main.behaviour.GoToBallForShoot(salt::Vector2f(5, 0));
    EXPECT_EQ(r.walkRequest.translation.Length(), 0.0f);
    EXPECT_NEAR(r.walkRequest.rotation, -20.0, 1e-4);

    scene.placeAgent(-0.3f, 0.5f, 0);
    ASSERT_TRUE(scene.localise());
    scene.main.behaviour.selectLineUp(Kestro3DBehaviorControl::kWrittenLineUp);
    EXPECT_TRUE(scene.matches([](Kestro3DBehaviorControl& b) { b.GoToBallForShoot(salt::Vector2f(5, 0)); },
                              [](Kestro3DBehaviorControl& b)
                              { b.GoToPointAndTurnTo(salt::Vector2f(-0.16f, 0.0f), 0.0); }));
}

// In front of the ball the agent is not at it: no kick, it walks back round the ball.
TEST(KickToTest, InFrontOfTheBallApproachesInstead)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(0.1f, 0, 0);
    ASSERT_TRUE(scene.localise());
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    scene.twin.behaviour.GoToPoint(salt::Vector2f(-0.4f, -0.4f), 1.4);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

TEST(KickToTest, WithoutLocalisationTheApproachFollowsTheSeenBall)
{
    BehaviorScene scene;
    scene.placeBall(1, 0);
    scene.placeAgent(0, 0, 0);
    scene.main.behaviour.KickTo(salt::Vector2f(5, 0));
    // Stand point 0.15 m behind the seen ball on the line from the target: 0.85 m straight ahead.
    scene.twin.behaviour.GoToRelativePoint(salt::Vector2f(0.85f, 0));
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

TEST(GoToBallForShootTest, TargetOnTheBallGivesAFiniteStandPoint)
{
    BehaviorScene scene;
    scene.placeBall(1, 1);
    scene.placeAgent(-2, 1, 0);
    scene.main.behaviour.GoToBallForShoot(salt::Vector2f(1, 1));
    EXPECT_TRUE(BehaviorScene::finiteWalk(scene.main.request));
    scene.placeAgent(0.9f, 1, 0);
    scene.main.behaviour.AdjustmentForKick(salt::Vector2f(1, 1));
    EXPECT_TRUE(BehaviorScene::finiteWalk(scene.main.request));
    scene.main.behaviour.LocalKickTo(scene.toLocal(salt::Vector2f(1, 1)));
    EXPECT_TRUE(BehaviorScene::finiteWalk(scene.main.request));
}

// A stand point at an opponent's feet: near that opponent the walk there creeps, too slow for a charging
// foul.
TEST(GoToBallForShootTest, NearAnOpponentAtTheStandPointTheStepsShrink)
{
    struct Case
    {
        char const* name;
        salt::Vector2f agent;
        salt::Vector2f opponent;
        int unseenCycles; // since its head was seen
        bool creeps;
    };
    const Case cases[] = {
        {"at the stand point, the agent near it", {-0.7f, 0.0f}, {-0.05f, 0.2f}, 0, true},
        {"away from the stand point", {-0.7f, 0.0f}, {-0.7f, 0.6f}, 0, false},
        {"at the stand point, the agent still far from it", {-1.5f, 0.0f}, {-0.05f, 0.2f}, 0, false},
        // Looking down at the ball the agent loses sight of a head close by; the robot is still there.
        {"out of sight for 2 s", {-0.7f, 0.0f}, {-0.05f, 0.2f}, 100, true},
        {"out of sight for 12 s", {-0.7f, 0.0f}, {-0.05f, 0.2f}, 600, false},
    };
    BehaviorScene scene;
    scene.placeBall(0, 0);
    Player& opponent = scene.addOpponent(1, 0, 0);
    salt::Vector2f const standPoint(-0.16f, 0.0f);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.placeAgent(c.agent.x(), c.agent.y(), 0);
        opponent.setPos(salt::Vector3f(c.opponent.x(), c.opponent.y(), 0.0f));
        for (int cycle = 0; cycle < c.unseenCycles; ++cycle)
        {
            opponent.AgeSighting();
        }
        scene.main.behaviour.GoToBallForShoot(salt::Vector2f(5, 0));
        scene.twin.behaviour.GoToPointAndTurnTo(standPoint, 0.0);
        ASSERT_EQ(scene.main.request.actionID, ActionRequest::walk);
        // Longer than the creep, so that a creep shows.
        ASSERT_GT(scene.twin.request.walkRequest.translation.Length(), 0.045f);
        if (c.creeps)
        {
            EXPECT_NEAR(scene.main.request.walkRequest.translation.Length(), 0.04f, 1e-5f);
            EXPECT_NEAR(scene.main.request.walkRequest.translation.Normalized().Dot(
                            scene.twin.request.walkRequest.translation.Normalized()),
                        1.0f, 1e-5f)
                << "the same direction";
        }
        else
        {
            EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
        }
    }
}

// The records of opponents never seen lie at the field's origin; a stand point there is walked to as ever.
TEST(GoToBallForShootTest, OpponentsNeverSeenDoNotSlowTheApproach)
{
    BehaviorScene scene;
    scene.placeBall(0.16f, 0);
    scene.placeAgent(-0.7f, 0, 0);
    scene.main.behaviour.GoToBallForShoot(salt::Vector2f(5, 0));
    scene.twin.behaviour.GoToPointAndTurnTo(salt::Vector2f(0, 0), 0.0);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

// The ball 0.18 m ahead, with the target `targetAngle` degrees to the left of the agent's heading.
void placeForLocalKick(BehaviorScene& scene, float targetAngle, salt::Vector2f& target)
{
    float const a = salt::gDegToRad(targetAngle);
    salt::Vector2f const dir(std::cos(a), std::sin(a));
    salt::Vector2f const ball = dir * 0.18f;
    scene.placeAgent(0, 0, 0);
    scene.placeBall(ball.x(), ball.y());
    target = ball + dir * 5.0f;
}

struct LocalKickCase
{
    char const* name;
    int mode;
    float kickAngle;   // deg, as preset in the request
    float targetAngle; // deg, left of the heading
    float angleAfter;  // deg, the kick angle left in the request
    bool kicks;        // within the first five calls
};

void PrintTo(LocalKickCase const& c, std::ostream* os)
{
    *os << c.name;
}

class LocalKickTable : public testing::TestWithParam<LocalKickCase>
{
};

// On the stand point: silent phase changes, then the kick in the fourth call, or fine steps while the
// target is not where the kick angle wants it.
TEST_P(LocalKickTable, KicksOnlyWhenAligned)
{
    LocalKickCase const& c = GetParam();
    BehaviorScene scene;
    salt::Vector2f target;
    placeForLocalKick(scene, c.targetAngle, target);
    ActionRequest& r = scene.main.request;
    presetKick(r, c.mode, c.kickAngle);
    scene.poison();
    int kickCall = 0;
    for (int call = 1; call <= 5 && kickCall == 0; ++call)
    {
        scene.main.behaviour.LocalKickTo(target);
        if (r.actionID == ActionRequest::kick)
        {
            kickCall = call;
        }
    }
    EXPECT_EQ(r.kickRequest.kickAngle, c.angleAfter);
    if (c.kicks)
    {
        EXPECT_EQ(kickCall, 4);
        EXPECT_EQ(scene.main.head.headMotionType, HeadMotionRequest::LookAtBall);
        EXPECT_EQ(r.kickRequest.kickStrength, 1.0f);
    }
    else
    {
        EXPECT_EQ(kickCall, 0);
        EXPECT_EQ(r.actionID, ActionRequest::walk);
        EXPECT_NEAR(std::fabs(r.walkRequest.rotation), 5.0, 1e-4) << "fine steps turn at most 5 degrees";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, LocalKickTable,
    testing::Values(LocalKickCase{"AngleTooLargeIsReset", 0, 20.0f, 0.0f, 0.0f, true},
                    LocalKickCase{"TargetToTheLeftByTheKickAngle", 1, 10.0f, 10.0f, 10.0f, true},
                    LocalKickCase{"StraightTargetWithKickAngleKeepsAligning", 0, 10.0f, 0.0f, 10.0f, false},
                    LocalKickCase{"PassIgnoresTheKickAngle", 2, 10.0f, 0.0f, 10.0f, true},
                    LocalKickCase{"PassWithTargetAsideAligns", 2, 0.0f, 10.0f, 0.0f, false},
                    LocalKickCase{"ThreeDegreesAsideIsAlignedEnough", 2, 0.0f, 3.0f, 0.0f, true},
                    LocalKickCase{"NegativeAngleIsReset", 3, -4.0f, 0.0f, 0.0f, true}),
    [](testing::TestParamInfo<LocalKickCase> const& p) { return std::string(p.param.name); });

TEST(LocalKickToTest, FarAwayWalksToTheStandPoint)
{
    BehaviorScene scene;
    scene.placeAgent(0, 0, 0);
    scene.placeBall(2, 0);
    scene.main.behaviour.LocalKickTo(salt::Vector2f(7, 0));
    scene.twin.behaviour.GoToRelativePoint(salt::Vector2f(1.82f, 0));
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

TEST(LocalKickToTest, ATestTwinKeepsItsOwnPhase)
{
    BehaviorScene scene;
    salt::Vector2f target;
    placeForLocalKick(scene, 0.0f, target);
    ActionRequest& r = scene.main.request;
    for (int call = 0; call < 3; ++call)
    {
        scene.main.behaviour.LocalKickTo(target);
    }
    scene.poison();
    scene.main.behaviour.LocalKickToForTest(target);
    EXPECT_TRUE(BehaviorScene::untouched(r)) << "the twin starts in its own first phase";
    scene.main.behaviour.LocalKickTo(target);
    EXPECT_EQ(r.actionID, ActionRequest::kick);
}

// On the stand point of a straight shot, the four calls whose last asks for the kick; returns the target.
salt::Vector2f askForTheShot(BehaviorScene& scene)
{
    salt::Vector2f target;
    placeForLocalKick(scene, 0.0f, target);
    for (int call = 0; call < 4; ++call)
    {
        scene.main.behaviour.LocalKickTo(target);
    }
    return target;
}

// The action control takes a new action only between two steps of the walk, so the shot stays asked for
// until the kick has begun; a target 4.5 degrees aside is within the shot's check but not the alignment's.
TEST(LocalKickToTest, TheShotIsAskedForUntilTheKickBegins)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    presetKick(r, 2, 0.0f);
    askForTheShot(scene);
    ASSERT_EQ(r.actionID, ActionRequest::kick);
    float const aside = salt::gDegToRad(4.5f);
    salt::Vector2f const ball(0.18f, 0.0f);
    salt::Vector2f const turned = ball + salt::Vector2f(std::cos(aside), std::sin(aside)) * 5.0f;
    scene.main.info.runningAction = ActionRequest::walk;
    for (int call = 0; call < 6; ++call)
    {
        scene.poison();
        scene.main.behaviour.LocalKickTo(turned);
        EXPECT_EQ(r.actionID, ActionRequest::kick) << "call " << call << " while the walk still runs";
    }
    scene.main.info.runningAction = ActionRequest::kick;
    scene.poison();
    scene.main.behaviour.LocalKickTo(turned);
    EXPECT_TRUE(BehaviorScene::untouched(r)) << "once the kick runs, the approach starts again";
    scene.main.info.runningAction = ActionRequest::stand;
    scene.main.behaviour.LocalKickTo(turned);
    scene.main.behaviour.LocalKickTo(turned);
    EXPECT_EQ(r.actionID, ActionRequest::walk) << "on the stand point, the alignment's fine steps";
    EXPECT_NEAR(r.walkRequest.rotation, 4.5, 1e-3);
}

TEST(LocalKickToTest, ABallThatMovesOffEndsTheShotRequest)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    salt::Vector2f const target = askForTheShot(scene);
    ASSERT_EQ(r.actionID, ActionRequest::kick);
    scene.main.info.runningAction = ActionRequest::walk;
    scene.placeBall(0.28f, 0.0f);
    scene.poison();
    scene.main.behaviour.LocalKickTo(target);
    EXPECT_TRUE(BehaviorScene::untouched(r));
    scene.main.behaviour.LocalKickTo(target);
    scene.twin.behaviour.GoToRelativePoint(salt::Vector2f(0.1f, 0.0f));
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

// Behind the ball and lined up: the dribble pushes by walking to the destination.
class DribbleScene : public testing::Test
{
  protected:
    void lineUp()
    {
        scene.placeBall(0, 0);
        scene.placeAgent(-0.16f, 0, 0);
        scene.main.behaviour.DribbleTo(dest); // arrive-and-face: to turning
        scene.main.behaviour.DribbleTo(dest); // arrived: pushing from now on
    }

    BehaviorScene scene;
    salt::Vector2f const dest{5, 0};
};

TEST_F(DribbleScene, PushesOnceLinedUp)
{
    lineUp();
    scene.main.behaviour.DribbleTo(dest);
    scene.twin.behaviour.GoToPoint(dest, 1.4);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

// The vertical angle is in degrees: seen at 1 m under -60 degrees the ball is 0.5 m away, too far to push.
// The quick line-up walks up to the stand point itself near the ball; arrived there, facing the way, the
// dribble pushes on as with the go-to skill.
TEST_F(DribbleScene, TheQuickLineUpPushesOnFromTheStandPoint)
{
    scene.main.behaviour.selectLineUp(Kestro3DBehaviorControl::kQuickLineUp);
    scene.placeBall(0, 0);
    scene.placeAgent(-0.19f, 0, 5);
    scene.main.behaviour.DribbleTo(dest);
    EXPECT_TRUE(scene.matches([this](Kestro3DBehaviorControl& b) { b.DribbleTo(dest); },
                              [this](Kestro3DBehaviorControl& b) { b.GoToPoint(dest, 1.4); }));
}

TEST_F(DribbleScene, TheSeenDistanceIsTakenOverTheGround)
{
    lineUp();
    scene.wm.getBall().SetBallDistance(1.0);
    scene.wm.getBall().SetBallPhi(-60.0);
    scene.poison();
    scene.main.behaviour.DribbleTo(dest);
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request)) << "stops pushing without a request";
}

TEST_F(DribbleScene, AnUnseenBallIsPushedOnFromItsLastPosition)
{
    lineUp();
    scene.wm.getBall().SetBallDistance(-1000.0);
    scene.main.behaviour.DribbleTo(dest);
    scene.twin.behaviour.GoToPoint(dest, 1.4);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

TEST_F(DribbleScene, PassingTheBallEndsThePush)
{
    lineUp();
    scene.placeAgent(0.3f, 0, 0);
    scene.poison();
    scene.main.behaviour.DribbleTo(dest);
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
    scene.main.behaviour.DribbleTo(dest);
    scene.twin.behaviour.GoToPoint(salt::Vector2f(-0.4f, -0.4f), 1.4);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request)) << "back behind the ball";
}

// A goalkeeper 3 m out of its goal is ignored: pass mode at the goal centre.
TEST(KickDecisionTest, KeeperAwayShootsAtTheCentre)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    presetKick(r, 0, 9.0f);
    scene.placeBall(3, 1);
    scene.placeAgent(2.8f, 1, 0);
    scene.addOpponent(1, 6, 0);
    scene.analyse(1);
    ASSERT_TRUE(scene.localise());
    scene.main.behaviour.KickDecision();
    EXPECT_EQ(r.kickRequest.kickMode, 2);
    EXPECT_EQ(r.kickRequest.kickAngle, 0.0f);
    // At the ball: the adjustment faces the goal centre (6 m ahead, 1 m to the right).
    float const heading = salt::gRadToDeg(std::atan2(-1.0f, 6.0f));
    EXPECT_NEAR(r.walkRequest.rotation, 0.3 * heading, 1e-3);
}

// The shot lines up by the ball as seen, as the pass does: by the field poses the agent stands 0.32 m behind
// the ball, where it would walk up again.
TEST(KickDecisionTest, TheShotLinesUpByTheBallAsSeen)
{
    BehaviorScene scene;
    scene.placeBall(3, 0);
    scene.placeAgent(2.68f, 0, 0);
    standOnFeet(scene);
    scene.analyse(1);
    ASSERT_TRUE(scene.localise());
    Ball& ball = scene.wm.getBall();
    ball.SetBallLocalPos(salt::Vector3f(0.15f, 0, 0));
    ball.SetBallDistance(0.15);
    scene.main.behaviour.KickDecision();
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::kick);
}

struct ShotCase
{
    char const* name;
    float keeperX, keeperY; // field frame
    float ballY;
    float targetX, targetY; // the expected shot target
    float kickAngle;        // deg, the direction of the unshifted target from the field origin
};

void PrintTo(ShotCase const& c, std::ostream* os)
{
    *os << c.name;
}

class ShotChoiceTable : public testing::TestWithParam<ShotCase>
{
};

// Localised, keeper in its goal: the shot goes beside the keeper, with the pass whatever kick came before.
TEST_P(ShotChoiceTable, AimsBesideTheKeeper)
{
    ShotCase const& c = GetParam();
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    presetKick(r, 7, 0.0f);
    scene.placeBall(3, c.ballY);
    scene.placeAgent(2.8f, c.ballY, 0);
    scene.addOpponent(1, c.keeperX, c.keeperY);
    scene.analyse(1);
    ASSERT_TRUE(scene.localise());
    scene.main.behaviour.KickDecision();
    EXPECT_EQ(r.kickRequest.kickMode, KickRequest::PassKick);
    EXPECT_NEAR(r.kickRequest.kickAngle, c.kickAngle, 1e-3);
    float const heading = salt::gRadToDeg(std::atan2(c.targetY - c.ballY, c.targetX - 3.0f));
    EXPECT_NEAR(r.walkRequest.rotation, 0.3 * heading, 1e-3);
}

// Ball (3, y): distance to the goal centre d = |(6, y)|; right post (9, -1.05), left post (9, 1.05).
INSTANTIATE_TEST_SUITE_P(
    Layouts, ShotChoiceTable,
    testing::Values(
        // Keeper slightly left: toward the right post, shifted right by 0.12 d for a ball on the left, where
        // that keeps the way inside the post (less 0.1 m); past it, to where the way meets the goal line.
        ShotCase{"KeeperFarLeftBallLeft", 8.5f, 0.9f, 0.2f, 8.75f, -0.075f - 0.12f * 6.00333f,
                 salt::gRadToDeg(std::atan2(-0.075f, 8.75f))},
        ShotCase{"KeeperLeftBallLeftInsideThePost", 8.5f, 0.2f, 1.0f, 9.0f, -0.95f,
                 salt::gRadToDeg(std::atan2(-0.425f, 8.75f))},
        ShotCase{"KeeperLeftBallRight", 8.5f, 0.2f, -1.0f, 8.75f, -0.425f,
                 salt::gRadToDeg(std::atan2(-0.425f, 8.75f))},
        // Keeper on the right: toward the left post; a ball on the right aims at (9, 1 - 0.18 d).
        ShotCase{"KeeperRightBallRight", 8.6f, -0.5f, -1.0f, 9.0f, 1.0f - 0.18f * 6.08276f,
                 salt::gRadToDeg(std::atan2(0.275f, 8.8f))},
        ShotCase{"KeeperRightBallLeft", 8.6f, -0.5f, 1.0f, 8.8f, 0.275f,
                 salt::gRadToDeg(std::atan2(0.275f, 8.8f))}),
    [](testing::TestParamInfo<ShotCase> const& p) { return std::string(p.param.name); });

// The open shot: the way the agent faces when it is a shot with room, else the way into the goal with the
// most room less the turn to it, up to 0.2 m inside the posts (on the 18 m field, goal line x = 9).
struct OpenShotCase
{
    char const* name;
    float keeperX, keeperY; // field frame; a keeper x of 0 leaves the goal empty
    float ballX, ballY;
    float yaw;        // deg, the agent's heading
    bool faced;       // the shot goes the way the agent faces
    float minY, maxY; // m, where the shot's way meets the goal line
};

void PrintTo(OpenShotCase const& c, std::ostream* os)
{
    *os << c.name;
}

class OpenShotTable : public testing::TestWithParam<OpenShotCase>
{
};

TEST_P(OpenShotTable, ShootsIntoTheGoalPastTheKeeper)
{
    OpenShotCase const& c = GetParam();
    BehaviorScene scene;
    scene.main.behaviour.selectShot(Kestro3DBehaviorControl::kOpenShot);
    scene.placeBall(c.ballX, c.ballY);
    scene.placeAgent(c.ballX - 0.2f, c.ballY, c.yaw);
    if (c.keeperX != 0.0f)
    {
        scene.addOpponent(1, c.keeperX, c.keeperY);
    }
    scene.analyse(1);
    ASSERT_TRUE(scene.localise());
    std::ostringstream& log = scene.captureLog();
    salt::Vector2f const target = scene.main.behaviour.openShotTarget();
    EXPECT_EQ(log.str().find("shoots the way it faces") != std::string::npos, c.faced) << log.str();
    salt::Vector2f const way = target - salt::Vector2f(c.ballX, c.ballY);
    ASSERT_GT(way.x(), 0.0f);
    float const crossY = c.ballY + way.y() * (9.0f - c.ballX) / way.x();
    EXPECT_GE(crossY, c.minY - 1e-3f);
    EXPECT_LE(crossY, c.maxY + 1e-3f);

    // The shot is that pass.
    presetKick(scene.main.request, 0, 9.0f);
    scene.main.behaviour.KickDecision();
    EXPECT_EQ(scene.main.request.kickRequest.kickMode, KickRequest::PassKick);
    EXPECT_EQ(scene.main.request.kickRequest.kickAngle, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, OpenShotTable,
    testing::Values(
        // Facing into the goal 0.5 m beside the keeper's way: no turn.
        OpenShotCase{"TheFacedWayIntoTheGoalIsTakenAsItIs", 8.5f, 0.0f, 6.0f, 0.5f, 0.0f, true, 0.5f, 0.5f},
        // Facing the keeper: the open side beside it, on the ball's side.
        OpenShotCase{"FacingTheKeeperTurnsToTheOpenSide", 8.5f, 0.0f, 6.0f, 0.5f, -10.0f, false, 0.5f, 0.85f},
        OpenShotCase{"AKeeperOnTheLeftLeavesTheRight", 8.5f, 0.6f, 6.0f, 0.0f, 20.0f, false, -0.85f, -0.2f},
        // Facing past the post of an empty goal: the nearest way inside it.
        OpenShotCase{"PastThePostTurnsJustInsideIt", 0.0f, 0.0f, 6.0f, 2.0f, 0.0f, false, 0.75f, 0.85f}),
    [](testing::TestParamInfo<OpenShotCase> const& p) { return std::string(p.param.name); });

TEST(KickDecisionTest, UnlocalisedWithoutKeeperPassesAtTheSeenGoalCentre)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    presetKick(r, 0, 9.0f);
    scene.placeBall(3, 0);
    scene.placeAgent(1, 0, 0);
    scene.main.behaviour.KickDecision();
    EXPECT_EQ(r.kickRequest.kickMode, 2);
    EXPECT_EQ(r.kickRequest.kickAngle, 0.0f);
    scene.twin.behaviour.GoToRelativePoint(salt::Vector2f(1.82f, 0));
    EXPECT_TRUE(BehaviorScene::sameWalk(r, scene.twin.request));
}

TEST(KickDecisionTest, UnlocalisedAimsBetweenKeeperAndTheFartherPost)
{
    BehaviorScene scene;
    ActionRequest& r = scene.main.request;
    presetKick(r, 7, 0.0f);
    scene.placeBall(3, -1);
    scene.placeAgent(1, -1, 0);
    scene.addOpponent(1, 8.5f, 0.3f);
    scene.analyse(1);
    scene.main.behaviour.KickDecision();
    // Keeper nearer post 1 (G1R, +y): midpoint with post 2 as seen, kick angle from the agent.
    salt::Vector2f const keeper = scene.toLocal(salt::Vector2f(8.5f, 0.3f));
    salt::Vector2f const post2 = scene.toLocal(salt::Vector2f(9, -1.05f));
    salt::Vector2f const mid = (keeper + post2) * 0.5f;
    EXPECT_NEAR(r.kickRequest.kickAngle, salt::gRadToDeg(std::atan2(mid.y(), mid.x())), 1e-3);
    EXPECT_EQ(r.kickRequest.kickMode, KickRequest::PassKick);
}

// At the ball the camera looks down and sees few landmarks: the shot keeps lining up by the field poses for
// 1 s after the last pose, and only then walks up by the ball as seen. Chosen afresh by each view, the two
// line-ups took turns, 110 times in 300 s for one forward against the passive team, and the shot waited.
TEST(KickDecisionTest, TheShotKeepsItsLineUpForASecondWithoutAPose)
{
    BehaviorScene scene;
    scene.placeBall(3, 0);
    scene.placeAgent(2.8f, 0, 0);
    scene.analyse(1);
    ASSERT_TRUE(scene.localise());
    std::ostringstream& log = scene.captureLog();
    scene.main.behaviour.KickDecision();
    EXPECT_NE(log.str().find("I Can Localize"), std::string::npos) << log.str();
    int& clock = scene.wm.getSelf().CurrentCycle;
    int const posed = clock;
    for (int const after : {1, 50, 51})
    {
        SCOPED_TRACE(after);
        ASSERT_TRUE(viewWithoutLandmarks(scene, 2.8f, 0, 0));
        clock = posed + after;
        log.str("");
        scene.main.behaviour.KickDecision();
        EXPECT_EQ(log.str().find("I Can Localize") != std::string::npos, after <= 50) << log.str();
    }
}

// The agent 0.2 m behind the ball at the origin, facing it, with one opponent ahead on the x axis.
Player& behindTheBall(BehaviorScene& scene, float oppX, int role)
{
    scene.placeBall(0, 0);
    scene.placeAgent(-0.2f, 0, 0);
    Player& opp = scene.addOpponent(4, oppX, 0);
    scene.analyse(role);
    return opp;
}

// Once allowed, the shot stays allowed until an opponent is within 0.1 m of the ball.
TEST(IsCanShootTest, HysteresisOverOpponentDistance)
{
    BehaviorScene scene;
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    Player& opp = behindTheBall(scene, 2, 1);
    EXPECT_TRUE(b.IsCanShoot());
    opp.pos = salt::Vector3f(0.5f, 0, 0);
    EXPECT_TRUE(b.IsCanShoot()) << "0.5 m does not forbid an allowed shot";
    opp.pos = salt::Vector3f(0.08f, 0, 0);
    EXPECT_FALSE(b.IsCanShoot());
    opp.pos = salt::Vector3f(0.5f, 0, 0);
    EXPECT_FALSE(b.IsCanShoot()) << "at the ball with an opponent within 1 m it stays forbidden";
    opp.pos = salt::Vector3f(1.5f, 0, 0);
    EXPECT_TRUE(b.IsCanShoot());
}

TEST(IsCanShootTest, NoOpponentAllowsTheShot)
{
    BehaviorScene scene;
    EXPECT_TRUE(scene.main.behaviour.IsCanShoot());
    EXPECT_TRUE(scene.main.behaviour.IsCanPassout());
}

TEST(IsCanPassoutTest, NeedsTheBallFacedAndTheOpponentFar)
{
    BehaviorScene scene;
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    Player& opp = behindTheBall(scene, 2.9f, 0);
    EXPECT_FALSE(b.IsCanPassout());
    opp.pos = salt::Vector3f(3.1f, 0, 0);
    scene.placeAgent(-0.2f, 0, 40);
    EXPECT_FALSE(b.IsCanPassout()) << "facing 40 degrees away";
    scene.placeAgent(-0.2f, 0, 10);
    EXPECT_TRUE(b.IsCanPassout());
    opp.pos = salt::Vector3f(0.05f, 0, 0);
    EXPECT_FALSE(b.IsCanPassout());
}

// Standing on the cover point facing the ball: two cycles to arrive, then stand. The agent is our player
// nearest to the ball, which may stand in our penalty area.
TEST(CoverTeammateTest, NearTheGoalKeepsTwoThirdsOfTheWay)
{
    BehaviorScene scene;
    scene.placeBall(-7.5f, 0);
    scene.placeAgent(-8.5f, 0, 0);
    scene.analyse(1);
    scene.poison();
    scene.main.behaviour.CoverTeammate(3.0f);
    scene.main.behaviour.CoverTeammate(3.0f);
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::stand)
        << "the point 1 m from the ball toward the goal";
}

TEST(CoverTeammateTest, FarFromTheGoalCoversAtTheDistance)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-4, 3, 0);
    scene.main.behaviour.CoverTeammate(3.0f);
    scene.twin.behaviour.GoToPointAndTurnTo(salt::Vector2f(-3, 0), 0.0);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

// The ball at the centre, the cover point 3 m toward our goal at (-3, 0); an opponent there or near it moves
// the point out to 0.6 m from it, to the agent's side when it stands right on it.
TEST(CoverTeammateTest, APointOnAnOpponentMovesOutToTheClearance)
{
    struct Case
    {
        char const* name;
        salt::Vector2f opponent;
        salt::Vector2f expected;
    };
    const Case cases[] = {
        {"on the point", {-3.0f, 0.0f}, {-3.0f, 0.6f}},
        {"just behind it", {-3.3f, 0.0f}, {-2.7f, 0.0f}},
        {"beside it, out of reach", {-3.0f, 0.8f}, {-3.0f, 0.0f}},
    };
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-4, 3, 0);
    Player& opponent = scene.addOpponent(5, 0, 0);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        opponent.pos = salt::Vector3f(c.opponent.x(), c.opponent.y(), 0.0f);
        scene.main.behaviour.CoverTeammate(3.0f);
        scene.twin.behaviour.GoToPointAndTurnTo(c.expected, (-c.expected).GetAngleDeg());
        EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request))
            << scene.main.request.walkRequest.translation << " "
            << scene.twin.request.walkRequest.translation;
    }
}

TEST(CoverTeammateTest, OffsetBeyondTheGoalLineStands)
{
    BehaviorScene scene;
    scene.placeBall(-8.9f, 0);
    scene.placeAgent(0, 0, 0);
    scene.main.behaviour.CoverTeammate(3.0f, salt::Vector2f(-0.7f, 0));
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::stand);
    scene.placeBall(0, 0);
    scene.main.behaviour.CoverTeammate(3.0f, salt::Vector2f(0.35f, 0.35f));
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);
}

TEST(GoBeHindBallTest, OnlyUnlocalisedWithTheBallInTheOwnAreaWalksRound)
{
    BehaviorScene scene;
    scene.placeAgent(-8, 0.5f, 0);
    scene.placeBall(-7.8f, 0);
    scene.poison();
    EXPECT_FALSE(scene.main.behaviour.GoBeHindBall());
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);

    scene.placeBall(-5, 0);
    scene.poison();
    EXPECT_TRUE(scene.main.behaviour.GoBeHindBall());
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));

    scene.placeBall(-7.8f, 0);
    ASSERT_TRUE(scene.localise());
    EXPECT_TRUE(scene.main.behaviour.GoBeHindBall());
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}

TEST(GoAroundBallTest, StepsSidewaysOfTheBallInEitherSense)
{
    BehaviorScene scene;
    scene.placeAgent(0, 0, 0);
    scene.placeBall(0.5f, 0);
    scene.main.behaviour.GoAroundBall(true);
    scene.twin.behaviour.GoToRelativePoint(salt::Vector2f(0.5f, 0.4f));
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
    scene.main.behaviour.GoAroundBall(false);
    scene.twin.behaviour.GoToRelativePoint(salt::Vector2f(0.5f, -0.4f));
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

TEST(FuzzyControlTest, RuleTable)
{
    BehaviorScene scene;
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    EXPECT_FLOAT_EQ(b.FuzzyControl(1.0f, 30.0f), -22.5f);
    EXPECT_FLOAT_EQ(b.FuzzyControl(1.0f, 45.0f), -15.0f);
    EXPECT_FLOAT_EQ(b.FuzzyControl(0.0f, 0.0f), 45.0f);
    EXPECT_FLOAT_EQ(b.FuzzyControl(0.0f, 1.0f), -45.0f);
    EXPECT_FLOAT_EQ(b.FuzzyControl(-1.0f, -60.0f), 15.0f);
    EXPECT_FLOAT_EQ(b.FuzzyControl(10.0f, -30.0f), 7.5f);
}

// Kicks under pressure: at the ball with an opponent within 1.5 m, the player kicks the way with the most
// room, and after a second at the ball the way it faces; without an opponent close by it leaves the ball
// to the dribble.
struct PressureCase
{
    char const* name;
    float ballX, ballY;
    float oppX, oppY;
    float expectAngle; // deg, field frame, of the kick from the ball
};

void PrintTo(PressureCase const& c, std::ostream* os)
{
    *os << c.name;
}

class PressureTargetTable : public testing::TestWithParam<PressureCase>
{
};

TEST_P(PressureTargetTable, KicksTheWayWithTheMostRoom)
{
    PressureCase const& c = GetParam();
    BehaviorScene scene;
    scene.placeBall(c.ballX, c.ballY);
    scene.placeAgent(c.ballX - 0.3f, c.ballY, 0);
    scene.addOpponent(4, c.oppX, c.oppY);
    salt::Vector2f const target = scene.main.behaviour.pressureKickTarget();
    EXPECT_NEAR((target - salt::Vector2f(c.ballX, c.ballY)).GetAngleDeg(), c.expectAngle, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, PressureTargetTable,
    testing::Values(
        // Straight ahead is blocked: the side away from the opponent.
        PressureCase{"PastAnOpponentAhead", 0, 0, 1.0f, 0.5f, -25},
        PressureCase{"PastAnOpponentAheadOnTheOtherSide", 0, 0, 1.0f, -0.5f, 25},
        PressureCase{"AnOpponentBesideLeavesTheWayAhead", 0, 0, 0, 1.0f, 0},
        // Beside the touch line the kicks that leave the field are not taken: the way
        // along it is left.
        PressureCase{"NeverOutOverTheTouchLine", 0, -5.2f, 1.0f, -4.7f, 0},
        // Within 7 m of the goal the shot counts more than a way with a little more room.
        PressureCase{"ShootsWithinRange", 4, 3, 4.5f, 4.0f, -30.9638f}),
    [](testing::TestParamInfo<PressureCase> const& p) { return std::string(p.param.name); });

// A way toward the goal line is judged where it meets the line: between the posts (less the ball's and the
// post's radius) it is a shot, beside them or ending within 0.5 m of the line it gives the ball away. Judged
// where the way ended, a kick from beside the post went into the post and one aimed 3 mm short of the line
// went out.
struct GoalLineCase
{
    char const* name;
    float ballX, ballY;
    float angle; // deg, field frame
    bool taken;
};

void PrintTo(GoalLineCase const& c, std::ostream* os)
{
    *os << c.name;
}

class GoalLineTable : public testing::TestWithParam<GoalLineCase>
{
};

TEST_P(GoalLineTable, AWayIsJudgedWhereItMeetsTheGoalLine)
{
    GoalLineCase const& c = GetParam();
    BehaviorScene scene;
    scene.placeBall(c.ballX, c.ballY);
    scene.placeAgent(c.ballX - 0.3f, c.ballY, 0);
    float const rad = salt::gDegToRad(c.angle);
    float const score =
        scene.main.behaviour.kickWayScore(salt::Vector2f(salt::gCos(rad), salt::gSin(rad)), 0.0f);
    EXPECT_EQ(score > -1e5f, c.taken) << score;
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoalLineTable,
                         testing::Values(GoalLineCase{"StraightAtTheGoal", 5.0f, 0.0f, 0.0f, true},
                                         GoalLineCase{"IntoThePostFromBesideIt", 8.5f, -1.3f, 25.0f, false},
                                         GoalLineCase{"EndingOnTheGoalLine", 3.997f, -3.0f, 0.0f, false},
                                         GoalLineCase{"AcrossTheMouthFromTheSide", 8.0f, 2.0f, -60.0f, true},
                                         GoalLineCase{"BackFromTheGoalLine", 8.9f, -1.3f, 150.0f, true}),
                         [](testing::TestParamInfo<GoalLineCase> const& p)
                         { return std::string(p.param.name); });

// Near the goal the aim taken at the ball is held while the agent stays there: beside the post the kick under
// pressure (the open way) and the pass on (the goal's centre) took turns from one view to the next, and the
// player turned between the two. Far from the goal, or once the ball has moved on, each cycle aims afresh.
// In the scene the two aims differ: an opponent just beyond the ball on the way to the goal sends the clear
// duel's kick 75 degrees off it; in the next view that opponent stands 3 m off and the pass on aims at the
// goal. The agent faces along the field's x axis, more than 15 degrees off either way.
struct HeldAimCase
{
    char const* name;
    float ballX, ballY;
    float movedX; // m the ball has moved on in x by the second cycle
    bool held;
};

void PrintTo(HeldAimCase const& c, std::ostream* os)
{
    *os << c.name;
}

class HeldAimTable : public testing::TestWithParam<HeldAimCase>
{
};

// The point in the first "(x, y)" after `label` in `text`, or nothing.
std::string pointAfter(std::string const& text, std::string const& label)
{
    std::size_t const at = text.find(label);
    if (at == std::string::npos)
    {
        return "";
    }
    std::size_t const from = at + label.size();
    return text.substr(from, text.find(')', from) - from + 1);
}

TEST_P(HeldAimTable, OneAimIsHeldAtTheBallNearTheGoal)
{
    HeldAimCase const& c = GetParam();
    BehaviorScene scene;
    scene.main.behaviour.selectDuel(Kestro3DBehaviorControl::kClearDuel);
    scene.placeBall(c.ballX, c.ballY);
    scene.placeAgent(c.ballX - 0.3f, c.ballY, 0);
    standOnFeet(scene);
    ASSERT_TRUE(scene.localise());
    salt::Vector2f const ball(c.ballX, c.ballY);
    salt::Vector2f const goal = scene.wm.getFieldInfo().oppGoalCenter.To2D();
    salt::Vector2f const toGoal = (goal - ball).Normalized();
    salt::Vector2f const beyond = ball + toGoal * 0.3f;
    Player& opponent = scene.addOpponent(1, beyond.x(), beyond.y());
    std::ostringstream& log = scene.captureLog();
    ++scene.wm.getSelf().CurrentCycle;
    ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());
    std::string const aim = pointAfter(log.str(), "kick under pressure toward ");
    ASSERT_FALSE(aim.empty()) << log.str();

    // The next view (localising counts the cycle on).
    log.str("");
    opponent.setPos(salt::Vector3f(c.ballX - 3.0f, c.ballY + 3.0f, 0.0f));
    scene.placeBall(c.ballX + c.movedX, c.ballY);
    scene.placeAgent(c.ballX + c.movedX - 0.3f, c.ballY, 0);
    ASSERT_TRUE(scene.localise());
    ASSERT_FALSE(scene.main.behaviour.KickUnderPressure());
    ASSERT_TRUE(scene.main.behaviour.PassOn(goal));
    std::string const fresh = pointAfter(log.str(), "pass on toward ");
    ASSERT_NE(fresh, aim) << "the scene's two aims must differ";
    EXPECT_EQ(pointAfter(log.str(), "holds its aim at "), c.held ? aim : "") << "first aim " << aim << "\n"
                                                                             << log.str();
}

// Ball (7, 1.6) on the 18 m field: the way to the goal runs 38.7 degrees right of the x axis, and the way
// 75 degrees right ends 5 m on short of the goal line.
INSTANTIATE_TEST_SUITE_P(Scenes, HeldAimTable,
                         testing::Values(HeldAimCase{"BesideThePost", 7.0f, 1.6f, 0.0f, true},
                                         HeldAimCase{"InMidfield", -2.0f, 1.6f, 0.0f, false},
                                         HeldAimCase{"TheBallMovedOn", 7.0f, 1.6f, -0.6f, false}),
                         [](testing::TestParamInfo<HeldAimCase> const& p)
                         { return std::string(p.param.name); });

TEST(KickUnderPressureTest, WithoutAnOpponentCloseByTheDribbleGoesOn)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-0.2f, 0, 0);
    ASSERT_TRUE(scene.localise());
    scene.addOpponent(4, 2.0f, 0.5f);
    scene.poison();
    EXPECT_FALSE(scene.main.behaviour.KickUnderPressure());
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}

// Once at it, the player keeps playing the ball out of the duel or on a little beyond where it began: out to
// 0.8 m of the ball (from 0.6), with the opponent within 2 m of the ball (from 1.5), and for 1 s without a
// pose (at the ball the camera looks down and sees few landmarks). At those edges the line-up and the
// dribble took turns every few views, 20 to 38 times in 150 s for each forward against the passive team.
TEST(KickUnderPressureTest, KeepsPlayingTheBallOutAtTheEdges)
{
    BehaviorScene scene;
    ASSERT_TRUE(standBehindTheBall(scene, 0.3f));
    Player& opponent = scene.addOpponent(4, 1.2f, 0.5f);
    int& clock = scene.wm.getSelf().CurrentCycle;
    ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());

    struct Step
    {
        char const* name;
        float behind;    // m, the agent behind the ball
        float opponentX; // m, the opponent's field x (0.5 m beside the ball's way)
        bool localised;
        bool pressure; // KickUnderPressure
        bool passOn;   // PassOn, where KickUnderPressure does not hold
    };
    const Step steps[] = {
        {"the opponent 1.9 m off", 0.3f, 1.83f, true, true, true},
        {"the ball 0.75 m off", 0.75f, 1.2f, true, true, true},
        {"no pose for a view", 0.3f, 1.2f, false, true, true},
        {"the opponent 2.2 m off: the pass on", 0.3f, 2.14f, true, false, true},
    };
    for (Step const& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Each view, with its pose or without, is the next cycle.
        scene.placeAgent(-step.behind, 0, 0);
        opponent.setPos(salt::Vector3f(step.opponentX, 0.5f, 0.0f));
        if (step.localised)
        {
            ASSERT_TRUE(scene.localise());
        }
        else
        {
            ASSERT_TRUE(viewWithoutLandmarks(scene, -step.behind, 0, 0));
        }
        EXPECT_EQ(scene.main.behaviour.KickUnderPressure(), step.pressure);
        if (!step.pressure)
        {
            EXPECT_EQ(scene.main.behaviour.PassOn(salt::Vector2f(9, 0)), step.passOn);
        }
    }
    clock += 2;
    scene.placeAgent(-0.75f, 0, 0);
    ASSERT_TRUE(scene.localise());
    EXPECT_FALSE(scene.main.behaviour.PassOn(salt::Vector2f(9, 0))) << "not at it lately: 0.75 m is too far";
}

// Facing 35 degrees off the open way, the agent turns toward it for half a second, then kicks where it faces.
TEST(KickUnderPressureTest, AfterHalfASecondTheKickGoesWhereTheAgentFaces)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-0.14f * std::cos(salt::gDegToRad(10.0f)), -0.14f * std::sin(salt::gDegToRad(10.0f)),
                     10);
    standOnFeet(scene);
    ASSERT_TRUE(scene.localise());
    scene.addOpponent(4, 1.0f, 0.5f);
    ActionRequest& r = scene.main.request;
    for (int cycle = 1; cycle <= 25; ++cycle)
    {
        ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());
        ASSERT_EQ(r.actionID, ActionRequest::walk) << cycle;
        EXPECT_LT(r.walkRequest.rotation, 0.0) << "turning toward the open way";
    }
    ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());
    EXPECT_EQ(r.actionID, ActionRequest::kick);
    EXPECT_EQ(r.kickRequest.kickMode, KickRequest::PassKick);
}

// Facing a way with about as much room as the open one, the agent pressed at the ball kicks where it faces
// at once, without turning.
TEST(KickUnderPressureTest, AWayAsOpenAsTheBestIsKickedAtOnce)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    float const yaw = -20.0f;
    scene.placeAgent(-0.14f * std::cos(salt::gDegToRad(yaw)), -0.14f * std::sin(salt::gDegToRad(yaw)), yaw);
    standOnFeet(scene);
    ASSERT_TRUE(scene.localise());
    scene.addOpponent(4, 1.0f, 0.5f);
    ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::kick);
}

// Face to face at the ball, the opponent's torso 0.17 m beyond it: the written duel aims straight on, into
// its legs, and kicks; the clear duel turns to a way that passes it (75 degrees off, 0.164 m from its torso)
// and asks for no kick while it faces the opponent.
struct DuelCase
{
    char const* name;
    int solution;
    float expectAngle; // deg, field frame, of the way out of the duel
    bool kicksAhead;   // asks for the kick facing the opponent within 30 cycles
};

void PrintTo(DuelCase const& c, std::ostream* os)
{
    *os << c.name;
}

class DuelTable : public testing::TestWithParam<DuelCase>
{
};

TEST_P(DuelTable, TheKickGoesIntoTheOpponentOnlyInTheWrittenDuel)
{
    DuelCase const& c = GetParam();
    BehaviorScene scene;
    scene.main.behaviour.selectDuel(c.solution);
    scene.placeBall(0, 0);
    scene.placeAgent(-0.16f, -0.04f, 0);
    standOnFeet(scene);
    ASSERT_TRUE(scene.localise());
    scene.addOpponent(4, 0.17f, 0.0f);
    salt::Vector2f const target = scene.main.behaviour.pressureKickTarget();
    EXPECT_NEAR(target.GetAngleDeg(), c.expectAngle, 0.01);
    ActionRequest& r = scene.main.request;
    bool kicked = false;
    for (int cycle = 1; cycle <= 30 && !kicked; ++cycle)
    {
        ++scene.wm.getSelf().CurrentCycle;
        ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());
        kicked = r.actionID == ActionRequest::kick;
    }
    EXPECT_EQ(kicked, c.kicksAhead);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, DuelTable,
    testing::Values(DuelCase{"Written", Kestro3DBehaviorControl::kWrittenDuel, 0.0f, true},
                    DuelCase{"Clear", Kestro3DBehaviorControl::kClearDuel, 75.0f, false}),
    [](testing::TestParamInfo<DuelCase> const& p) { return std::string(p.param.name); });

// The ball at (0, ballY), the agent localised standing on its feet at (agentX, ballY + agentY) facing yaw
// (deg), playing the duel solution.
bool atBallInDuel(BehaviorScene& scene, int duel, float agentX, float agentY, float yaw, float ballY = 0.0f)
{
    scene.main.behaviour.selectDuel(duel);
    scene.placeBall(0, ballY);
    scene.placeAgent(agentX, ballY + agentY, yaw);
    standOnFeet(scene);
    return scene.localise();
}

// Runs the kick under pressure cycle by cycle, up to `most`; the first cycle that asks for the kick (of
// kickMode), 0 for none. after(cycle) runs after each.
int firstPressureKick(BehaviorScene& scene, int most, std::function<void(int)> const& after = {},
                      int kickMode = KickRequest::PassKick)
{
    ActionRequest const& r = scene.main.request;
    for (int cycle = 1; cycle <= most; ++cycle)
    {
        ++scene.wm.getSelf().CurrentCycle;
        if (!scene.main.behaviour.KickUnderPressure())
        {
            ADD_FAILURE() << "no kick under pressure in cycle " << cycle;
            return -1;
        }
        if (after)
        {
            after(cycle);
        }
        if (r.actionID == ActionRequest::kick)
        {
            EXPECT_EQ(r.kickRequest.kickMode, kickMode);
            return cycle;
        }
    }
    return 0;
}

// The written duel's line-up between two torsos: the ball in the middle of the pass's window lies 0.1625 m
// ahead of the right foot, so with a robot standing 0.15 m beyond the ball the torsos are 0.31 to 0.35 m
// apart once lined up. The line-up's creep keeps off an upright robot only to where torsos touch; held at the
// walk's 0.35 m, the step toward the ball slid aside instead and two players stood 45 s at one ball. A robot
// getting up is still kept off at the walk's radius.
struct BetweenTorsosCase
{
    char const* name;
    float behind;  // m the ball lies beyond the window's middle, seen from the right foot
    float robotX;  // m, field x of the other robot beyond the ball at the origin
    bool teammate; // else an opponent
    bool lying;    // on the ground, getting up
    bool stepsOn;  // the step goes on toward the ball, not aside
};

void PrintTo(BetweenTorsosCase const& c, std::ostream* os)
{
    *os << c.name;
}

class BetweenTorsosTable : public testing::TestWithParam<BetweenTorsosCase>
{
};

TEST_P(BetweenTorsosTable, TheLineUpStepsToTheBallUpToWhereTorsosTouch)
{
    BetweenTorsosCase const& c = GetParam();
    BehaviorScene scene;
    presetPassInAWindow(scene);
    // The window's middle, seen from the right foot at (0, -0.055): 0.1625 m ahead, 0.0975 m to the left.
    ASSERT_TRUE(atBallInDuel(scene, Kestro3DBehaviorControl::kWrittenDuel, -0.1625f - c.behind, -0.0425f, 0));
    Player& robot = c.teammate ? scene.addTeammate(7, c.robotX, 0) : scene.addOpponent(4, c.robotX, 0);
    if (c.lying)
    {
        salt::Vector3f const at(c.robotX, 0, 0.1f);
        robot.SetHead(at, at);
        robot.SetLeftFoot(at, at);
        robot.SetRightFoot(at, at);
        robot.renew();
        ASSERT_EQ(robot.GetState(), PS_LYING);
    }
    scene.addOpponent(5, 0.6f, 0.9f); // the pressing opponent, for a teammate beyond the ball
    ActionRequest const& r = scene.main.request;
    ++scene.wm.getSelf().CurrentCycle;
    ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());
    ASSERT_EQ(r.actionID, ActionRequest::walk);
    salt::Vector2f const step = r.walkRequest.translation; // x forward, y to the right
    if (c.stepsOn)
    {
        EXPECT_GT(step.x(), 0.02f) << "on toward the ball";
        EXPECT_LT(salt::gAbs(step.y()), 0.005f) << "not aside";
    }
    else
    {
        EXPECT_LT(step.x(), 0.005f) << "held off the robot";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BetweenTorsosTable,
                         testing::Values(
                             // Torsos 0.345 m apart, the ball 0.03 m beyond the window's middle.
                             BetweenTorsosCase{"FaceToFace", 0.03f, 0.15f, false, false, true},
                             BetweenTorsosCase{"FaceToFaceFartherOff", 0.05f, 0.15f, false, false, true},
                             BetweenTorsosCase{"ATeamMateBeyondTheBall", 0.03f, 0.15f, true, false, true},
                             BetweenTorsosCase{"ARobotGettingUpIsKeptOff", 0.03f, 0.3f, false, true, false}),
                         [](testing::TestParamInfo<BetweenTorsosCase> const& p)
                         { return std::string(p.param.name); });

// Lined up facing the open way with the ball just beyond the pass's window, an opponent pressing beside the
// way: the written duel waits for the window, the loose duel asks for the pass after a second within the
// quick duel's looser window (0.02 m nearer or farther, short of the pass's reach), and never for a ball
// beyond it.
struct LooseDuelCase
{
    char const* name;
    int solution;
    float ballFromFoot; // m ahead of the right foot; the window reaches 0.15 to 0.175 m
    int kickCycle;      // the first cycle that asks for the kick; 0: none within 60
};

void PrintTo(LooseDuelCase const& c, std::ostream* os)
{
    *os << c.name;
}

class LooseDuelTable : public testing::TestWithParam<LooseDuelCase>
{
};

TEST_P(LooseDuelTable, TheLineUpUnderPressureLoosensAfterASecond)
{
    LooseDuelCase const& c = GetParam();
    BehaviorScene scene;
    presetPassInAWindow(scene);
    ASSERT_TRUE(atBallInDuel(scene, c.solution, -c.ballFromFoot, -0.0425f, 0));
    scene.addOpponent(4, 0.3f, 0.8f);
    EXPECT_EQ(firstPressureKick(scene, 60), c.kickCycle);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, LooseDuelTable,
    testing::Values(
        LooseDuelCase{"WrittenWaitsForTheWindow", Kestro3DBehaviorControl::kWrittenDuel, 0.185f, 0},
        LooseDuelCase{"LooseInTheWindowAtOnce", Kestro3DBehaviorControl::kLooseDuel, 0.165f, 1},
        LooseDuelCase{"LooseJustBeyondAfterASecond", Kestro3DBehaviorControl::kLooseDuel, 0.185f, 51},
        LooseDuelCase{"LooseNeverBeyondTheLooserWindow", Kestro3DBehaviorControl::kLooseDuel, 0.2f, 0}),
    [](testing::TestParamInfo<LooseDuelCase> const& p) { return std::string(p.param.name); });

// The poke under pressure asks for the quick pass from its first cycle, within the window loosened aside
// (not ahead, where the quick pass sent the ball short and robots fell); face to face with an opponent whose
// legs stand in every way within 50 degrees it kicks where it faces only after half a second. Free of
// pressure it passes as the written duel does.
struct PokeCase
{
    char const* name;
    float ballFromFoot; // m ahead of the right foot; the window reaches 0.15 to 0.175 m
    float ballLeft;   // m to the left of the window's middle (0.0975 m left of the foot); 0.0175 to its edge
    float oppX, oppY; // m, field frame; the ball lies at the origin, the agent faces +x
    int kickCycle;    // the first cycle that asks for the kick; 0: none within 60
    int kickMode;     // of that kick
};

void PrintTo(PokeCase const& c, std::ostream* os)
{
    *os << c.name;
}

class PokeDuelTable : public testing::TestWithParam<PokeCase>
{
};

TEST_P(PokeDuelTable, AsksForTheQuickPassAtOnceAwayFromTheLegs)
{
    PokeCase const& c = GetParam();
    BehaviorScene scene;
    presetPassInAWindow(scene);
    ASSERT_TRUE(
        atBallInDuel(scene, Kestro3DBehaviorControl::kPokeDuel, -c.ballFromFoot, -0.0425f - c.ballLeft, 0));
    scene.addOpponent(4, c.oppX, c.oppY);
    if (c.kickMode == KickRequest::PassKick)
    {
        // Nobody presses: the pass on.
        ActionRequest const& r = scene.main.request;
        ++scene.wm.getSelf().CurrentCycle;
        ASSERT_FALSE(scene.main.behaviour.KickUnderPressure());
        ASSERT_TRUE(scene.main.behaviour.PassOn(salt::Vector2f(9, 0)));
        EXPECT_EQ(r.actionID, ActionRequest::kick);
        EXPECT_EQ(r.kickRequest.kickMode, KickRequest::PassKick);
        return;
    }
    EXPECT_EQ(firstPressureKick(scene, 60, {}, c.kickMode), c.kickCycle);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, PokeDuelTable,
    testing::Values(
        PokeCase{"InTheWindowAtOnce", 0.165f, 0.0f, 0.3f, 0.8f, 1, KickRequest::QuickPassKick},
        PokeCase{"BesideTheWindowAtOnce", 0.165f, 0.03f, 0.3f, 0.8f, 1, KickRequest::QuickPassKick},
        PokeCase{"NeverBeyondTheWindow", 0.185f, 0.0f, 0.3f, 0.8f, 0, KickRequest::QuickPassKick},
        PokeCase{"FaceToFaceAfterHalfASecond", 0.165f, 0.0f, 0.17f, 0.0f, 26, KickRequest::QuickPassKick},
        PokeCase{"FreeOfPressureThePassOn", 0.165f, 0.0f, 4.0f, 3.0f, 1, KickRequest::PassKick}),
    [](testing::TestParamInfo<PokeCase> const& p) { return std::string(p.param.name); });

// With an opponent within 1 m of the ball the quick duel kicks from where the agent stands: the ball lies
// 0.165 m before the torso (the pass's window seen from the right foot), and the kick goes the way it faces
// once the ball lies in the window. Into an opponent or with less than 0.5 m of room the written duel plays
// for half a second, and then the kick from here all the same; out over a line or back toward the own goal it
// never kicks from here.
struct QuickDuelCase
{
    char const* name;
    float agentX, agentY, yaw; // m, m, deg: the ball lies at the field origin
    float oppX, oppY;          // m
    float ballY;               // m, field y of the ball
    bool fromHere;             // kicks the way from here in the first cycle (else the open way's line-up)
    int kickCycle;             // the first cycle that asks for the kick; 0: none within 60
};

void PrintTo(QuickDuelCase const& c, std::ostream* os)
{
    *os << c.name;
}

class QuickDuelTable : public testing::TestWithParam<QuickDuelCase>
{
};

TEST_P(QuickDuelTable, KicksFromWhereItStandsWithinTheBound)
{
    QuickDuelCase const& c = GetParam();
    BehaviorScene scene;
    ASSERT_TRUE(atBallInDuel(scene, Kestro3DBehaviorControl::kQuickDuel, c.agentX, c.agentY, c.yaw, c.ballY));
    scene.addOpponent(4, c.oppX, c.ballY + c.oppY);
    std::ostringstream& log = scene.captureLog();
    int const kicked = firstPressureKick(
        scene, 60,
        [&](int cycle)
        {
            if (cycle == 1)
            {
                EXPECT_EQ(log.str().find("kicks from here") != std::string::npos, c.fromHere) << log.str();
            }
            log.str("");
        });
    EXPECT_EQ(kicked, c.kickCycle);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, QuickDuelTable,
    testing::Values(
        // The ball in the window, the opponent beside the way: kicked at once.
        QuickDuelCase{"AnOpponentBesideKicksAtOnce", -0.165f, -0.05f, 0, 0.3f, 0.8f, 0, true, 1},
        // Face to face over the ball: the written duel, which kicks as it faces.
        QuickDuelCase{"FaceToFacePlaysTheWrittenDuelFirst", -0.165f, -0.05f, 0, 0.17f, 0, 0, false, 1},
        // The ball behind the agent: the way from here leads back toward the own goal.
        QuickDuelCase{"TheBallBehindIsNotKickedFromHere", 0.165f, 0.05f, 180, 1.0f, 1.0f, 0, false, 0},
        // Facing the touch line beside it: the way from here leaves the field.
        QuickDuelCase{"NeverOutOverTheTouchLine", -0.05f, 0.165f, -90, 0.5f, 0.5f, -5.7f, false, 0},
        // The ball 5 mm beyond the window: lined up for a second, then kicked within the looser window.
        QuickDuelCase{"JustBeyondTheWindowKicksAfterASecond", -0.195f, -0.05f, 0, 0.3f, 0.8f, 0, true, 51},
        // No opponent within 1 m of the ball: the written duel.
        QuickDuelCase{"AFarOpponentLeavesItToTheWrittenDuel", -0.165f, -0.05f, 0, 1.2f, 0.8f, 0, false, 1}),
    [](testing::TestParamInfo<QuickDuelCase> const& p) { return std::string(p.param.name); });

// Beside the ball, as two players stood side by side at it for 45 s against itself: the agent turns on the
// spot, without a step that the opponent beyond the ball would hold back, and kicks once turned.
TEST(QuickDuelTest, TheBallBesideIsKickedAfterATurnOnTheSpot)
{
    BehaviorScene scene;
    scene.main.behaviour.selectDuel(Kestro3DBehaviorControl::kQuickDuel);
    scene.placeBall(0, 0);
    scene.placeAgent(0.0f, -0.175f, 0);
    standOnFeet(scene);
    ASSERT_TRUE(scene.localise());
    scene.addOpponent(4, -0.6f, 0.5f);
    ActionRequest& r = scene.main.request;
    ++scene.wm.getSelf().CurrentCycle;
    ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());
    float const way = scene.main.behaviour.wayFromHere();
    EXPECT_GT(way, 60.0f) << "the way the ball's place gives, to the left";
    ASSERT_EQ(r.actionID, ActionRequest::walk);
    EXPECT_GT(r.walkRequest.rotation, 0.0) << "turning left";
    EXPECT_FLOAT_EQ(r.walkRequest.translation.Length(), 0.0f) << "on the spot";

    scene.placeAgent(0.0f, -0.175f, way);
    ASSERT_TRUE(scene.localise());
    ++scene.wm.getSelf().CurrentCycle;
    ASSERT_TRUE(scene.main.behaviour.KickUnderPressure());
    EXPECT_EQ(r.actionID, ActionRequest::kick) << "turned: the ball lies in the window";
}

// With the way ahead blocked by an opponent 1 m on, the quick duel's open way is the one with the most room,
// and a way toward a team-mate seen lately 3 m on is a pass that counts more.
TEST(QuickDuelTest, TheOpenWayPassesToATeamMateOnIt)
{
    BehaviorScene scene;
    scene.main.behaviour.selectDuel(Kestro3DBehaviorControl::kQuickDuel);
    scene.placeBall(0, 0);
    scene.placeAgent(-0.3f, 0, 0);
    scene.addOpponent(4, 1.0f, 0.0f);
    EXPECT_NEAR(scene.main.behaviour.pressureKickTarget().GetAngleDeg(), 50.0f, 0.01) << "no team-mate";
    float const rad = salt::gDegToRad(-25.0f);
    scene.addTeammate(7, 3.0f * std::cos(rad), 3.0f * std::sin(rad));
    EXPECT_NEAR(scene.main.behaviour.pressureKickTarget().GetAngleDeg(), -25.0f, 0.01) << "the pass";
}

// Free of pressure, the ball is passed on toward the aim, or past a robot standing in that way, the way with
// the most room; away from the ball, or unlocalised, the dribble goes on and nothing is written.
TEST(PassOnTest, PassesTowardTheAimOrPastARobotInItsWay)
{
    BehaviorScene scene;
    ASSERT_TRUE(standBehindTheBall(scene, 0.14f));
    Player& blocker = scene.addOpponent(4, 3.0f, 2.0f);
    ActionRequest const& r = scene.main.request;
    scene.poison();
    ASSERT_TRUE(scene.main.behaviour.PassOn(salt::Vector2f(9, 0)));
    EXPECT_EQ(r.actionID, ActionRequest::kick) << "facing the aim, with room";
    EXPECT_EQ(r.kickRequest.kickMode, KickRequest::PassKick);

    blocker.pos = salt::Vector3f(3.0f, 0.2f, 0.0f);
    scene.poison();
    ASSERT_TRUE(scene.main.behaviour.PassOn(salt::Vector2f(9, 0)));
    EXPECT_EQ(r.actionID, ActionRequest::walk) << "turning to the open way first";
    EXPECT_LT(r.walkRequest.rotation, 0.0) << "the way away from the robot's side";

    scene.placeAgent(-1.0f, 0, 0);
    ASSERT_TRUE(scene.localise());
    scene.poison();
    EXPECT_FALSE(scene.main.behaviour.PassOn(salt::Vector2f(9, 0))) << "not at the ball";
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}

// At the ball the pass goes by the ball as seen: by the field poses the agent's distance to the ball jumped
// by 0.1 to 0.2 m from one view to the next, and the walk up and the line-up took turns for seconds. Once
// lining up, it keeps at it out to 0.3 m.
TEST(PassOnTest, LinesUpByTheBallAsSeen)
{
    BehaviorScene scene;
    ASSERT_TRUE(standBehindTheBall(scene, 0.32f));
    Ball& ball = scene.wm.getBall();
    ball.SetBallLocalPos(salt::Vector3f(0.15f, 0, 0));
    ball.SetBallDistance(0.15);
    ASSERT_TRUE(scene.main.behaviour.PassOn(salt::Vector2f(9, 0)));
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::kick) << "0.32 m off by the field poses";

    scene.wm.getSelf().CurrentCycle += 1;
    ball.SetBallLocalPos(salt::Vector3f(0.28f, 0, 0));
    ball.SetBallDistance(0.28);
    presetKick(scene.twin.request, KickRequest::PassKick, 0.0f);
    EXPECT_TRUE(scene.matches([](Kestro3DBehaviorControl& b) { b.PassOn(salt::Vector2f(9, 0)); },
                              [](Kestro3DBehaviorControl& b) { b.AdjustmentForKick(salt::Vector2f(5, 0)); }));
}

// The forward at the ball kicks out of the duel before any dribble or shot permission is asked.
TEST(KickUnderPressureTest, TheForwardKicksOutOfTheDuel)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-0.3f, 0, 0);
    ASSERT_TRUE(scene.localise());
    scene.addOpponent(4, 1.0f, 0.5f);
    scene.analyse(1);
    EXPECT_TRUE(scene.matches(SceneRuns::decision(&Kestro3DBehaviorControl::Forward1OffDecision),
                              [](Kestro3DBehaviorControl& b) { b.KickUnderPressure(); }));
    EXPECT_TRUE(scene.matches(SceneRuns::decision(&Kestro3DBehaviorControl::Forward1DefDecision),
                              [](Kestro3DBehaviorControl& b) { b.KickUnderPressure(); }));
}
} // namespace
