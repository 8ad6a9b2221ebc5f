// The walking skills: the walk request they write for small scenes, arrival, turning and detours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "BehaviorScene.h"
#include "salt/gmath.h"

namespace
{
struct WalkCase
{
    char const* name;
    float agentX, agentY, agentYaw; // m, m, deg
    float destX, destY;             // m, field frame
    double speed;
    float expectX, expectY; // translation as written: x forward, y to the right
    double expectRotation;  // deg
};

void expectWalk(ActionRequest const& r, float x, float y, double rotation)
{
    EXPECT_EQ(r.actionID, ActionRequest::walk);
    EXPECT_NEAR(r.walkRequest.translation.x(), x, 1e-4);
    EXPECT_NEAR(r.walkRequest.translation.y(), y, 1e-4);
    EXPECT_NEAR(r.walkRequest.rotation, rotation, 1e-3);
}

void PrintTo(WalkCase const& c, std::ostream* os)
{
    *os << c.name;
}

class GoToPointTable : public testing::TestWithParam<WalkCase>
{
};

// Step proportional to the distance, y negated into the request, clamps, and backwards walking.
TEST_P(GoToPointTable, WritesTheStepOfTheScene)
{
    WalkCase const& c = GetParam();
    BehaviorScene scene;
    scene.placeAgent(c.agentX, c.agentY, c.agentYaw);
    scene.main.behaviour.GoToPoint(salt::Vector2f(c.destX, c.destY), c.speed);
    expectWalk(scene.main.request, c.expectX, c.expectY, c.expectRotation);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GoToPointTable,
    testing::Values(WalkCase{"FarAheadIsClamped", 0, 0, 0, 2, 0, 1.4, 0.12f, 0.0f, 0.0},
                    WalkCase{"NearAheadShrinks", 0, 0, 0, 0.2f, 0, 1.4, 0.2f * 1.4f * 0.8f * 0.9f * 0.2f,
                             0.0f, 0.0},
                    WalkCase{"BehindWalksBackwards", 0, 0, 0, -2, 0, 1.4, -0.1f, 0.0f, 0.0},
                    WalkCase{"SideOnTurnsOnly", 0, 0, 0, 0, 2, 1.4, 0.0f, 0.0f, 6.0},
                    // Facing +y, the point is 1 m ahead and 0.5 m to the left: right-positive y is negative.
                    WalkCase{"LeftOfATurnedAgent", 1, 1, 90, 0.5f, 2, 1.4, 0.12f, -0.05f, 6.0},
                    WalkCase{"RightAndBehindStepsBackTurningLeft", 0, 0, 0, -1, -1, 2.0, -0.1f, 0.05f, 6.0}),
    [](testing::TestParamInfo<WalkCase> const& p) { return std::string(p.param.name); });

struct RelativeCase
{
    char const* name;
    float targetX, targetY; // m, agent frame
    float expectX, expectY;
    double expectRotation;
};

void PrintTo(RelativeCase const& c, std::ostream* os)
{
    *os << c.name;
}

class GoToRelativePointTable : public testing::TestWithParam<RelativeCase>
{
};

TEST_P(GoToRelativePointTable, WritesTheStepOfTheTarget)
{
    RelativeCase const& c = GetParam();
    BehaviorScene scene;
    scene.main.behaviour.GoToRelativePoint(salt::Vector2f(c.targetX, c.targetY));
    expectWalk(scene.main.request, c.expectX, c.expectY, c.expectRotation);
}

// 0.3 m at 45 degrees left: x clamped to 0.015, then lifted to the minimum length 0.05.
constexpr float kLiftedX = 0.020642f;
constexpr float kLiftedY = -0.045540f;
// 0.2 m ahead and 0.05 m right: a short step lifted to 0.05 along its own direction.
constexpr float kSmallX = 0.05f * 0.97014f;
constexpr float kSmallY = 0.05f * 0.24254f;

INSTANTIATE_TEST_SUITE_P(Targets, GoToRelativePointTable,
                         testing::Values(RelativeCase{"WideAngleTurnsAndKeepsMinimumStep", 0.3f * 0.70710678f,
                                                      0.3f * 0.70710678f, kLiftedX, kLiftedY, 12.0},
                                         RelativeCase{"FarAheadIsClamped", 1, 0, 0.1f, 0.0f, 0.0},
                                         RelativeCase{"ShortStepIsLifted", 0.2f, -0.05f, kSmallX, kSmallY,
                                                      -6.0},
                                         RelativeCase{"ZeroTargetStaysZero", 0, 0, 0.0f, 0.0f, 0.0}),
                         [](testing::TestParamInfo<RelativeCase> const& p)
                         { return std::string(p.param.name); });

TEST(TurnToTest, OnTheSpotStillStepsAndTurnsTowardTheHeading)
{
    BehaviorScene scene;
    scene.placeAgent(2, 1, 0);
    scene.main.behaviour.TurnTo(salt::Vector2f(2, 1), 50.0);
    // d raised to 0.16 along the heading: 0.16 * 0.32 * 0.9 * 1.2; the turn 0.3 * 50 capped at 10.
    expectWalk(scene.main.request, 0.16f * 0.32f * 0.9f * 1.2f, 0.0f, 10.0);

    scene.main.behaviour.TurnTo(salt::Vector2f(2, 1), -20.0);
    EXPECT_NEAR(scene.main.request.walkRequest.rotation, -6.0, 1e-4);
}

TEST(TurnToTest, SidewaysDestinationUsesHalfGain)
{
    BehaviorScene scene;
    scene.placeAgent(0, 0, 0);
    scene.main.behaviour.TurnTo(salt::Vector2f(0, -1), 0.0);
    // 1 m to the right: L = (0, -1) * 0.4 * 0.8 * 0.5, y negated and scaled by 1.2, then clamped.
    expectWalk(scene.main.request, 0.0f, 0.05f, 0.0);
}

TEST(StandTest, RequestsStandWithAZeroStep)
{
    BehaviorScene scene;
    scene.poison();
    scene.main.behaviour.Stand();
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::stand);
    EXPECT_EQ(scene.main.request.walkRequest.translation, salt::Vector2f(0, 0));
    EXPECT_EQ(scene.main.request.walkRequest.rotation, 0.0);
}

