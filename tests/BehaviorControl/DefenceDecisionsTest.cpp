// Centre and guard positions: the point between ball and own goal line each role takes, and the shot block.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "BehaviorScene.h"

namespace
{
using K = Kestro3DBehaviorControl;
using Run = BehaviorScene::Run;
using SceneRuns::cover;
using SceneRuns::goToFacing;

float const kNone = std::nanf("");
constexpr float kHalf = kFieldLength / 2;

struct DefenceCase
{
    char const* name;
    void (K::*decision)();
    float ballX, ballY;
    float agentX, agentY;
    float oppX, oppY; // no opponent when oppX is NaN
    Run expected;
};

void PrintTo(DefenceCase const& c, std::ostream* os)
{
    *os << c.name;
}

class DefenceTable : public testing::TestWithParam<DefenceCase>
{
};

TEST_P(DefenceTable, TakesThePositionOfTheScene)
{
    DefenceCase const& c = GetParam();
    BehaviorScene scene;
    scene.placeBall(c.ballX, c.ballY);
    scene.placeAgent(c.agentX, c.agentY, 0);
    if (!std::isnan(c.oppX))
    {
        scene.addOpponent(4, c.oppX, c.oppY);
    }
    // A teammate at the ball, as in a match: the positioning player is not our nearest.
    scene.addTeammate(7, c.ballX + 0.1f, c.ballY);
    scene.analyse(6);
    EXPECT_TRUE(scene.matches([&c](K& b) { (b.*c.decision)(); }, c.expected));
}

// A place in our penalty area moved out over its nearer edge, 0.4 m beyond it: the server's area reaches
// half a goal width beyond the penalty width on either side.
salt::Vector2f outOfOurArea(salt::Vector2f p)
{
    float const front = kPenaltyLength - kHalf + 0.4f;
    float const side = (kPenaltyWidth + kGoalWidth) / 2 + 0.4f;
    if (p.x() < front && std::fabs(p.y()) < side)
    {
        if (front - p.x() <= side - std::fabs(p.y()))
        {
            p.x() = front;
        }
        else
        {
            p.y() = p.y() >= 0 ? side : -side;
        }
    }
    return p;
}

// The point `d` metres from the ball toward the reference, out of our penalty area, facing the ball from the
// reference.
Run onBallLine(float ballX, float ballY, float refX, float refY, float d)
{
    salt::Vector2f const ball(ballX, ballY);
    salt::Vector2f const ref(refX, refY);
    salt::Vector2f const p = outOfOurArea(ball + (ref - ball).Normalized() * d);
    double const heading = (ball - ref).GetAngleDeg();
    return [p, heading](K& b) { b.GoToPointAndTurnTo(p, heading); };
}

// The support point of the roles that stand back beside the ball.
Run support(float x, float y)
{
    return SceneRuns::goTo(x, y, 1.4);
}

double angle(float x, float y)
{
    return salt::Vector2f(x, y).GetAngleDeg();
}

constexpr float kPw2 = kPenaltyWidth / 2;
constexpr float kSide = kFieldWidth / 2 - 2; // the guards' reference 2 m inside the touchline

INSTANTIATE_TEST_SUITE_P(
    Positions, DefenceTable,
    testing::Values(
        // Guard3 and guard4 split at ball y = 3: a central ball counts as on the right.
        DefenceCase{"Guard3BallCentreMarksTheRight", &K::Guard3DefDecision, 0, 0, -2, 3, 2, 1,
                    onBallLine(0, 0, -kHalf, -kSide, 5)},
        DefenceCase{"Guard3BallAtThreeMarksTheLeft", &K::Guard3DefDecision, 0, 3, -2, 0, 2, 1,
                    onBallLine(0, 3, -kHalf, kSide, 5)},
        DefenceCase{"Guard4BallCentreMarksTheLeft", &K::Guard4DefDecision, 0, 0, -2, -3, 2, 1,
                    onBallLine(0, 0, -kHalf, kSide, 6.3f)},
        DefenceCase{"Guard4AtThreeMarksTheRight", &K::Guard4DefDecision, 0, 3, -2, -3, 2, 1,
                    onBallLine(0, 3, -kHalf, -kSide, 6.3f)},
        DefenceCase{"Guard4AheadOfTheBallSupports", &K::Guard4DefDecision, 0, 0, -0.5f, -3, 2, 1,
                    support(-2, -2)},
        DefenceCase{"Guard5BelowTwoTakesTheLeftCorner", &K::Guard5DefDecision, 0, 1.9f, -3, 0, 2, 1,
                    onBallLine(0, 1.9f, -kHalf, kPw2, 8)},
        DefenceCase{"Guard5AtTwoTakesTheRightCorner", &K::Guard5DefDecision, 0, 2.0f, -3, 0, 2, 1,
                    onBallLine(0, 2.0f, -kHalf, -kPw2, 8)},
        DefenceCase{"CenterMeetsAnOpponentThreeMetresOff", &K::CenterDefDecision, 0, 0, 1, 2, 3, 0,
                    [](K& b) { b.GoToPoint(salt::Vector2f(3, 0), 1.4); }},
        DefenceCase{"CenterLetsAFartherOneGo", &K::CenterDefDecision, 0, 0, 1, 2, 3.01f, 0, support(-2, 2)},
        DefenceCase{"CenterBehindTheBall", &K::CenterDefDecision, 0, -1, -2, 2, 3.5f, 0,
                    onBallLine(0, -1, -kHalf, -kPw2, 4)},
        // Near the goal: the ball line while its point lies ahead of the player, else the fall-back point;
        // either out of our penalty area.
        DefenceCase{"Guard2NearGoalPointAhead", &K::Guard2DefDecision, 0, 0, -9.2f, 3, 2, 1,
                    onBallLine(0, 0, -kHalf, -0.3f, 9)},
        DefenceCase{"Guard2NearGoalOnTheReferenceLine", &K::Guard2DefDecision, -3, 1, -8.5f, 3, 2, 1,
                    goToFacing(kPenaltyLength - kHalf + 0.4f, 1.65f - 6.9f * (1.3f / 6.0f), angle(6, 1.3f))},
        // Ball on the goal line: the line to the reference is vertical; the point is taken level with the
        // ball.
        DefenceCase{"Guard2BallOnTheGoalLine", &K::Guard2DefDecision, -kHalf, 1, -8.5f, 3, 2, 1,
                    goToFacing(kPenaltyLength - kHalf + 0.4f, 1, 90)},
        DefenceCase{
            "Guard3NearGoalOnTheCentreRay", &K::Guard3DefDecision, -3, -1, -6, 2, 2, 1,
            goToFacing(3.5f - kHalf, (3.5f - kHalf) * (-1 - 2.236068f) / (-3 - 4.472136f), angle(6, 3))},
        // Guard1 blocks a shot line that ends in the goal; an opponent level with the ball never shoots.
        DefenceCase{"Guard1BlocksTheShotLine", &K::Guard1DefDecision, 0, 0, -2, 4, 2, 0.1f,
                    goToFacing(4 - kHalf, -0.25f, angle(2, 0.1f))},
        DefenceCase{"Guard1WideShotKeepsTheReferenceLine", &K::Guard1DefDecision, 0, 0, -2, 4, 2, 0.5f,
                    goToFacing(4 - kHalf, 0.3f * 5 / 9, angle(9, -0.3f))},
        DefenceCase{"Guard1OpponentLevelWithTheBall", &K::Guard1DefDecision, 0, 0, -2, 4, 0, 1,
                    goToFacing(4 - kHalf, 0.3f * 5 / 9, angle(9, -0.3f))},
        DefenceCase{"KeepGuard2BlocksCloserToGoal", &K::KeepGuard2DefDecision, 0, 0, -2, 4, 2, 0.1f,
                    goToFacing(2.3f - kHalf, -0.335f, angle(2, 0.1f))},
        DefenceCase{"Guard4WithoutOpponentCovers", &K::Guard4DefDecision, 0, 0, -2, 4, kNone, 0, cover(6)},
        DefenceCase{"KeepGuard2WithoutOpponentCovers", &K::KeepGuard2DefDecision, 0, 0, -2, 4, kNone, 0,
                    cover(5)},
        DefenceCase{"CenterWithoutOpponentCovers", &K::CenterDefDecision, 0, 0, -2, 4, kNone, 0, cover(4)},
        DefenceCase{"CenterOffCovers", &K::CenterOffDecision, 0, 0, -2, 4, 2, 1, cover(3.5f)},
        // Guards 6 and 7 wait 9 m behind the ball toward the own goal centre and 2.5 m to the middle, on the
        // field: standing where they were, one put off the field after a foul stayed there.
        DefenceCase{"Guard6BehindTheBall", &K::Guard6DefDecision, 4, 0, -2, 4, 6, 1,
                    goToFacing(-5, -2.5f, angle(9, 2.5f))},
        DefenceCase{"Guard6FromOffTheField", &K::Guard6DefDecision, 3, 0, -1, -6.5f, 6, -4,
                    goToFacing(-6, -2.5f, angle(9, 2.5f))},
        // Beside its goal the place stays out of the penalty area, where three of ours already stand: 0.4 m
        // before its front line, which is nearer than its side line half a goal width beyond the penalty
        // width.
        DefenceCase{"Guard7StaysOutOfTheOwnPenaltyArea", &K::Guard7DefDecision, 1.5f, 2.6f, -2, 4, 4, 3,
                    goToFacing(kPenaltyLength - kHalf + 0.4f, -2.06324f, angle(8.3f, 4.66324f))}),
    [](testing::TestParamInfo<DefenceCase> const& p) { return std::string(p.param.name); });

// The ball line may run through a robot standing on it (on the competition field guard3's, with the ball at
// (8, -0.2), passes 0.3 m from (3, -2)); walking there, the guard was called for charging. Its place moves
// out to 0.6 m from the robot, also once the robot is out of sight: close by and to the side, its head leaves
// the camera's view.
TEST(BallLineTest, APlaceOnAStandingOpponentMovesOut)
{
    salt::Vector2f const ball(8, -0.2f);
    salt::Vector2f const reference(-kHalf, -kSide);
    salt::Vector2f const onLine = ball + (reference - ball).Normalized() * 5.0f;
    salt::Vector2f const robot = onLine + salt::Vector2f(0.1f, -0.3f);
    salt::Vector2f const cleared = robot + (onLine - robot).Normalized() * 0.6f;
    double const heading = (ball - reference).GetAngleDeg();
    BehaviorScene scene;
    scene.placeBall(ball.x(), ball.y());
    scene.placeAgent(onLine.x() - 2, onLine.y() + 1, 0);
    scene.addOpponent(4, ball.x() + 0.5f, ball.y());
    Player& standing = scene.addOpponent(10, robot.x(), robot.y());
    scene.analyse(6);
    auto guard3 = [](K& b) { b.Guard3DefDecision(); };
    EXPECT_TRUE(scene.matches(guard3, [&](K& b) { b.GoToPointAndTurnTo(cleared, heading); }));

    standing.setIsValid(false);
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        standing.AgeSighting();
    }
    EXPECT_TRUE(scene.matches(guard3, [&](K& b) { b.GoToPointAndTurnTo(cleared, heading); }))
        << "out of sight for 2 s";
    for (int cycle = 0; cycle < 500; ++cycle)
    {
        standing.AgeSighting();
    }
    EXPECT_TRUE(scene.matches(guard3, [&](K& b) { b.GoToPointAndTurnTo(onLine, heading); }))
        << "out of sight for 12 s";

