// The forwards' decisions: attack, shooting zone, dribbling round an opponent along committed way-points.
#include <gtest/gtest.h>

#include <cmath>

#include "BehaviorScene.h"
#include "salt/gmath.h"

namespace
{
using K = Kestro3DBehaviorControl;
using SceneRuns::cover;
using SceneRuns::decision;
using SceneRuns::goTo;
using SceneRuns::goToFacing;

BehaviorScene::Run dribbleTo(float x, float y)
{
    return [x, y](K& b) { b.DribbleTo(salt::Vector2f(x, y)); };
}

salt::Vector2f polar(float length, float deg)
{
    float const a = salt::gDegToRad(deg);
    return salt::Vector2f(length * std::cos(a), length * std::sin(a));
}

struct DribbleCase
{
    char const* name;
    float agentX, agentY;   // m, field frame, facing +x
    float ballX, ballY;     // m, field frame
    int oppUnum;            // 0: no opponent
    float oppX, oppY;       // m, field frame
    float targetX, targetY; // m, field frame: where the ball is dribbled to
};

void PrintTo(DribbleCase const& c, std::ostream* os)
{
    *os << c.name;
}

class Forward1OffDribbleTable : public testing::TestWithParam<DribbleCase>
{
};

// Scenes that dribble without a shot choice, the head in its intelligent mode.
TEST_P(Forward1OffDribbleTable, DribblesToTheTargetOfTheScene)
{
    DribbleCase const& c = GetParam();
    BehaviorScene scene;
    scene.placeAgent(c.agentX, c.agentY, 0);
    scene.placeBall(c.ballX, c.ballY);
    if (c.oppUnum != 0)
    {
        scene.addOpponent(c.oppUnum, c.oppX, c.oppY);
    }
    scene.analyse(1);
    scene.main.request.kickRequest.kickMode = 7;
    EXPECT_TRUE(scene.matches(decision(&K::Forward1OffDecision), dribbleTo(c.targetX, c.targetY)));
    EXPECT_EQ(scene.main.request.kickRequest.kickMode, 7) << "no shot choice";
    EXPECT_EQ(scene.main.head.headMotionType, HeadMotionRequest::IntelligenceMode);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, Forward1OffDribbleTable,
    testing::Values(
        DribbleCase{"BallAtTheGoalMouthIsPushedOn", 5, 2, 8.5f, 0.3f, 1, 8.8f, 0.0f, 9.0f, 0.3f},
        // A keeper in the ball's path: pushed on at it, the ball stuck at its feet.
        DribbleCase{"KeeperInThePushIsPassedOnTheBallsSide", 7, 0, 8.2f, 0.05f, 1, 8.5f, 0, 9, 0.6f},
        DribbleCase{"BallAtTheKeepersFeetIsPushedOutBeside", 7, 0, 8.5f, 0, 1, 8.5f, 0, 9, 0.6f},
        DribbleCase{"KeeperBeforeTheGoalCentreIsPassedOnTheBallsSide", 6, 0, 7.6f, -0.1f, 1, 8, 0, 9, -0.6f},
        // 1.9 m from the goal centre: nearer than the shooting zone.
        DribbleCase{"JustShortOfTheZoneDribblesAtTheGoal", 4, 2, 7.1f, 0, 0, 0, 0, 9, 0},
        // 7.1 m from the goal centre: beyond the shooting zone.
        DribbleCase{"FarUpTheFieldDribblesStraightAtTheGoal", 2, 3, 4.5f, 5.5f, 4, 6, 4, 9, 0}),
    [](testing::TestParamInfo<DribbleCase> const& p) { return std::string(p.param.name); });

// With the goal-mouth shot the ball there is kicked, the pass toward the goal's side open of the keeper,
// instead of being pushed on into the keeper.
TEST(Forward1OffTest, TheGoalMouthShotKicksTheBallThere)
{
    BehaviorScene scene;
    scene.main.behaviour.selectGoalMouth(Kestro3DBehaviorControl::kGoalMouthShot);
    scene.placeAgent(7, 0, 0);
    scene.placeBall(8.2f, 0.05f);
    scene.addOpponent(1, 8.5f, 0);
    scene.analyse(1);
    scene.main.request.kickRequest.kickMode = 7;
    std::ostringstream& log = scene.captureLog();
    scene.main.behaviour.Forward1OffDecision();
    EXPECT_NE(log.str().find("shoots from the goal mouth"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("DribbleForward!"), std::string::npos);
    EXPECT_EQ(scene.main.request.kickRequest.kickMode, KickRequest::PassKick);
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk) << "walking up to the ball";
}

// 2 m from the goal centre is inside the shooting zone: without opponents the shot is allowed.
TEST(Forward1OffTest, ShootingZoneStartsAtTwoMetres)
{
    BehaviorScene scene;
    scene.placeAgent(4, 0, 0);
    scene.placeBall(7, 0);
    scene.analyse(1);
    scene.main.request.kickRequest.kickMode = 7;
    scene.main.behaviour.Forward1OffDecision();
    EXPECT_EQ(scene.main.request.kickRequest.kickMode, 2) << "the shot choice ran";
}

TEST(Forward1OffTest, ForbiddenShotDribblesInstead)
{
    BehaviorScene scene;
    scene.placeAgent(6.75f, 0.1f, 0);
    scene.placeBall(6.9f, 0);
    scene.addOpponent(4, 7.4f, 0);
    scene.analyse(1);
    scene.main.request.kickRequest.kickMode = 7;
    std::ostringstream& log = scene.captureLog();
    scene.main.behaviour.Forward1OffDecision();
    EXPECT_NE(log.str().find("ppp111111"), std::string::npos);
    EXPECT_EQ(scene.main.request.kickRequest.kickMode, 7) << "no shot choice";
    EXPECT_NE(log.str().find("DribbleTo"), std::string::npos);
}

// Behind and inside our keeper, but out of our penalty area: the keeper and the guards stand in it.
TEST(Forward1OffTest, OurGoalkeeperOnTheBallIsGivenRoom)
{
    BehaviorScene scene;
    scene.placeAgent(-3, 3, 0);
    scene.placeBall(-7, 1);
    scene.addTeammate(1, -7.2f, 1.2f);
    scene.addOpponent(4, -5, -2);
    scene.analyse(1);
    double const heading = (salt::Vector2f(-7, 1) - salt::Vector2f(-3, 3)).GetAngleDeg();
    EXPECT_TRUE(scene.matches(decision(&K::Forward1OffDecision), [heading](K& b)
                              { b.GoToPointAndTurnTo(salt::Vector2f(-6.8f, 0.2f), heading); }));
}

// Players 8 and 9 at the ball hand nothing over: sent to the centre's place, beside the centre itself, the
// forwards would leave the ball unplayed and run into each other there.
TEST(Forward1OffTest, PlayerEightOrNineAtTheBallLeavesTheForwardsTheirOwnPlay)
{
    BehaviorScene scene;
    scene.placeAgent(4.5f, 3.5f, 0);
    scene.placeBall(7.5f, 3);
    scene.addTeammate(9, 7.4f, 3.1f);
    scene.addOpponent(4, 8, -2);
    scene.analyse(1);
    EXPECT_TRUE(scene.matches(decision(&K::Forward1OffDecision), dribbleTo(9, 0)));
}

TEST(Forward1OffTest, SideLanesDribbleAlongTheTouchlineWhenApproachedFromOutside)
{
    BehaviorScene scene;
    scene.placeAgent(-2, 4, 0);
    scene.placeBall(0, 5);
    scene.addOpponent(4, 2, 4);
    scene.analyse(1);
    EXPECT_TRUE(scene.matches(decision(&K::Forward1OffDecision), dribbleTo(9, 4.5f)));

    scene.placeAgent(-2, -4, 0);
    scene.placeBall(0, -5);
    scene.analyse(1);
    EXPECT_TRUE(scene.matches(decision(&K::Forward1OffDecision), dribbleTo(9, -4.5f)));
}

// Approached at 50 degrees: the way-point on the goal line at +30 degrees is re-aimed until our nearest
// player is on the ball, then frozen while the approach stays below 60 degrees, and dropped beyond.
TEST(Forward1OffTest, WayPointIsCommittedFrozenAndDropped)
{
    BehaviorScene scene;
    std::ostringstream& log = scene.captureLog();
    Player& mate = scene.addTeammate(2, 0, 0);
    scene.addOpponent(4, 3, -3);
    auto place = [&](salt::Vector2f ball, float approach, float mateDistance)
    {
        scene.placeBall(ball.x(), ball.y());
        salt::Vector2f const agent = ball - polar(3.0f, approach);
        scene.placeAgent(agent.x(), agent.y(), approach);
        mate.pos = salt::Vector3f(ball.x() - mateDistance, ball.y(), 0);
        scene.analyse(1);
    };
    float const wayY = 9.0f * std::tan(salt::gDegToRad(30.0f));

    place(salt::Vector2f(0, 0), 50, 1.0f);
    EXPECT_TRUE(scene.matches(decision(&K::Forward1OffDecision), dribbleTo(9, wayY)));
    EXPECT_NE(log.str().find("kkk222"), std::string::npos);

    place(salt::Vector2f(0, 0), 50, 0.3f);
    scene.poison();
    log.str("");
    scene.main.behaviour.Forward1OffDecision();
    EXPECT_NE(log.str().find("kkk111"), std::string::npos);
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request)) << "committing writes nothing";

    place(salt::Vector2f(1, 0.5f), 50, 1.0f);
    EXPECT_TRUE(scene.matches(decision(&K::Forward1OffDecision), dribbleTo(9, wayY))) << "not re-aimed";
    EXPECT_NE(log.str().find("kkk444"), std::string::npos);

    place(salt::Vector2f(1, 0.5f), 65, 1.0f);
    scene.poison();
    log.str("");
    scene.main.behaviour.Forward1OffDecision();
    EXPECT_NE(log.str().find("kkk333"), std::string::npos);
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request)) << "dropping writes nothing";
}