// From far away: walking, a silent cycle at 0.5 m, turning, then arrived, standing in the walk.
TEST(GoToPointAndTurnToTest, ApproachesTurnsAndArrives)
{
    BehaviorScene scene;
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    salt::Vector2f const dest(1, 1);

    scene.placeAgent(-2, 1, 0);
    scene.poison();
    EXPECT_FALSE(b.GoToPointAndTurnTo(dest, 90.0));
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);
    EXPECT_NEAR(scene.main.request.walkRequest.translation.x(), 0.12f, 1e-5);

    scene.placeAgent(0.3f, 1, 0);
    EXPECT_FALSE(b.GoToPointAndTurnTo(dest, 90.0));
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);

    scene.placeAgent(0.5f, 1, 0);
    scene.poison();
    EXPECT_FALSE(b.GoToPointAndTurnTo(dest, 90.0));
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request)) << "the switch to turning writes nothing";

    EXPECT_FALSE(b.GoToPointAndTurnTo(dest, 90.0));
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);
    EXPECT_NEAR(scene.main.request.walkRequest.rotation, 10.0, 1e-4) << "turns toward the heading";

    scene.placeAgent(1.02f, 1, 80);
    scene.poison();
    EXPECT_TRUE(b.GoToPointAndTurnTo(dest, 90.0));
    expectWalk(scene.main.request, 0, 0, 0); // arrived, the walk stands

    scene.placeAgent(1.05f, 1.05f, 80);
    scene.poison();
    EXPECT_TRUE(b.GoToPointAndTurnTo(dest, 90.0)) << "still arrived within 0.1 m";
    expectWalk(scene.main.request, 0, 0, 0); // the last step asked for would walk on

    scene.placeAgent(2.5f, 1, 80);
    scene.poison();
    EXPECT_FALSE(b.GoToPointAndTurnTo(dest, 90.0));
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request)) << "leaving the point costs one silent cycle";
    EXPECT_FALSE(b.GoToPointAndTurnTo(dest, 90.0));
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);
}

TEST(GoToPointAndTurnToTest, TheArrivalTestNeedsBothPositionAndHeading)
{
    BehaviorScene scene;
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    scene.placeAgent(1, 1, 0);
    EXPECT_FALSE(b.GoToPointAndTurnTo(salt::Vector2f(1, 1), 30.0)); // 0 -> 1
    scene.poison();
    EXPECT_FALSE(b.GoToPointAndTurnTo(salt::Vector2f(1, 1), 30.0)) << "30 degrees off: keeps turning";
    EXPECT_NEAR(scene.main.request.walkRequest.rotation, 9.0, 1e-4);
    scene.placeAgent(1, 1, 15);
    EXPECT_TRUE(b.GoToPointAndTurnTo(salt::Vector2f(1, 1), 30.0));
}

// The phase is shared by every caller: a far target after an arrival first resets it without a write.
TEST(GoToPointAndTurnToTest, AlternatingTargetsShareOnePhase)
{
    BehaviorScene scene;
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    scene.placeAgent(0, 0, 0);
    b.GoToPointAndTurnTo(salt::Vector2f(0, 0), 0.0);
    EXPECT_TRUE(b.GoToPointAndTurnTo(salt::Vector2f(0, 0), 0.0));
    scene.poison();
    EXPECT_FALSE(b.GoToPointAndTurnTo(salt::Vector2f(3, 0), 0.0));
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
    EXPECT_FALSE(b.GoToPointAndTurnTo(salt::Vector2f(0, 0), 0.0)) << "the near target starts afresh";
}

// Go-to solution 2.
// Far off the walk faces its way and takes the longest step; the heading asked for does not turn it yet.
TEST(GoToWalkingThroughTest, FarOffWalksStraightAlongTheWay)
{
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToWalkingThrough);
    scene.placeAgent(-2, 1, 0);
    scene.poison();
    EXPECT_FALSE(scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(1, 1), 90.0));
    expectWalk(scene.main.request, 0.12f, 0.0f, 0.0);
}

// Near the point it steps sideways and turns toward the heading in the same steps, the step shrunk while the
// turn is at its most but never below the shortest step that moves the robot.
TEST(GoToWalkingThroughTest, NearThePointStepsSidewaysWhileTurning)
{
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToWalkingThrough);
    scene.placeAgent(1, 0.5f, 0);
    EXPECT_FALSE(scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(1, 1), 90.0));
    // Left is negative in the request; the turn 0.25 * 90 is capped at the walk's 10 degrees per step.
    expectWalk(scene.main.request, 0.0f, -0.03f, 10.0);
}

// The step toward a point ahead shrinks as the point nears, so that the walk has braked when it gets there.
TEST(GoToWalkingThroughTest, BrakesTowardThePoint)
{
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToWalkingThrough);
    float steps[3];
    float const distances[3] = {1.2f, 0.4f, 0.1f};
    for (int k = 0; k < 3; ++k)
    {
        scene.placeAgent(1 - distances[k], 0, 0);
        scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(1, 0), 0.0);
        steps[k] = scene.main.request.walkRequest.translation.x();
        EXPECT_NEAR(scene.main.request.walkRequest.rotation, 0.0, 1e-4);
    }
    EXPECT_GT(steps[0], steps[1]);
    EXPECT_GT(steps[1], steps[2]);
    EXPECT_GE(steps[2], 0.03f) << "the shortest step that still moves the robot";
}