    standing.setPos(salt::Vector3f(robot.x(), robot.y() - 1.0f, 0.0f));
    EXPECT_TRUE(scene.matches(guard3, [&](K& b) { b.GoToPointAndTurnTo(onLine, heading); }));
}

// A team-mate standing on the place (another that took the same role) moves it out to 0.6 m as well, while
// it was seen in the last 3 s: the two walked into each other there and fell, over and over.
TEST(BallLineTest, APlaceOnAStandingTeammateMovesOut)
{
    salt::Vector2f const ball(4, 0.7f);
    salt::Vector2f const reference(-kHalf, kPw2);
    salt::Vector2f const onLine = ball + (reference - ball).Normalized() * 8.0f;
    salt::Vector2f const mate = onLine + salt::Vector2f(-0.2f, 0.1f);
    salt::Vector2f const cleared = mate + (onLine - mate).Normalized() * 0.6f;
    double const heading = (ball - reference).GetAngleDeg();
    BehaviorScene scene;
    scene.placeBall(ball.x(), ball.y());
    scene.placeAgent(onLine.x() + 2, onLine.y() + 2, 0);
    scene.addOpponent(4, ball.x() + 0.5f, ball.y());
    scene.addTeammate(7, ball.x() + 0.1f, ball.y());
    Player& standing = scene.addTeammate(3, mate.x(), mate.y());
    scene.analyse(8);
    auto guard5 = [](K& b) { b.Guard5DefDecision(); };
    EXPECT_TRUE(scene.matches(guard5, [&](K& b) { b.GoToPointAndTurnTo(cleared, heading); }));

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        standing.AgeSighting();
    }
    EXPECT_TRUE(scene.matches(guard5, [&](K& b) { b.GoToPointAndTurnTo(onLine, heading); }))
        << "out of sight for 4 s";
}