// Facing -170 degrees with the ball at 170: 20 degrees off, not 340.
TEST(Forward1OffTest, HeadingErrorIsFoldedBeforeTheCommitmentTest)
{
    BehaviorScene scene;
    std::ostringstream& log = scene.captureLog();
    scene.placeBall(0, 0);
    salt::Vector2f const agent = -polar(3.0f, 170.0f);
    scene.placeAgent(agent.x(), agent.y(), -170.0f);
    scene.addTeammate(2, 0.2f, 0);
    scene.addOpponent(4, -3, -3);
    scene.analyse(1);
    scene.poison();
    scene.main.behaviour.Forward1OffDecision();
    EXPECT_NE(log.str().find("kkk111"), std::string::npos);
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}

// The straight middle way-point is committed to only while our nearest player stands exactly on the ball.
TEST(Forward1OffTest, StraightWayPointGoesTwentyMetresOn)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-3, -1, salt::gRadToDeg(std::atan2(1.0f, 3.0f)));
    scene.addTeammate(2, 0.05f, 0);
    scene.addOpponent(4, 3, 3);
    scene.analyse(1);
    salt::Vector2f const way = salt::Vector2f(3, 1).Normalized() * 20.0f;
    EXPECT_TRUE(scene.matches(decision(&K::Forward1OffDecision), dribbleTo(way.x(), way.y())));
}