struct ArrivalCase
{
    char const* name;
    float agentX, agentY, agentYaw; // m, m, deg; the point is (1, 1) with heading 30
    bool passThrough;
    bool arrived;
};

void PrintTo(ArrivalCase const& c, std::ostream* os)
{
    *os << c.name;
}

class WalkingThroughArrivalTable : public testing::TestWithParam<ArrivalCase>
{
};

// Arrival needs the position and the heading; a point on the way to another is reached sooner.
TEST_P(WalkingThroughArrivalTable, ArrivesOnlyWhenThere)
{
    ArrivalCase const& c = GetParam();
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToWalkingThrough);
    scene.placeAgent(c.agentX, c.agentY, c.agentYaw);
    scene.poison();
    EXPECT_EQ(scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(1, 1), 30.0, c.passThrough), c.arrived);
    EXPECT_EQ(BehaviorScene::untouched(scene.main.request), c.arrived) << "an arrival writes no walk";
}

INSTANTIATE_TEST_SUITE_P(Poses, WalkingThroughArrivalTable,
                         testing::Values(ArrivalCase{"OnThePointAndTurned", 1.02f, 1, 15, false, true},
                                         ArrivalCase{"OnThePointButTurnedAway", 1, 1, 0, false, false},
                                         ArrivalCase{"NearButNotOnIt", 1.1f, 1, 30, false, false},
                                         ArrivalCase{"NearEnoughToPassThrough", 1.1f, 1, 25, true, true},
                                         ArrivalCase{"PassingNeedsTheHeadingToo", 1.1f, 1, 15, true, false},
                                         ArrivalCase{"TooFarToPassThrough", 1.2f, 1, 30, true, false}),
                         [](testing::TestParamInfo<ArrivalCase> const& p)
                         { return std::string(p.param.name); });

// Once arrived the skill stays arrived until pushed 0.1 m away; the phase is shared by every caller, so a far
// target after an arrival walks at once and a near one must be reached afresh.
TEST(GoToWalkingThroughTest, StaysArrivedUntilPushedAway)
{
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToWalkingThrough);
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    scene.placeAgent(1, 1, 30);
    EXPECT_TRUE(b.GoToPointAndTurnTo(salt::Vector2f(1, 1), 30.0));
    scene.placeAgent(1.05f, 1.05f, 30);
    EXPECT_TRUE(b.GoToPointAndTurnTo(salt::Vector2f(1, 1), 30.0)) << "still arrived within 0.1 m";
    scene.poison();
    EXPECT_FALSE(b.GoToPointAndTurnTo(salt::Vector2f(4, 1), 30.0));
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);
    EXPECT_FALSE(b.GoToPointAndTurnTo(salt::Vector2f(1.1f, 1.05f), 30.0)) << "the near target starts afresh";
}

TEST(GoToBallToTargetLineTest, WalksBehindTheBallOnTheAgentsSide)
{
    BehaviorScene scene;
    scene.placeBall(2, 1);
    scene.placeAgent(0, 3, 0);
    EXPECT_FALSE(scene.main.behaviour.GoToBallToTargetLine());
    scene.twin.behaviour.GoToPoint(salt::Vector2f(1.6f, 1.4f), 1.4);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));

    scene.placeAgent(0, -3, 0);
    scene.main.behaviour.GoToBallToTargetLine();
    scene.twin.behaviour.GoToPoint(salt::Vector2f(1.6f, 0.6f), 1.4);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));

    scene.placeAgent(1.6f, 0.65f, 0);
    scene.poison();
    EXPECT_TRUE(scene.main.behaviour.GoToBallToTargetLine());
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}

// Counter-clockwise from the lower right corner, as the hulls keep their corners.
std::vector<salt::Vector3f> square(float cx, float cy, float h)
{
    return {salt::Vector3f(cx + h, cy - h, 0), salt::Vector3f(cx + h, cy + h, 0),
            salt::Vector3f(cx - h, cy + h, 0), salt::Vector3f(cx - h, cy - h, 0)};
}