// Ahead of the ball guard 4 supports 2 m behind and beside it; a robot standing there moves that point out
// to 0.6 m from it as well.
TEST(BallLineTest, ASupportPointOnAStandingOpponentMovesOut)
{
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-0.5f, -3, 0);
    scene.addOpponent(4, 2, 1);
    scene.addOpponent(10, -2, -2.2f);
    scene.analyse(7);
    EXPECT_TRUE(scene.matches([](K& b) { b.Guard4DefDecision(); }, support(-2, -1.6f)));
}

// The place a decision walks to, as its go-to logs it.
salt::Vector2f loggedDestination(BehaviorScene& scene, void (K::*decision)())
{
    std::ostringstream& log = scene.captureLog();
    log.str("");
    (scene.main.behaviour.*decision)();
    std::smatch found;
    std::string const text = log.str();
    static std::regex const destination(R"(dest: \(([-0-9.e+]+), ([-0-9.e+]+)\))");
    EXPECT_TRUE(std::regex_search(text, found, destination)) << text;
    return found.empty() ? salt::Vector2f(NAN, NAN)
                         : salt::Vector2f(std::stof(found[1].str()), std::stof(found[2].str()));
}

// The roles go by how many team-mates are nearer the ball, and guard6 is the farthest player's. Waiting
// nearer the ball than guard5, it overtook guard5 in the count: the two swapped roles every few views and
// walked into each other halfway, 13 of 16 falls in one match against a team that only stands.
class FarthestRoleTable : public testing::TestWithParam<salt::Vector2f>
{
};