TEST(Forward1DefTest, BehindTheBallDribblesTowardTwentyMetresFromTheCentre)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-3, -1, 0);
    salt::Vector2f const target = salt::Vector2f(3, 1).Normalized() * 20.0f;
    EXPECT_TRUE(scene.matches(decision(&K::Forward1DefDecision), dribbleTo(target.x(), target.y())));
}

TEST(Forward1DefTest, AheadOfTheBallIsPulledTowardTheGoal)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(2, 1, 0);
    salt::Vector2f const s = salt::Vector2f(-2, -1).Normalized();
    float const k = (6.0f / 6.0f) * (6.0f / 9.0f);
    EXPECT_TRUE(scene.matches(decision(&K::Forward1DefDecision), dribbleTo(s.x() + k, s.y())));
}

// The pull's 6 and 9 are fixed numbers: on a 30 m by 20 m field they stay, the goal direction follows the
// field.
TEST(Forward1DefTest, ThePullKeepsItsFixedNumbersOnALargerField)
{
    BehaviorScene scene;
    FieldInfo& field = scene.wm.getFieldInfo();
    field.fieldLength = 30.0f;
    field.fieldWidth = 20.0f;
    field.oppGoalCenter = salt::Vector3f(15.0f, 0.0f, 0.0f);
    scene.placeBall(3, 2);
    scene.placeAgent(5, 3, 0);
    salt::Vector2f const s = salt::Vector2f(-2, -1).Normalized();
    salt::Vector2f const g = salt::Vector2f(12, -2).Normalized();
    float const k = (6.0f / 4.0f) * (6.0f / 6.0f);
    salt::Vector2f const target = salt::Vector2f(3, 2) + s + g * k;
    EXPECT_TRUE(scene.matches(decision(&K::Forward1DefDecision), dribbleTo(target.x(), target.y())));
}