TEST(ObstacleAvoidanceTest, FreeWayWalksStraightWithSpeedFactor08)
{
    BehaviorScene scene;
    scene.placeAgent(0, 0, 0);
    scene.main.behaviour.ObstacleAvoidanceTo(salt::Vector2f(0.5f, 0.5f));
    scene.twin.behaviour.GoToPoint(salt::Vector2f(0.5f, 0.5f), 0.8);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

struct DetourCase
{
    char const* name;
    std::vector<std::vector<salt::Vector3f>> safeAreas; // m, field frame
    salt::Vector2f destination;                         // m, field frame
    salt::Vector2f via;                                 // m, field frame: the corner walked to first
    bool passesRight;
};

void PrintTo(DetourCase const& c, std::ostream* os)
{
    *os << c.name;
}

class ObstacleDetourTable : public testing::TestWithParam<DetourCase>
{
};

// The agent at the origin facing +x walks to the corner of the hull in the way, on the side the scene names.
TEST_P(ObstacleDetourTable, WalksToTheCornerOnTheChosenSide)
{
    DetourCase const& c = GetParam();
    BehaviorScene scene;
    scene.placeAgent(0, 0, 0);
    for (std::vector<salt::Vector3f> const& area : c.safeAreas)
    {
        scene.wm.getSafeConvexHullManager().AddArea(area);
    }
    scene.main.behaviour.ObstacleAvoidanceTo(c.destination);
    scene.twin.behaviour.GoToPoint(c.via, 0.8);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
    // The request's y is right-positive, its rotation left-positive.
    if (c.passesRight)
    {
        EXPECT_GT(scene.main.request.walkRequest.translation.y(), 0.0f);
        EXPECT_LT(scene.main.request.walkRequest.rotation, 0.0);
    }
    else
    {
        EXPECT_LT(scene.main.request.walkRequest.translation.y(), 0.0f);
        EXPECT_GT(scene.main.request.walkRequest.rotation, 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ObstacleDetourTable,
    testing::Values(
        // Symmetric hull across the way: both sides are equally long, and the right one wins.
        DetourCase{"EqualDetoursPassOnTheRight",
                   {square(2, 0, 0.35f)},
                   salt::Vector2f(4, 0),
                   salt::Vector2f(2.35f, -0.35f),
                   true},
        DetourCase{"TheShorterSideWins",
                   {square(2, -0.2f, 0.35f)},
                   salt::Vector2f(4, 0),
                   salt::Vector2f(2.35f, 0.15f),
                   false},
        DetourCase{"OfTwoCrossedHullsTheNearerIsPassed",
                   {square(3, 0.2f, 0.35f), square(1.5f, -0.2f, 0.35f)},
                   salt::Vector2f(5, 0),
                   salt::Vector2f(1.85f, 0.15f),
                   false}),
    [](testing::TestParamInfo<DetourCase> const& p) { return std::string(p.param.name); });

struct GoalDetourCase
{
    char const* name;
    salt::Vector2f start;       // m, field frame (18 m by 12 m, goals 2.1 m wide and 0.6 m deep)
    salt::Vector2f destination; // m, field frame
    salt::Vector2f via;         // m, field frame: the point walked to first
};

void PrintTo(GoalDetourCase const& c, std::ostream* os)
{
    *os << c.name;
}

class GoalDetourTable : public testing::TestWithParam<GoalDetourCase>
{
};

// From behind a goal line the walk goes round the goal's back wall and posts, 0.4 m clear of them.
TEST_P(GoalDetourTable, WalksRoundTheGoal)
{
    GoalDetourCase const& c = GetParam();
    BehaviorScene scene;
    scene.placeAgent(c.start.x(), c.start.y(), 0);
    scene.main.behaviour.ObstacleAvoidanceTo(c.destination);
    scene.twin.behaviour.GoToPoint(c.via, 0.8);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GoalDetourTable,
    testing::Values(
        GoalDetourCase{
            "BehindTheOwnGoalOffTheBackOnTheShorterSide", {-10.2f, 0.3f}, {-8.6f, 0.5f}, {-10.0f, 1.45f}},
        GoalDetourCase{
            "BehindTheOwnGoalTheOtherSideWhenShorter", {-10.2f, -0.4f}, {-6, -1}, {-10.0f, -1.45f}},
        GoalDetourCase{"BesideTheOwnGoalPastTheMouth", {-9.3f, 1.7f}, {-8.6f, 0.5f}, {-8.6f, 1.45f}},
        GoalDetourCase{"BehindTheOpponentGoal", {10.3f, -0.2f}, {6, 0}, {10.0f, -1.45f}},
        GoalDetourCase{"WideOfTheGoalStraight", {-9.5f, 4}, {-6, 3}, {-6, 3}},
        GoalDetourCase{"InTheMouthStraightOut", {-9.3f, 0.2f}, {-7, 0}, {-7, 0}}),
    [](testing::TestParamInfo<GoalDetourCase> const& p) { return std::string(p.param.name); });

// The safe areas (with their margins) are the ones walked round, not the bare bodies.
TEST(ObstacleAvoidanceTest, OnlyTheSafeAreasCount)
{
    BehaviorScene scene;
    scene.placeAgent(0, 0, 0);
    scene.wm.getConvexHullManager().AddArea(square(2, 0, 0.35f));
    scene.main.behaviour.ObstacleAvoidanceTo(salt::Vector2f(4, 0));
    expectWalk(scene.main.request, 0.12f, 0.0f, 0.0);
}

// A zero-length way on a hull's edge line counts as crossing; it must not divide by its length.
TEST(ObstacleAvoidanceTest, DestinationOnTheAgentWritesAFiniteStep)
{
    BehaviorScene scene;
    scene.placeAgent(2.35f, 0, 0);
    scene.wm.getSafeConvexHullManager().AddArea(square(2, 0, 0.35f));
    scene.main.behaviour.ObstacleAvoidanceTo(salt::Vector2f(2.35f, 0));
    EXPECT_TRUE(std::isfinite(scene.main.request.walkRequest.translation.x()));
    EXPECT_TRUE(std::isfinite(scene.main.request.walkRequest.translation.y()));
    EXPECT_TRUE(std::isfinite(scene.main.request.walkRequest.rotation));
}

TEST(GoToPointAndTurnToTest, FarTargetsAreReachedRoundObstacles)
{
    BehaviorScene scene;
    scene.placeAgent(0, 0, 0);
    scene.wm.getSafeConvexHullManager().AddArea(square(2, 0, 0.35f));
    scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(4, 0), 0.0);
    scene.twin.behaviour.GoToPoint(salt::Vector2f(2.35f, -0.35f), 0.8);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

TEST(GoToWalkingThroughTest, FarTargetsAreReachedRoundObstacles)
{
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToWalkingThrough);
    scene.placeAgent(0, 0, 0);
    scene.wm.getSafeConvexHullManager().AddArea(square(2, 0, 0.35f));
    scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(4, 0), 0.0);
    // Toward the corner on the right (2.35, -0.35): the request's y is right-positive, its rotation
    // left-positive.
    EXPECT_GT(scene.main.request.walkRequest.translation.x(), 0.0f);
    EXPECT_GT(scene.main.request.walkRequest.translation.y(), 0.0f);
    EXPECT_LT(scene.main.request.walkRequest.rotation, 0.0);
}

// Go-to solution 3.
struct TurnFirstCase
{
    char const* name;
    float agentX, agentY, agentYaw; // m, m, deg; the point is (3, 0)
    float expectX, expectY;         // translation as written: x forward, y to the right
    double expectRotation;          // deg
    double heading = 0.0;           // deg, at the point
};

void PrintTo(TurnFirstCase const& c, std::ostream* os)
{
    *os << c.name;
}

class TurnFirstTable : public testing::TestWithParam<TurnFirstCase>
{
};

// Far off it turns on the spot while its way lies more than 40 degrees off the heading, walks at full pace
// within 15 degrees with a correcting turn, and shares out between the two in between; toward a point behind
// it walks backward when that and the turn to the heading take less time.
TEST_P(TurnFirstTable, TurnsOnTheSpotThenWalksStraight)
{
    TurnFirstCase const& c = GetParam();
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToTurningFirst);
    scene.placeAgent(c.agentX, c.agentY, c.agentYaw);
    EXPECT_FALSE(scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(3, 0), c.heading));
    expectWalk(scene.main.request, c.expectX, c.expectY, c.expectRotation);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, TurnFirstTable,
    testing::Values(TurnFirstCase{"WayAhead", -1, 0, 0, 0.12f, 0, 0},
                    TurnFirstCase{"WayToTheLeft", 3, -3, 0, 0, 0, 20},
                    TurnFirstCase{"WayBehindOnTheRight", 6, 3, 15, 0, 0, -20, -135},
                    // 10 degrees off: full pace, turned by 0.6 of it.
                    TurnFirstCase{"SlightlyOff", -1, 0, -10, 0.12f, 0, 6},
                    // 25 degrees off: 0.6 of the pace, the turn held to 20 + 0.6 * (10 - 20) degrees.
                    TurnFirstCase{"HalfwayOff", -1, 0, 25, 0.6f * 0.12f, 0, -14},
                    // Facing the heading already, 3 m short of a point behind: sooner backward than turning
                    // round twice.
                    TurnFirstCase{"BehindAndFacingTheHeading", 6, 0, 0, -0.1f, 0, 0}),
    [](testing::TestParamInfo<TurnFirstCase> const& p) { return std::string(p.param.name); });