TEST_P(FarthestRoleTable, WaitsFartherFromTheBallThanGuard5)
{
    salt::Vector2f const ball = GetParam();
    BehaviorScene scene;
    scene.placeBall(ball.x(), ball.y());
    scene.placeAgent(ball.x() - 5, ball.y() - 3, 0);
    scene.addOpponent(4, ball.x() + 2, ball.y() + 1);
    scene.addTeammate(7, ball.x() + 0.1f, ball.y());
    scene.analyse(8);
    float const guard5 = (loggedDestination(scene, &K::Guard5DefDecision) - ball).Length();
    float const guard6 = (loggedDestination(scene, &K::Guard6DefDecision) - ball).Length();
    EXPECT_GT(guard6, guard5 + 0.5f) << "guard5 at " << guard5 << " m, guard6 at " << guard6 << " m";
}

INSTANTIATE_TEST_SUITE_P(BallPositions, FarthestRoleTable,
                         testing::Values(salt::Vector2f(0, 0), salt::Vector2f(4, 0.7f), salt::Vector2f(6, -3),
                                         salt::Vector2f(8, 4), salt::Vector2f(2, 1.9f)));

// With the moving wait a guard that has stood at its place for 10 s of play on waits 1.5 m toward the
// field's middle: behind a scrum guard6 stood 30 s at its place.
TEST(BallLineTest, WithTheMovingWaitALongWaitMovesThePlaceAside)
{
    salt::Vector2f const ball(4, 0.7f);
    salt::Vector2f const reference(-kHalf, kPw2);
    salt::Vector2f const onLine = ball + (reference - ball).Normalized() * 8.0f;
    BehaviorScene scene;
    scene.placeBall(ball.x(), ball.y());
    scene.placeAgent(onLine.x(), onLine.y(), 0);
    scene.addOpponent(4, ball.x() + 0.5f, ball.y());
    scene.addTeammate(7, ball.x() + 0.1f, ball.y());
    scene.analyse(8);
    scene.main.behaviour.selectWait(K::kMovingWait);
    FieldInfo& field = scene.wm.getFieldInfo();
    field.playMode = PM_PlayOn;
    salt::Vector2f waited;
    for (int cycle = 0; cycle <= 505; ++cycle)
    {
        field.gameTime = 100.0f + cycle * 0.02f;
        waited = loggedDestination(scene, &K::Guard5DefDecision);
        if (cycle < 495)
        {
            ASSERT_LT((waited - onLine).Length(), 0.01f) << field.gameTime;
        }
    }
    EXPECT_NEAR(waited.x(), onLine.x(), 0.01f);
    EXPECT_NEAR(waited.y(), onLine.y() + (onLine.y() > 0 ? -1.5f : 1.5f), 0.01f);
}

// Guards 8 and 9 with the hit-out flag go for the ball, wherever it is.
TEST(GuardHitoutTest, HitoutPlaysTheForwardsDefence)
{
    BehaviorScene scene;
    scene.placeBall(-7, 1);
    scene.placeAgent(-4, 3, 0, 8);
    scene.addOpponent(4, 0, 0);
    scene.analyse(4);
    ASSERT_TRUE(scene.wm.getHitout());
    EXPECT_TRUE(scene.matches([](K& b) { b.Guard1DefDecision(); }, [](K& b) { b.Forward1DefDecision(); }));
    EXPECT_TRUE(
        scene.matches([](K& b) { b.KeepGuard2DefDecision(); }, [](K& b) { b.Forward1DefDecision(); }));
}

TEST(GuardOffTest, OffensiveVariantsOnlyRequestStand)
{
    BehaviorScene scene;
    scene.poison();
    scene.main.behaviour.Guard3OffDecision();
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::stand);
    EXPECT_EQ(scene.main.request.walkRequest.translation, salt::Vector2f(9, 9))
        << "the step is left as it was";
}
} // namespace