TEST(Forward1DefTest, PolesOfThePullGiveFiniteTargets)
{
    BehaviorScene scene;
    for (salt::Vector2f const ball : {salt::Vector2f(9, 0), salt::Vector2f(0, 6), salt::Vector2f(1, -6)})
    {
        scene.placeBall(ball.x(), ball.y());
        scene.placeAgent(ball.x() + 2, ball.y() + 0.5f, 0);
        scene.main.behaviour.Forward1DefDecision();
        EXPECT_TRUE(BehaviorScene::finiteWalk(scene.main.request)) << ball;
        EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);
    }
}

// Forward2 scenes: ball at the centre, the nearest teammate on it, an opponent at `opp`.
struct Forward2Case
{
    char const* name;
    bool offensive;
    float agentX, agentY;
    float oppX, oppY; // no opponent when oppX is NaN
    int mateUnum;
    bool mateLying;
    float mateDistance; // from the ball
    BehaviorScene::Run expected;
};

void PrintTo(Forward2Case const& c, std::ostream* os)
{
    *os << c.name;
}

class Forward2Table : public testing::TestWithParam<Forward2Case>
{
};

TEST_P(Forward2Table, WritesTheRequestOfTheScene)
{
    Forward2Case const& c = GetParam();
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(c.agentX, c.agentY, 0);
    Player& mate = scene.addTeammate(c.mateUnum, -c.mateDistance, 0);
    if (c.mateLying)
    {
        salt::Vector3f const head(-c.mateDistance, 0, 0.1f);
        mate.SetHead(head, head);
        mate.SetLeftFoot(head, salt::Vector3f(-c.mateDistance, 0.1f, 0.05f));
        mate.renew();
        ASSERT_EQ(mate.GetState(), PS_LYING);
    }
    if (!std::isnan(c.oppX))
    {
        scene.addOpponent(4, c.oppX, c.oppY);
    }
    scene.analyse(2);
    ASSERT_EQ(scene.wm.getOurTeamNearestToBall()->GetUnum(), c.mateUnum);
    EXPECT_TRUE(
        scene.matches(decision(c.offensive ? &K::Forward2OffDecision : &K::Forward2DefDecision), c.expected));
}

// With the team attack forward2 waits 3.5 m on from the ball toward the goal, 1.2 m beside that way on its
// own side and off the goal line, facing the ball: where forward1's pass rolls to.
TEST(Forward2OffTest, TheTeamAttackWaitsWhereThePassGoes)
{
    struct Case
    {
        char const* name;
        float ballX, ballY;
        float agentX, agentY;
        float expectedX, expectedY;
    };
    Case const cases[] = {
        {"on the left", 0, 0, -3, 3, 3.5f, 1.2f},
        {"on the right", 0, 0, -3, -3, 3.5f, -1.2f},
        {"off the goal line", 6.5f, 0, 3, 3, kFieldLength / 2 - 1, 1.2f},
    };
    BehaviorScene scene;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.placeBall(c.ballX, c.ballY);
        scene.placeAgent(c.agentX, c.agentY, 0);
        scene.addTeammate(2, c.ballX - 0.2f, c.ballY);
        scene.addOpponent(4, c.ballX + 2, c.ballY - 3);
        scene.analyse(2);
        scene.main.behaviour.selectAttack(K::kTeamAttack);
        salt::Vector2f const point = scene.main.behaviour.receivePoint();
        EXPECT_NEAR(point.x(), c.expectedX, 1e-4);
        EXPECT_NEAR(point.y(), c.expectedY, 1e-4);
        double const facing =
            (salt::Vector2f(c.ballX, c.ballY) - salt::Vector2f(c.agentX, c.agentY)).GetAngleDeg();
        EXPECT_TRUE(
            scene.matches(decision(&K::Forward2OffDecision), goToFacing(point.x(), point.y(), facing)));
    }
}