// Within 1 m of the point solution 3 walks as solution 2 does.
TEST(GoToTurningFirstTest, NearThePointWalksAsSolutionTwo)
{
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToTurningFirst);
    scene.twin.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToWalkingThrough);
    scene.placeAgent(1, 0.2f, 120);
    scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(1, 1), 90.0);
    scene.twin.behaviour.GoToPointAndTurnTo(salt::Vector2f(1, 1), 90.0);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

// Far off it brakes by the way left, so that it meets the point having slowed to where solution 2 takes over.
TEST(GoToTurningFirstTest, BrakesOnlyNearThePoint)
{
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(Kestro3DBehaviorControl::kGoToTurningFirst);
    scene.placeAgent(-3, 0, 0);
    scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(3, 0), 0.0);
    EXPECT_NEAR(scene.main.request.walkRequest.translation.x(), 0.12f, 1e-4) << "6 m off: full pace";
    scene.placeAgent(1.9f, 0, 0);
    scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(3, 0), 0.0);
    float const braked = scene.main.request.walkRequest.translation.x();
    EXPECT_LT(braked, 0.12f);
    EXPECT_GT(braked, 0.1f) << "1.1 m off it still walks nearly at full pace";
}

// A walk of the agent on the ideal walking engine: each cycle the walked step moves toward the request by the
// engine's ramps, and the agent moves by the walked step per step period.
struct KinematicWalk
{
    BehaviorScene& scene;
    float x, y, yaw;                       // m, m, deg
    float forward = 0, side = 0, turn = 0; // walked step: m, m (right positive), deg per step
    float nearest = 1e9f;                  // m, the least distance to the robot in the scene

    void cycle(salt::Vector2f robot)
    {
        WalkLimits const& limits = scene.main.info.walkLimits;
        ActionRequest const& r = scene.main.request;
        bool const walking = r.actionID == ActionRequest::walk;
        auto const follow = [](float walked, double wanted, double ramp)
        { return walked + static_cast<float>(std::clamp(wanted - walked, -ramp, ramp)); };
        forward = follow(forward, walking ? r.walkRequest.translation.x() : 0.0, limits.forwardRamp);
        side = follow(side, walking ? r.walkRequest.translation.y() : 0.0, limits.sideRamp);
        turn = follow(turn, walking ? r.walkRequest.rotation : 0.0, limits.rotationRamp);
        float const share = 0.02f / limits.stepPeriod;
        float const rad = yaw * static_cast<float>(M_PI) / 180.0f;
        x += share * (forward * std::cos(rad) + side * std::sin(rad));
        y += share * (forward * std::sin(rad) - side * std::cos(rad));
        yaw = salt::gNormalizeDeg(yaw + share * turn);
        scene.placeAgent(x, y, yaw);
        nearest = std::min(nearest, std::hypot(robot.x() - x, robot.y() - y));
    }
};

struct ReachCase
{
    char const* name;
    float destX, destY; // m; the agent starts at the origin facing +x
    double heading;     // deg
    int robot;          // 0 none, 1 an upright opponent, 2 a teammate lying on the ground, halfway there
    float keepOff;      // m the walk must keep between the torsos
    int solution = Kestro3DBehaviorControl::kGoToTurningFirst;
};

// Walks the agent from the origin toward the case's pose on the ideal walking engine for at most 60 s; true
// once arrived.
bool walkTheCase(BehaviorScene& scene, ReachCase const& c, KinematicWalk& walk)
{
    scene.main.behaviour.selectGoTo(c.solution);
    scene.placeAgent(0, 0, 0);
    salt::Vector2f const robot(c.destX / 2, c.destY / 2);
    if (c.robot == 1)
    {
        scene.addOpponent(3, robot.x(), robot.y());
    }
    else if (c.robot == 2)
    {
        Player& mate = scene.addTeammate(3, robot.x(), robot.y());
        salt::Vector3f const at(robot.x(), robot.y(), 0.1f);
        mate.SetHead(at, at);
        mate.SetLeftFoot(at, at);
        mate.SetRightFoot(at, at);
        mate.renew();
        EXPECT_EQ(mate.GetState(), PS_LYING);
    }
    for (int cycle = 0; cycle < 3000; ++cycle)
    {
        if (scene.main.behaviour.GoToPointAndTurnTo(salt::Vector2f(c.destX, c.destY), c.heading))
        {
            return true;
        }
        walk.cycle(robot);
    }
    return false;
}

void PrintTo(ReachCase const& c, std::ostream* os)
{
    *os << c.name;
}

class TurningFirstReachTable : public testing::TestWithParam<ReachCase>
{
};