float const kNone = std::nanf("");
// Opponent at (2, 0.5): the point 1.5 m behind the ball as seen from it, facing it.
salt::Vector2f const kBehind = salt::Vector2f(-2, -0.5f).Normalized() * 1.5f;
double const kFacingOpp = salt::Vector2f(2, 0.5f).GetAngleDeg();

INSTANTIATE_TEST_SUITE_P(
    Scenes, Forward2Table,
    testing::Values(
        Forward2Case{"NoOpponentCovers", true, -3, 3, kNone, 0, 2, false, 0.2f, cover(1.5f)},
        Forward2Case{"LyingMateAtTheBallIsCovered", true, -3, 3, 2, 0.5f, 2, true, 0.3f, cover(1.5f)},
        Forward2Case{"LyingMateAwayFromTheBall", true, -3, 3, 2, 0.5f, 2, true, 0.6f,
                     decision(&K::Forward1DefDecision)},
        Forward2Case{"GoalkeeperOnTheBall", true, -3, 3, 2, 0.5f, 1, false, 0.2f,
                     decision(&K::CenterDefDecision)},
        Forward2Case{"AheadOfTheBallMeetsTheOpponent", true, 1, 3, 2, 0.5f, 2, false, 0.2f,
                     goTo(2, 0.5f, 1.4)},
        Forward2Case{"OpponentTooFarToMeet", true, 1, 3, 3.2f, 0, 2, false, 0.2f, goTo(-1.5f, 1, 1.4)},
        Forward2Case{"BehindTheBallTakesTheLineFromTheOpponent", true, -3, 3, 2, 0.5f, 2, false, 0.2f,
                     goToFacing(kBehind.x(), kBehind.y(), kFacingOpp)},
        Forward2Case{"PlayerEightOnTheBallStillTakesTheLineFromTheOpponent", true, -3, 3, 2, 0.5f, 8, false,
                     0.2f, goToFacing(kBehind.x(), kBehind.y(), kFacingOpp)},
        Forward2Case{"OpponentSteeplyAsideIsCovered", true, -3, 3, 1, 2, 2, false, 0.2f, cover(1.5f)},
        Forward2Case{"LevelWithTheBallSupportsOnItsSide", true, -0.4f, -2, 2, 0.5f, 2, false, 0.2f,
                     goTo(-1.5f, -1, 1.4)},
        Forward2Case{"DefenceNeedsOnlyThirtyCentimetresBehind", false, -0.4f, -2, 2, 0.5f, 2, false, 0.2f,
                     goToFacing(kBehind.x(), kBehind.y(), kFacingOpp)},
        Forward2Case{"DefenceDoesNotMeetTheOpponent", false, 1, 3, 2, 0.5f, 2, false, 0.2f, goTo(-1, 1, 1.4)},
        Forward2Case{"DefenceIgnoresTheGoalkeeper", false, 1, 3, 2, 0.5f, 1, false, 0.2f, goTo(-1, 1, 1.4)},
        Forward2Case{"DefenceLyingMateAwayFromTheBall", false, -3, 3, 2, 0.5f, 2, true, 0.6f,
                     decision(&K::Forward1DefDecision)}),
    [](testing::TestParamInfo<Forward2Case> const& p) { return std::string(p.param.name); });
} // namespace