// In every direction the walk reaches the point and the heading, and keeps off a robot standing or lying in
// its way.
TEST_P(TurningFirstReachTable, ReachesThePoseAndKeepsOffTheRobot)
{
    ReachCase const& c = GetParam();
    BehaviorScene scene;
    KinematicWalk walk{scene, 0, 0, 0};
    ASSERT_TRUE(walkTheCase(scene, c, walk)) << "at " << walk.x << ", " << walk.y << " facing " << walk.yaw;
    EXPECT_LT(std::hypot(walk.x - c.destX, walk.y - c.destY), 0.1f);
    EXPECT_LT(std::fabs(salt::gNormalizeDeg(walk.yaw - static_cast<float>(c.heading))), 25.0f);
    if (c.robot != 0)
    {
        EXPECT_GT(walk.nearest, c.keepOff);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, TurningFirstReachTable,
    testing::Values(
        ReachCase{"Ahead", 4, 0, 0, 0, 0}, ReachCase{"AheadLeftFacingBack", 3, 3, 180, 0, 0},
        ReachCase{"Left", 0, 4, -90, 0, 0}, ReachCase{"BehindLeft", -3, 3, 45, 0, 0},
        ReachCase{"Behind", -4, 0, 0, 0, 0}, ReachCase{"BehindFacingBack", -5, 0, 180, 0, 0},
        ReachCase{"BehindRight", -3, -3, -135, 0, 0}, ReachCase{"Right", 0, -4, 90, 0, 0},
        ReachCase{"AheadRight", 3, -3, -45, 0, 0}, ReachCase{"NearBehind", -0.6f, 0, 0, 0, 0},
        // The robot's torso is kept farther off than two torsos touch (about 0.25 m).
        ReachCase{"PastAnUprightOpponent", 4, 0, 0, 1, 0.3f},
        ReachCase{"PastAnUprightOpponentOnTheLeft", 0, 4, 0, 1, 0.3f},
        // One getting up reaches out with its legs and arms.
        ReachCase{"PastATeammateLyingDown", 4, 0, 0, 2, 0.75f},
        ReachCase{"PastATeammateLyingDownBehind", -4, -1, 0, 2, 0.75f},
        // Go-to 4: go-to 1 by the engine's limits.
        ReachCase{"ByEngineLimitsAhead", 4, 0, 0, 0, 0, Kestro3DBehaviorControl::kGoToByEngineLimits},
        ReachCase{"ByEngineLimitsAheadLeftFacingBack", 3, 3, 180, 0, 0,
                  Kestro3DBehaviorControl::kGoToByEngineLimits},
        ReachCase{"ByEngineLimitsRightFacingAhead", 0, -1.5f, 0, 0, 0,
                  Kestro3DBehaviorControl::kGoToByEngineLimits},
        ReachCase{"ByEngineLimitsBehind", -4, 0, 0, 0, 0, Kestro3DBehaviorControl::kGoToByEngineLimits},
        ReachCase{"ByEngineLimitsNearBehind", -0.6f, 0, 0, 0, 0,
                  Kestro3DBehaviorControl::kGoToByEngineLimits},
        ReachCase{"ByEngineLimitsPastAnUprightOpponent", 4, 0, 0, 1, 0.3f,
                  Kestro3DBehaviorControl::kGoToByEngineLimits},
        ReachCase{"ByEngineLimitsPastATeammateLyingDown", 4, 0, 0, 2, 0.75f,
                  Kestro3DBehaviorControl::kGoToByEngineLimits}),
    [](testing::TestParamInfo<ReachCase> const& p) { return std::string(p.param.name); });

class EveryGoToClearanceTable : public testing::TestWithParam<ReachCase>
{
};

// Whichever go-to plays, a walk at full pace toward a robot in its way eases down before the keep-off radius:
// the walked step lags the request, and eased only from 1 m off the walk ended well inside it.
TEST_P(EveryGoToClearanceTable, TheWalkStaysOutsideTheKeepOffRadius)
{
    ReachCase const& c = GetParam();
    BehaviorScene scene;
    KinematicWalk walk{scene, 0, 0, 0};
    walkTheCase(scene, c, walk);
    EXPECT_GT(walk.nearest, c.keepOff);
}

INSTANTIATE_TEST_SUITE_P(
    Solutions, EveryGoToClearanceTable,
    testing::Values(
        ReachCase{"ByTurningPastUpright", 4, 0, 0, 1, 0.3f, Kestro3DBehaviorControl::kGoToByTurning},
        ReachCase{"ByTurningPastLying", 4, 0, 0, 2, 0.75f, Kestro3DBehaviorControl::kGoToByTurning},
        ReachCase{"WalkingThroughPastUpright", 4, 0, 0, 1, 0.3f,
                  Kestro3DBehaviorControl::kGoToWalkingThrough},
        ReachCase{"WalkingThroughPastLying", 4, 0, 0, 2, 0.75f, Kestro3DBehaviorControl::kGoToWalkingThrough},
        ReachCase{"ByEngineLimitsPastUpright", 4, 0, 0, 1, 0.3f,
                  Kestro3DBehaviorControl::kGoToByEngineLimits},
        ReachCase{"ByEngineLimitsPastLying", 4, 0, 0, 2, 0.75f,
                  Kestro3DBehaviorControl::kGoToByEngineLimits}),
    [](testing::TestParamInfo<ReachCase> const& p) { return std::string(p.param.name); });

// A point by the ball is one the ball skills take over from by the ball as seen: there go-to 1 walks on as
// written, stepping toward the point near it and leaving the last step in force once there, where held
// still by the field pose the dribble stood 0.2 m off a ball it took for out of reach.
TEST(GoToPointAndTurnToTest, APointByTheBallIsNotHeld)
{
    BehaviorScene scene;
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    salt::Vector2f const point(1, 1);
    for (bool const byTheBall : {false, true})
    {
        SCOPED_TRACE(byTheBall ? "by the ball" : "away from the ball");
        scene.placeBall(byTheBall ? 1.16f : 4.0f, 1);
        scene.placeAgent(0, 1, 90);
        b.GoToPointAndTurnTo(salt::Vector2f(4, 4), 90.0); // off the point: a fresh approach
        scene.placeAgent(0.94f, 1, 50);
        EXPECT_FALSE(b.GoToPointAndTurnTo(point, 90.0));
        EXPECT_FALSE(b.GoToPointAndTurnTo(point, 90.0));
        float const step = scene.main.request.walkRequest.translation.Length();
        if (byTheBall)
        {
            EXPECT_GT(step, 0.01f) << "steps on toward the point";
        }
        else
        {
            EXPECT_EQ(step, 0.0f);
        }
        scene.placeAgent(0.98f, 1, 90);
        scene.poison();
        EXPECT_TRUE(b.GoToPointAndTurnTo(point, 90.0));
        EXPECT_EQ(BehaviorScene::untouched(scene.main.request), byTheBall);
    }
}

// Go-to 4 walks as far a step as the engine takes along the way, not less for a bearing off ahead, turns
// at the engine's limit, and brakes only where the engine's ramp must.
TEST(GoToByEngineLimitsTest, FullStepsAlongTheWayUntilTheRampMustBrake)
{
    BehaviorScene scene;
    Kestro3DBehaviorControl& b = scene.main.behaviour;
    b.selectGoTo(Kestro3DBehaviorControl::kGoToByEngineLimits);
    WalkLimits& limits = scene.main.info.walkLimits;
    limits.maxTurn = 15.0f;
    scene.placeAgent(0, 0, 0);
    EXPECT_FALSE(b.GoToPointAndTurnTo(salt::Vector2f(3, 1), 0.0));
    salt::Vector2f const step = scene.main.request.walkRequest.translation;
    float const way = std::atan2(1.0f, 3.0f);
    EXPECT_NEAR(std::atan2(-step.y(), step.x()), way, 1e-3) << "along the way, y to the right";
    EXPECT_NEAR(std::hypot(step.x() / limits.maxForward, step.y() / limits.maxSide), 1.0f, 1e-3)
        << "at the engine's limits";
    EXPECT_NEAR(scene.main.request.walkRequest.rotation, 15.0, 1e-3) << "18 degrees off, held to the limit";

    scene.placeAgent(2.4f, 1, 0);
    EXPECT_FALSE(b.GoToPointAndTurnTo(salt::Vector2f(3, 1), 0.0));
    float const braking =
        std::sqrt(2.0f * 0.5f * static_cast<float>(limits.forwardRamp) * limits.stepPeriod * 0.6f / 0.02f);
    ASSERT_LT(braking, limits.maxForward);
    EXPECT_NEAR(scene.main.request.walkRequest.translation.x(), braking, 1e-4) << "0.6 m off it brakes";
}

// Go-to 1 (and 4) near its point with its pose seen through the localisation's noise: each vision frame (3
// cycles) the pose seen is off by up to 4 cm along each axis and 3 degrees. It closes in, turns to the
// heading on the spot and then stands in the walk; no step follows the noise another way.
struct NoisyPointCase
{
    char const* name;
    float offX, offY, yaw; // m from the point, deg: where the agent starts
    int solution = Kestro3DBehaviorControl::kGoToByTurning;
};

void PrintTo(NoisyPointCase const& c, std::ostream* os)
{
    *os << c.name;
}

class NoisyPointTable : public testing::TestWithParam<NoisyPointCase>
{
};

TEST_P(NoisyPointTable, TheGoToSettlesOnItsPoint)
{
    NoisyPointCase const& c = GetParam();
    BehaviorScene scene;
    scene.main.behaviour.selectGoTo(c.solution);
    salt::Vector2f const point(1, 1);
    double const heading = 90.0;
    KinematicWalk walk{scene, point.x() + c.offX, point.y() + c.offY, c.yaw};
    std::mt19937 draw(41);
    std::uniform_real_distribution<float> offset(-0.04f, 0.04f);
    std::uniform_real_distribution<float> turned(-3.0f, 3.0f);
    salt::Vector2f seen;
    float seenYaw = 0.0f;
    int arrivedAt = -1;
    float longestStep = 0.0f; // walk units, asked for once arrived
    float farthest = 0.0f;    // m the agent went from the point once arrived
    salt::Vector2f const nobody(100, 100);
    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        if (cycle % 3 == 0)
        {
            seen.Set(offset(draw), offset(draw));
            seenYaw = turned(draw);
        }
        scene.placeAgent(walk.x + seen.x(), walk.y + seen.y(), walk.yaw + seenYaw);
        if (scene.main.behaviour.GoToPointAndTurnTo(point, heading) && arrivedAt < 0)
        {
            arrivedAt = cycle;
        }
        if (arrivedAt >= 0)
        {
            longestStep = std::max(longestStep, scene.main.request.walkRequest.translation.Length());
            farthest = std::max(farthest, std::hypot(walk.x - point.x(), walk.y - point.y()));
        }
        walk.cycle(nobody);
    }
    ASSERT_GE(arrivedAt, 0) << "at " << walk.x << ", " << walk.y << " facing " << walk.yaw;
    EXPECT_LT(arrivedAt, 400) << "arrives within 8 s";
    EXPECT_LT(longestStep, scene.main.info.walkLimits.minStep) << "no step once arrived";
    EXPECT_LT(farthest, 0.12f);
    EXPECT_LT(std::fabs(salt::gNormalizeDeg(walk.yaw - static_cast<float>(heading))), 25.0f);
}

INSTANTIATE_TEST_SUITE_P(Starts, NoisyPointTable,
                         testing::Values(NoisyPointCase{"OnThePointFacingAway", 0, 0, 30},
                                         NoisyPointCase{"BesideThePointFacingIt", 0.12f, 0, 90},
                                         NoisyPointCase{"AStepOffFacingAcross", -0.3f, 0.1f, 0},
                                         NoisyPointCase{"ByEngineLimitsOnThePoint", 0, 0, 30,
                                                        Kestro3DBehaviorControl::kGoToByEngineLimits},
                                         NoisyPointCase{"ByEngineLimitsAStepOff", -0.3f, 0.1f, 0,
                                                        Kestro3DBehaviorControl::kGoToByEngineLimits}),
                         [](testing::TestParamInfo<NoisyPointCase> const& p)
                         { return std::string(p.param.name); });

// Every walk keeps off the robots around: toward one within 1 m it creeps (the server calls charging from
// 0.4 m/s on), on the way in it eases down to stop at the keep-off radius (0.35 m upright, 0.8 m getting up),
// and within that it slides past instead.
struct ClearanceCase
{
    char const* name;
    bool teammate;
    bool lying;
    float robotX, robotY;   // m, field frame; the agent stands at the origin facing +x
    int unseenCycles;       // since the robot was last seen
    float expectX, expectY; // translation as written: x forward, y to the right
};

void PrintTo(ClearanceCase const& c, std::ostream* os)
{
    *os << c.name;
}

class ClearanceTable : public testing::TestWithParam<ClearanceCase>
{
};

TEST_P(ClearanceTable, TheWalkKeepsOffTheRobot)
{
    ClearanceCase const& c = GetParam();
    BehaviorScene scene;
    scene.placeAgent(0, 0, 0);
    Player& robot =
        c.teammate ? scene.addTeammate(3, c.robotX, c.robotY) : scene.addOpponent(3, c.robotX, c.robotY);
    if (c.lying)
    {
        // Head and feet at one height: the robot lies on the ground.
        salt::Vector3f const at(c.robotX, c.robotY, 0.1f);
        robot.SetHead(at, at);
        robot.SetLeftFoot(at, at);
        robot.SetRightFoot(at, at);
        robot.renew();
        ASSERT_EQ(robot.GetState(), PS_LYING);
    }
    for (int k = 0; k < c.unseenCycles; ++k)
    {
        robot.AgeSighting();
    }
    scene.main.behaviour.GoToPoint(salt::Vector2f(3, 0), 1.4);
    expectWalk(scene.main.request, c.expectX, c.expectY, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ClearanceTable,
    testing::Values(
        ClearanceCase{"OpponentAheadCreeps", false, false, 0.7f, 0, 0, 0.04f, 0},
        ClearanceCase{"TeammateAheadCreeps", true, false, 0.7f, 0, 0, 0.04f, 0},
        ClearanceCase{"OpponentAtArmsLengthIsPassedOnTheLeft", false, false, 0.3f, 0, 0, 0, -0.03f},
        ClearanceCase{"TeammateGettingUpIsKeptOffFarther", true, true, 0.7f, 0, 0, 0, -0.03f},
        // Only the share of the step toward the robot goes: the walk bends past it.
        ClearanceCase{"DiagonalBendsAway", false, false, 0.7f, 0.7f, 0, 0.12f - 0.0449f * 0.70711f,
                      0.0449f * 0.70711f},
        ClearanceCase{"BehindIsNoObstacle", false, false, -0.7f, 0, 0, 0.12f, 0},
        // The step a ramp eases down within the 0.75 m left to the keep-off radius, at half its rate.
        ClearanceCase{"AMetreOffTheStepEasesDown", false, false, 1.1f, 0, 0, 0.0948683f, 0},
        ClearanceCase{"BeyondTheBrakeRangeIsNoObstacle", false, false, 1.9f, 0, 0, 0.12f, 0},
        ClearanceCase{"UnseenForSecondsIsForgotten", false, false, 0.7f, 0, 200, 0.12f, 0}),
    [](testing::TestParamInfo<ClearanceCase> const& p) { return std::string(p.param.name); });
} // namespace
