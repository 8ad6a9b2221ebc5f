// The behaviour's cycle entry: the fall test, the special uniform numbers and which decision each role takes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "BehaviorControl/BehaviorGeometry.h"
#include "BehaviorScene.h"
#include "Utilities/StaticModule.h"
#include "salt/gmath.h"

namespace
{
using K = Kestro3DBehaviorControl;
using Decision = std::function<void(Kestro3DBehaviorControl&)>;

enum class Nearest
{
    Teammate,
    Opponent,
    Agent
};

struct DispatchCase
{
    char const* name;
    bool prepare;
    Nearest nearest;
    TPlayMode playMode;
    TeamIndex side;
    int role;
    Decision expected; // empty: no decision, nothing written
    float ballX = 0.0f;
    float ballY = 0.0f;
};

void PrintTo(DispatchCase const& c, std::ostream* os)
{
    *os << c.name;
}

// Ball near the centre; the agent far from every target, so each run starts the shared phases afresh.
void buildScene(BehaviorScene& scene, DispatchCase const& c)
{
    FieldInfo& field = scene.wm.getFieldInfo();
    field.playMode = c.playMode;
    field.teamIndex = c.side;
    scene.wm.setPrepareFlag(c.prepare);
    scene.placeBall(c.ballX, c.ballY);
    switch (c.nearest)
    {
    case Nearest::Teammate:
        scene.placeAgent(-3, 2.5f, 0);
        scene.addTeammate(2, c.ballX + 0.1f, c.ballY + 0.1f);
        scene.addOpponent(3, c.ballX + 2.0f, c.ballY + 1.0f);
        break;
    case Nearest::Opponent:
        scene.placeAgent(-3, 2.5f, 0);
        scene.addTeammate(2, c.ballX + 3.0f, c.ballY + 3.0f);
        scene.addOpponent(3, c.ballX + 0.2f, c.ballY);
        break;
    case Nearest::Agent:
        scene.placeAgent(c.ballX - 1.5f, c.ballY + 0.5f, 0);
        scene.addTeammate(2, c.ballX + 3.0f, c.ballY + 3.0f);
        scene.addOpponent(3, c.ballX + 2.0f, c.ballY + 1.0f);
        break;
    }
    scene.analyse(c.role);
}

class DispatchTable : public testing::TestWithParam<DispatchCase>
{
};

// The dispatch must log and write exactly what the expected decision logs and writes on its own.
TEST_P(DispatchTable, RunsTheDecisionOfTheRole)
{
    DispatchCase const& c = GetParam();
    BehaviorScene scene;
    buildScene(scene, c);
    std::ostringstream& log = scene.captureLog();
    scene.poison();
    scene.main.behaviour.Decision();
    std::string const dispatched = log.str();

    if (!c.expected)
    {
        EXPECT_NE(dispatched.find("Unknow Role In Team!"), std::string::npos);
        EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
        return;
    }
    log.str("");
    c.expected(scene.twin.behaviour);
    std::string const direct = log.str();
    ASSERT_FALSE(direct.empty());
    EXPECT_NE(dispatched.find(direct), std::string::npos) << "dispatched:\n"
                                                          << dispatched << "\ndirect:\n"
                                                          << direct;
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
    EXPECT_EQ(dispatched.find("Unknow Role In Team!"), std::string::npos);
}

Decision goTo(float x, float y)
{
    return [x, y](Kestro3DBehaviorControl& b)
    {
        salt::Vector2f const self = StaticModule<WorldModel>::getInstance().getSelf().pos.To2D();
        salt::Vector2f const ball = StaticModule<WorldModel>::getInstance().getBall().pos.To2D();
        b.GoToPointAndTurnTo(salt::Vector2f(x, y), (ball - self).GetAngleDeg());
    };
}

Decision coverWith(float distance, float dx, float dy)
{
    return [=](Kestro3DBehaviorControl& b) { b.CoverTeammate(distance, salt::Vector2f(dx, dy)); };
}

Decision takesSetPlay()
{
    return [](Kestro3DBehaviorControl& b) { b.TakeOwnSetPlay(); };
}

using K = Kestro3DBehaviorControl;
using SceneRuns::cover;
using SceneRuns::decision;
constexpr float kPw = kPenaltyWidth;

INSTANTIATE_TEST_SUITE_P(
    Offensive, DispatchTable,
    testing::Values(DispatchCase{"Forward1", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 1,
                                 decision(&K::Forward1OffDecision)},
                    DispatchCase{"Forward2", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 2,
                                 decision(&K::Forward2OffDecision)},
                    DispatchCase{"Center", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 3,
                                 decision(&K::CenterDefDecision)},
                    DispatchCase{"Guard1", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 4,
                                 decision(&K::Guard1DefDecision)},
                    DispatchCase{"Guard2", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 5,
                                 decision(&K::KeepGuard2DefDecision)},
                    DispatchCase{"Guard3", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 6,
                                 decision(&K::Guard3DefDecision)},
                    DispatchCase{"Guard4", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 7,
                                 decision(&K::Guard4DefDecision)},
                    DispatchCase{"Guard5", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 8,
                                 decision(&K::Guard5DefDecision)},
                    DispatchCase{"Guard6", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 9,
                                 decision(&K::Guard6DefDecision)},
                    DispatchCase{"Guard7", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 10,
                                 decision(&K::Guard7DefDecision)},
                    DispatchCase{"Golie", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, 0, Decision()},
                    DispatchCase{"Unknown", false, Nearest::Teammate, PM_PlayOn, TI_LEFT, -1, Decision()},
                    DispatchCase{"CenterAtOurCorner", false, Nearest::Teammate, PM_Corner_Kick_Left, TI_LEFT,
                                 3, goTo(7, kPw - 1.5f), 6.0f, 4.0f},
                    DispatchCase{"CenterAtOurCornerBallRight", false, Nearest::Teammate, PM_Corner_Kick_Left,
                                 TI_LEFT, 3, goTo(7, 1.5f - kPw), 6.0f, -4.0f},
                    DispatchCase{"CenterAtTheirCorner", false, Nearest::Teammate, PM_Corner_Kick_Left,
                                 TI_RIGHT, 3, decision(&K::CenterDefDecision)},
                    DispatchCase{"CornerWithSideUnknownCountsAsOurs", false, Nearest::Teammate,
                                 PM_Corner_Kick_Right, TI_NONE, 6, goTo(7.5f, 0)},
                    DispatchCase{"Guard4AtOurCorner", false, Nearest::Teammate, PM_Corner_Kick_Right,
                                 TI_RIGHT, 7, goTo(7, 1.5f - kPw), 6.0f, 4.0f},
                    DispatchCase{"Guard5AtOurCorner", false, Nearest::Teammate, PM_Corner_Kick_Left, TI_LEFT,
                                 8, goTo(4.5f, 0)}),
    [](testing::TestParamInfo<DispatchCase> const& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(Defensive, DispatchTable,
                         testing::Values(DispatchCase{"Forward1", false, Nearest::Opponent, PM_PlayOn,
                                                      TI_LEFT, 1, decision(&K::Forward1DefDecision)},
                                         DispatchCase{"Forward2", false, Nearest::Opponent, PM_PlayOn,
                                                      TI_LEFT, 2, decision(&K::Forward2DefDecision)},
                                         DispatchCase{"Center", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      3, decision(&K::CenterDefDecision)},
                                         DispatchCase{"Guard1", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      4, decision(&K::Guard1DefDecision)},
                                         DispatchCase{"Guard2", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      5, decision(&K::KeepGuard2DefDecision)},
                                         DispatchCase{"Guard3", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      6, decision(&K::Guard3DefDecision)},
                                         DispatchCase{"Guard4", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      7, decision(&K::Guard4DefDecision)},
                                         DispatchCase{"Guard5", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      8, decision(&K::Guard5DefDecision)},
                                         DispatchCase{"Guard6", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      9, decision(&K::Guard6DefDecision)},
                                         DispatchCase{"Guard7", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      10, decision(&K::Guard7DefDecision)},
                                         DispatchCase{"Golie", false, Nearest::Opponent, PM_PlayOn, TI_LEFT,
                                                      0, Decision()}),
                         [](testing::TestParamInfo<DispatchCase> const& p)
                         { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Prepare, DispatchTable,
    testing::Values(DispatchCase{"Forward1", true, Nearest::Opponent, PM_KickIn_Right, TI_LEFT, 1,
                                 coverWith(2.3f, 0.35f, 0.35f)},
                    DispatchCase{"Forward2", true, Nearest::Opponent, PM_KickIn_Right, TI_LEFT, 2,
                                 cover(3.0f)},
                    DispatchCase{"Center", true, Nearest::Teammate, PM_Corner_Kick_Right, TI_LEFT, 3,
                                 coverWith(3.5f, -0.35f, -0.35f)},
                    DispatchCase{"Guard1", true, Nearest::Opponent, PM_KickIn_Right, TI_LEFT, 4,
                                 decision(&K::Guard1DefDecision)},
                    DispatchCase{"Guard2TakesThePlainGuard2", true, Nearest::Opponent, PM_KickIn_Right,
                                 TI_LEFT, 5, decision(&K::Guard2DefDecision)},
                    DispatchCase{"Guard3", true, Nearest::Opponent, PM_KickIn_Right, TI_LEFT, 6,
                                 decision(&K::Guard3DefDecision)},
                    DispatchCase{"Guard4", true, Nearest::Opponent, PM_KickIn_Right, TI_LEFT, 7,
                                 decision(&K::Guard4DefDecision)},
                    DispatchCase{"Guard5", true, Nearest::Opponent, PM_KickIn_Right, TI_LEFT, 8,
                                 decision(&K::Guard5DefDecision)},
                    DispatchCase{"Guard6KeepsItsDecision", true, Nearest::Opponent, PM_KickIn_Right, TI_LEFT,
                                 9, decision(&K::Guard6DefDecision)},
                    DispatchCase{"Guard7KeepsItsDecision", true, Nearest::Opponent, PM_KickIn_Right, TI_LEFT,
                                 10, decision(&K::Guard7DefDecision)},
                    DispatchCase{"Forward2AtOurGoalKick", true, Nearest::Opponent, PM_Goal_Kick_Left, TI_LEFT,
                                 2, decision(&K::Forward2OffDecision)},
                    DispatchCase{"CenterAtOurGoalKick", true, Nearest::Opponent, PM_Goal_Kick_Right, TI_RIGHT,
                                 3, decision(&K::CenterDefDecision)},
                    DispatchCase{"Forward2AtTheirGoalKick", true, Nearest::Opponent, PM_Goal_Kick_Right,
                                 TI_LEFT, 2, goTo(7, kPw - 1.5f)},
                    DispatchCase{"CenterAtTheirGoalKick", true, Nearest::Opponent, PM_Goal_Kick_Left,
                                 TI_RIGHT, 3, goTo(7, 1.5f - kPw)}),
    [](testing::TestParamInfo<DispatchCase> const& p) { return std::string(p.param.name); });

// Forward1's set pieces: the agent is our player nearest to the ball.
INSTANTIATE_TEST_SUITE_P(
    Forward1SetPieces, DispatchTable,
    testing::Values(
        // Our set plays go to our player nearest to the ball, whatever its role and the ball's place.
        DispatchCase{"OurGoalKick", false, Nearest::Agent, PM_Goal_Kick_Left, TI_LEFT, 1, takesSetPlay(),
                     -6.0f, 0.0f},
        DispatchCase{"TheirGoalKick", false, Nearest::Agent, PM_Goal_Kick_Left, TI_RIGHT, 1,
                     decision(&K::Forward1OffDecision), -6.0f, 0.0f},
        DispatchCase{"OurKickInLeft", false, Nearest::Agent, PM_KickIn_Left, TI_LEFT, 1, takesSetPlay(), 3.0f,
                     -5.5f},
        DispatchCase{"OurKickInLeftBeyondSixMetres", false, Nearest::Agent, PM_KickIn_Left, TI_LEFT, 6,
                     takesSetPlay(), 6.5f, -5.5f},
        DispatchCase{"OurKickInRight", false, Nearest::Agent, PM_KickIn_Right, TI_RIGHT, 3, takesSetPlay(),
                     3.0f, -0.5f},
        DispatchCase{"OurFreeKick", false, Nearest::Agent, PM_Free_Kick_Left, TI_LEFT, 9, takesSetPlay(),
                     3.0f, -0.5f},
        DispatchCase{"TeammateNearerAtOurGoalKick", false, Nearest::Teammate, PM_Goal_Kick_Left, TI_LEFT, 1,
                     decision(&K::Forward1OffDecision), -6.0f, 0.0f}),
    [](testing::TestParamInfo<DispatchCase> const& p) { return std::string(p.param.name); });

// The server creates every robot standing, and the filter starts from upright: an upright robot plays from
// its first cycle.
TEST(ExecuteTest, UprightStartPlaysAtOnce)
{
    BehaviorScene scene;
    scene.placeAgent(-3, 2, 0, 11);
    Self& self = scene.wm.getSelf();
    self.acceleration = salt::Vector3f(0, 0, 9.8f);
    scene.main.head.headMotionType = HeadMotionRequest::LookLeft;
    ActionRequest& r = scene.main.request;
    scene.main.behaviour.execute();
    EXPECT_EQ(r.actionID, ActionRequest::walk);
    EXPECT_EQ(scene.main.head.headMotionType, HeadMotionRequest::AutoMode)
        << "number 11, not localised, searches";
}

// The first readings are the robot's drop onto the field and its landings. Taken for a posture, they made a
// standing robot get up where it stood, and one kick-off taker fell from it before the kick-off.
struct StartReadings
{
    char const* name;
    std::vector<salt::Vector3f> readings; // m/s^2, torso frame
};

class StartTest : public testing::TestWithParam<StartReadings>
{
};

TEST_P(StartTest, IsNoFall)
{
    BehaviorScene scene;
    scene.placeAgent(-3, 2, 0, 11);
    std::vector<salt::Vector3f> readings = GetParam().readings;
    readings.insert(readings.end(), 30, salt::Vector3f(0.0f, 0.01f, 9.81f));
    for (std::size_t cycle = 0; cycle < readings.size(); ++cycle)
    {
        scene.feel(readings[cycle]);
        scene.main.request.actionID = ActionRequest::walk;
        scene.main.behaviour.execute();
        ASSERT_NE(scene.main.request.actionID, ActionRequest::getup) << "cycle " << cycle;
    }
}

// Both as read on the real server.
INSTANTIATE_TEST_SUITE_P(Server, StartTest,
                         testing::Values(StartReadings{"InTheAir",
                                                       {{0, 0, 0},
                                                        {0, 0, 0.01f},
                                                        {0, 0, 29.42f},
                                                        {0, 0, 0},
                                                        {0, 0, 9.81f},
                                                        {0, 0, 0.01f},
                                                        {0, 0, 0.02f},
                                                        {0, 0, 46.96f},
                                                        {0, 0, 7.52f}}},
                                         StartReadings{"UpsideDown",
                                                       {{0, 0.11f, -10.44f}, {0, 0, 9.81f}, {0, 0, 29.42f}}}),
                         [](testing::TestParamInfo<StartReadings> const& p)
                         { return std::string(p.param.name); });

// A fall shows as soon as the filtered z has dropped below 4.9 m/s^2 (a tilt of 60 degrees).
TEST(ExecuteTest, AFallShowsAfterSevenCycles)
{
    BehaviorScene scene;
    scene.placeAgent(-3, 2, 0, 11);
    for (int i = 0; i < 200; ++i)
    {
        scene.feel(salt::Vector3f(0, 0, 9.8f));
        scene.main.behaviour.execute();
    }
    int cycles = 0;
    do
    {
        scene.feel(salt::Vector3f(9.8f, 0, 0));
        scene.main.request.actionID = ActionRequest::walk;
        scene.main.behaviour.execute();
        ++cycles;
    } while (scene.main.request.actionID != ActionRequest::getup && cycles < 50);
    EXPECT_EQ(cycles, 7);
}

// A robot propped up on its back short of lying flat cannot walk: it gets up. One leaning as far as a walk or
// a kick tilts it plays on.
struct Tilt
{
    float degrees; // from upright, toward the back
    bool getsUp;
};

class TiltTest : public testing::TestWithParam<Tilt>
{
};

TEST_P(TiltTest, BeyondSixtyDegreesGetsUp)
{
    BehaviorScene scene;
    scene.placeAgent(-3, 2, 0, 11);
    float const rad = salt::gDegToRad(GetParam().degrees);
    for (int i = 0; i < 50; ++i)
    {
        scene.feel(salt::Vector3f(0, 9.81f * std::sin(rad), 9.81f * std::cos(rad)));
        scene.main.request.actionID = ActionRequest::walk;
        scene.main.behaviour.execute();
    }
    EXPECT_EQ(scene.main.request.actionID == ActionRequest::getup, GetParam().getsUp);
}

INSTANTIATE_TEST_SUITE_P(Degrees, TiltTest,
                         testing::Values(Tilt{30.0f, false}, Tilt{55.0f, false}, Tilt{65.0f, true},
                                         Tilt{75.0f, true}),
                         [](testing::TestParamInfo<Tilt> const& p)
                         { return std::to_string(static_cast<int>(p.param.degrees)) + "Degrees"; });

// Number 11 walks 3 m in front of the opponent goal facing its own, whatever its role, 2.5 m beside the
// goal's axis, out of the path of a dribble to the goal centre.
TEST(ExecuteTest, NumberElevenStandsBeforeTheOpponentGoal)
{
    BehaviorScene scene;
    scene.placeAgent(-3, 2, 0, 11);
    scene.analyse(3);
    scene.wm.getSelf().acceleration = salt::Vector3f(0, 0, 30.0f);
    scene.main.behaviour.execute();
    scene.twin.behaviour.GoToPointAndTurnTo(salt::Vector2f(kFieldLength / 2 - 3, 2.5f), 180.0);
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, scene.twin.request));
}

// Our set play goes to our player nearest to the ball, number 11 too: it took none, and as every other player
// left it to the nearest, a corner kick beside its place was never taken.
TEST(ExecuteTest, NumberElevenTakesOurSetPlayWhenNearest)
{
    BehaviorScene scene;
    FieldInfo& field = scene.wm.getFieldInfo();
    field.playMode = PM_Corner_Kick_Left;
    field.teamIndex = TI_LEFT;
    scene.placeBall(kFieldLength / 2, kFieldWidth / 2);
    scene.placeAgent(kFieldLength / 2 - 2, kFieldWidth / 2 - 2, 45, 11);
    scene.analyse(6);
    scene.wm.getSelf().acceleration = salt::Vector3f(0, 0, 30.0f);
    std::ostringstream& log = scene.captureLog();
    scene.main.behaviour.execute();
    EXPECT_NE(log.str().find("takes the set play"), std::string::npos);
}

// With the team attack number 11 plays a ball near its place (6, 2.5) that it is our nearest player to, as
// forward1 would; otherwise, and with the written attack always, it walks to its place.
TEST(ExecuteTest, NumberElevenPlaysTheBallNearItsPlaceWhenNearest)
{
    struct Case
    {
        char const* name;
        int attack;
        float ballX, ballY;
        float agentX, agentY;
        float mateX, mateY; // team-mate 7
        bool plays;
    };
    Case const cases[] = {
        {"team attack, ball near its place", K::kTeamAttack, 4, 1, 2.5f, 4, -8, -5, true},
        {"written attack", K::kWrittenAttack, 4, 1, 2.5f, 4, -8, -5, false},
        {"a team-mate nearer to the ball", K::kTeamAttack, 4, 1, 2.5f, 4, 4.2f, 1.1f, false},
        // Both at the ball, they took turns at it.
        {"a team-mate at the ball, number 11 nearer still", K::kTeamAttack, 4, 1, 4.3f, 1, 3.6f, 1, false},
        {"ball beyond 5 m of its place", K::kTeamAttack, 0.5f, 0, 2.5f, 4, -8, -5, false},
    };
    BehaviorScene scene;
    scene.addOpponent(4, 7, -3);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.placeBall(c.ballX, c.ballY);
        scene.placeAgent(c.agentX, c.agentY, 0, 11);
        scene.addTeammate(7, c.mateX, c.mateY);
        scene.analyse(6);
        scene.wm.getSelf().acceleration = salt::Vector3f(0, 0, 30.0f);
        scene.main.behaviour.selectAttack(c.attack);
        scene.twin.behaviour.selectAttack(c.attack);
        salt::Vector2f const place(kFieldLength / 2 - 3, 2.5f);
        EXPECT_TRUE(scene.matches([](K& b) { b.execute(); },
                                  c.plays ? SceneRuns::decision(&K::Forward1OffDecision)
                                          : SceneRuns::goToFacing(place.x(), place.y(), 180.0)));
    }
}

// With the team attack forward1 leaves a ball near number 11's place to it when number 11 is nearer, and
// supports as forward2 does; at the ball itself it plays on.
TEST(DecisionTest, ForwardOneLeavesTheBallToNumberEleven)
{
    struct Case
    {
        char const* name;
        int attack;
        float agentX;
        BehaviorScene::Run expected;
    };
    Case const cases[] = {
        {"team attack", K::kTeamAttack, 1, SceneRuns::decision(&K::Forward2OffDecision)},
        {"written attack", K::kWrittenAttack, 1, SceneRuns::decision(&K::Forward1OffDecision)},
        {"at the ball itself", K::kTeamAttack, 3.7f, SceneRuns::decision(&K::Forward1OffDecision)},
    };
    BehaviorScene scene;
    scene.placeBall(4, 1);
    scene.addTeammate(11, 4.1f, 1.15f);
    scene.addOpponent(4, 7, -3);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.placeAgent(c.agentX, 0.9f, 0, 5);
        scene.analyse(1);
        scene.main.behaviour.selectAttack(c.attack);
        scene.twin.behaviour.selectAttack(c.attack);
        EXPECT_TRUE(scene.matches(SceneRuns::decision(&K::OffensiveDecision), c.expected));
    }
}

// On the long walk there number 11 looks ahead: tracking the ball behind it, it walked into the robots in its
// path. Near its place, or lost, it searches as the others do: looking ahead at the goal it saw too few
// landmarks to localise by, and walked on off the field. The scene is not localised until the second case.
TEST(ExecuteTest, NumberElevenLooksAheadOnTheWayThere)
{
    struct Case
    {
        char const* name;
        float x, y;
        bool localise;
        int head;
    };
    Case const cases[] = {
        {"far, lost", -3.0f, 2.0f, false, HeadMotionRequest::AutoMode},
        {"far, localised", -3.0f, 2.0f, true, HeadMotionRequest::LookForward},
        {"3 m from its place, localised", kFieldLength / 2 - 6, 2.5f, true, HeadMotionRequest::AutoMode},
    };
    BehaviorScene scene;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        scene.placeAgent(c.x, c.y, 0, 11);
        if (c.localise)
        {
            ASSERT_TRUE(scene.localise());
        }
        scene.wm.getSelf().acceleration = salt::Vector3f(0, 0, 30.0f);
        scene.main.head.headMotionType = HeadMotionRequest::LookLeft;
        scene.main.behaviour.execute();
        EXPECT_EQ(scene.main.head.headMotionType, c.head);
    }
}

// Number 1 keeps goal whatever its role, looking at the ball; the first cycle only passes the gate.
TEST(ExecuteTest, NumberOneKeepsGoal)
{
    BehaviorScene scene;
    scene.placeAgent(-8, 0, 0, 1);
    scene.analyse(2);
    scene.wm.getSelf().acceleration = salt::Vector3f(0, 0, 30.0f);
    std::ostringstream& log = scene.captureLog();
    scene.poison();
    scene.main.behaviour.execute();
    EXPECT_EQ(scene.main.head.headMotionType, HeadMotionRequest::LookAtBall);
    EXPECT_NE(log.str().find("GoalieDecision"), std::string::npos);
    EXPECT_EQ(log.str().find("OffensiveDecision"), std::string::npos);
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}

TEST(ExecuteTest, NumberOneTakesOurGoalKickWhenNearest)
{
    BehaviorScene scene;
    scene.wm.getFieldInfo().playMode = PM_Goal_Kick_Left;
    scene.wm.getFieldInfo().teamIndex = TI_LEFT;
    scene.placeBall(-kFieldLength / 2 + 1, 0);
    scene.placeAgent(-kFieldLength / 2 + 0.3f, 0.5f, 0, 1);
    scene.analyse(2);
    scene.wm.getSelf().acceleration = salt::Vector3f(0, 0, 30.0f);
    std::ostringstream& log = scene.captureLog();
    scene.main.behaviour.execute();
    EXPECT_NE(log.str().find("takes the set play"), std::string::npos);
    EXPECT_EQ(log.str().find("GoalieDecision"), std::string::npos);
}

TEST(ExecuteTest, FieldPlayersLookAutomaticallyAndDecide)
{
    BehaviorScene scene;
    scene.placeAgent(-3, 2, 0, 5);
    scene.analyse(3);
    scene.wm.getSelf().acceleration = salt::Vector3f(0, 0, 30.0f);
    std::ostringstream& log = scene.captureLog();
    scene.main.head.headMotionType = HeadMotionRequest::LookAtBall;
    scene.main.behaviour.execute();
    EXPECT_EQ(scene.main.head.headMotionType, HeadMotionRequest::AutoMode);
    EXPECT_NE(log.str().find("In OffensiveDecision"), std::string::npos);
    EXPECT_NE(log.str().find("In CenterDefDecision"), std::string::npos);
}

// A lying agent asks to get up before anything else, the goalkeeper too.
TEST(ExecuteTest, TheGoalkeeperGetsUpFirst)
{
    BehaviorScene scene;
    scene.placeAgent(-8, 0, 0, 1);
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        scene.feel(salt::Vector3f(0, 9.8f, 0.5f));
        scene.main.head.headMotionType = HeadMotionRequest::LookLeft;
        scene.main.behaviour.execute();
    }
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::getup);
    EXPECT_EQ(scene.main.head.headMotionType, HeadMotionRequest::LookLeft);
}

TEST(DecisionTest, WithoutANearestPlayerNothingIsDecided)
{
    BehaviorScene scene;
    std::ostringstream& log = scene.captureLog();
    scene.poison();
    scene.main.behaviour.Decision();
    EXPECT_NE(log.str().find("nearestplayertoball = NULL"), std::string::npos);
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}

TEST(BehaviorFrameTest, GivesNoCommandString)
{
    BehaviorScene scene;
    EXPECT_EQ(scene.main.behaviour.GetActionCommand(), "");
}

// The taker of our kick-in first lines up behind the ball on the line to a target on the field, facing it;
// the set-play stage then puts the ball at the pass's spot without turning, so the pass goes that way.
class OwnSetPlayTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        FieldInfo& field = scene.wm.getFieldInfo();
        field.playMode = PM_KickIn_Left;
        field.teamIndex = TI_LEFT;
        scene.placeBall(2, -kFieldWidth / 2);
        scene.addOpponent(3, 6, 3);
    }

    // The way the taker's aim chooses from the scene as the behaviour sees it.
    salt::Vector2f direction()
    {
        SetPlayAim aim;
        float const deg = aim.Direction(scene.main.behaviour.setPlayScene());
        return salt::Vector2f(std::cos(salt::gDegToRad(deg)), std::sin(salt::gDegToRad(deg)));
    }

    // The agent 4 m off the ball and team-mate 7, the taker, at taker: the agent is our next nearest to the
    // ball. Returns the set-play scene as the taker sees it.
    SetPlayAim::Scene placeTaker(salt::Vector2f const& taker)
    {
        scene.placeAgent(-2, -1, 0);
        scene.addTeammate(7, taker.x(), taker.y());
        scene.analyse(3);
        scene.poison();
        SetPlayAim::Scene fromTaker = scene.main.behaviour.setPlayScene();
        fromTaker.self = taker;
        fromTaker.yaw = (fromTaker.ball - taker).GetAngleDeg();
        return fromTaker;
    }

    // The receiver's walk leads toward point (m, field frame).
    void expectWalkToward(salt::Vector2f const& point)
    {
        ActionRequest const& request = scene.main.request;
        ASSERT_EQ(request.actionID, ActionRequest::walk);
        salt::Vector2f const walked(request.walkRequest.translation.x(),
                                    -request.walkRequest.translation.y());
        EXPECT_GT(walked.Dot(scene.toLocal(point)), 0.0f) << "toward the point";
    }

    BehaviorScene scene;
};

TEST_F(OwnSetPlayTest, TheKickInGoesIntoTheField)
{
    scene.placeAgent(2, -4.5f, -90);
    scene.analyse(6);
    salt::Vector2f const d = direction();
    EXPECT_GT(d.y(), 0.3f) << "away from the touch line";
    SetPlayAim::Step const step = SetPlayAim::Next(scene.main.behaviour.setPlayScene(), d.GetAngleDeg());
    EXPECT_FALSE(step.linedUp);
    EXPECT_TRUE(scene.main.behaviour.TakeOwnSetPlay());
    // It walks toward the line-up point (seen from its place facing -90 degrees) and turns to the way.
    ActionRequest const& request = scene.main.request;
    ASSERT_EQ(request.actionID, ActionRequest::walk);
    salt::Vector2f const walked(request.walkRequest.translation.x(), -request.walkRequest.translation.y());
    salt::Vector2f const toPoint = BehaviorGeometry::toLocal(step.point, salt::Vector2f(2, -4.5f), -90);
    EXPECT_GT(walked.Dot(toPoint), 0.0f);
    float const turn = salt::gNormalizeDeg(static_cast<float>(step.heading) + 90.0f);
    EXPECT_GT(request.walkRequest.rotation * turn, 0.0);
}

TEST_F(OwnSetPlayTest, LinedUpTheTakerStepsInAndKicks)
{
    salt::Vector2f const ball(2, -kFieldWidth / 2);
    scene.placeAgent(2, -kFieldWidth / 2 + 1, -90);
    scene.analyse(6);
    salt::Vector2f const d = direction();
    salt::Vector2f const at = ball - d * SetPlayAim::kLineUpDistance;
    scene.placeAgent(at.x(), at.y(), static_cast<float>(d.GetAngleDeg()));
    scene.analyse(6);
    EXPECT_TRUE(scene.main.behaviour.TakeOwnSetPlay());
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::kick);
    EXPECT_EQ(scene.main.request.kickRequest.kickMode, KickRequest::PassKick);
}

TEST_F(OwnSetPlayTest, ACornerKickStaysOnTheField)
{
    scene.wm.getFieldInfo().playMode = PM_Corner_Kick_Left;
    scene.placeBall(kFieldLength / 2, kFieldWidth / 2);
    scene.placeAgent(kFieldLength / 2 - 1, kFieldWidth / 2 - 1, 45);
    salt::Vector2f const end = salt::Vector2f(kFieldLength / 2, kFieldWidth / 2) + direction() * 4.0f;
    EXPECT_LE(end.x(), kFieldLength / 2);
    EXPECT_LE(end.y(), kFieldWidth / 2 - 0.5f);
}

TEST_F(OwnSetPlayTest, AnotherPlayerLeavesItToTheNearest)
{
    scene.placeAgent(-1, 0, 0);
    scene.addTeammate(7, 2, -5.5f);
    scene.analyse(3);
    scene.poison();
    EXPECT_FALSE(scene.main.behaviour.TakeOwnSetPlay());
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}
// The quick take's taker keeps its claim while a team-mate counts as only a little nearer to the ball; the
// written take leaves it at once, and both leave it to one clearly nearer.
TEST_F(OwnSetPlayTest, TheQuickTakesTakerKeepsItsClaimAgainstATeamMateOnlyLittleNearer)
{
    for (int const setPlay : {SetPlayAim::kRoundTheBall, SetPlayAim::kQuickTake})
    {
        SCOPED_TRACE(setPlay);
        scene.main.behaviour.selectSetPlay(setPlay);
        scene.placeAgent(2, -kFieldWidth / 2 + 1.0f, -90);
        scene.addTeammate(7, -6, 0);
        scene.analyse(3);
        ASSERT_TRUE(scene.main.behaviour.TakeOwnSetPlay());
        scene.addTeammate(7, 2.3f, -kFieldWidth / 2 + 0.8f); // 0.85 m from the ball, the agent 1 m
        scene.analyse(3);
        EXPECT_EQ(scene.main.behaviour.TakeOwnSetPlay(), setPlay == SetPlayAim::kQuickTake);
        scene.addTeammate(7, 2.2f, -kFieldWidth / 2 + 0.3f); // 0.36 m
        scene.analyse(3);
        EXPECT_FALSE(scene.main.behaviour.TakeOwnSetPlay());
    }
}

// Facing away from a ball it saw 2 s ago, the quick take's taker still takes the set play and turns to the
// ball; the written take leaves a ball out of sight for a second to the role, and both leave one out of sight
// for 4 s.
TEST_F(OwnSetPlayTest, TheQuickTakeClaimsABallSeenInTheLastSeconds)
{
    struct Case
    {
        int setPlay;
        int cyclesUnseen;
        bool takes;
    } const cases[] = {
        {SetPlayAim::kQuickTake, 100, true},
        {SetPlayAim::kRoundTheBall, 100, false},
        {SetPlayAim::kQuickTake, 200, false},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.setPlay << " " << c.cyclesUnseen);
        scene.main.behaviour.selectSetPlay(c.setPlay);
        // Play on ends the last case's set play.
        FieldInfo& field = scene.wm.getFieldInfo();
        field.playMode = PM_PlayOn;
        scene.main.behaviour.TakeOwnSetPlay();
        field.playMode = PM_KickIn_Left;
        scene.placeAgent(2, -kFieldWidth / 2 + 1.5f, 90);
        scene.placeBall(2, -kFieldWidth / 2);
        for (int cycle = 0; cycle < c.cyclesUnseen; ++cycle)
        {
            scene.wm.getBall().renew();
        }
        scene.analyse(3);
        scene.poison();
        EXPECT_EQ(scene.main.behaviour.TakeOwnSetPlay(), c.takes);
        if (c.takes)
        {
            ASSERT_EQ(scene.main.request.actionID, ActionRequest::walk);
            EXPECT_NE(scene.main.request.walkRequest.rotation, 0.0) << "turning toward the ball behind it";
        }
    }
}

// A place in our penalty area moves out over its nearer edge, 0.4 m beyond it; the area reaches half a goal
// width beyond the penalty width on each side. Our goalkeeper and our player nearest to the ball keep theirs.
TEST(OwnAreaTest, PlacesInOurPenaltyAreaMoveOutOverTheNearerEdge)
{
    struct Case
    {
        char const* name;
        salt::Vector2f place;
        salt::Vector2f expected;
    };
    float const front = kPenaltyLength - kFieldLength / 2 + 0.4f;
    float const side = (kPenaltyWidth + kGoalWidth) / 2 + 0.4f;
    Case const cases[] = {
        {"before the goal", {-8.5f, 0.5f}, {front, 0.5f}},
        {"beside the goal, within the goal width's reach", {-8.5f, 2.8f}, {-8.5f, side}},
        {"on the right", {-8.8f, -2.9f}, {-8.8f, -side}},
        {"outside", {-6.0f, 0.0f}, {-6.0f, 0.0f}},
        {"beside the area", {-8.5f, 3.5f}, {-8.5f, 3.5f}},
    };
    BehaviorScene scene;
    scene.placeBall(0, 0);
    scene.placeAgent(-5, 0, 0, 6);
    scene.addTeammate(7, -0.3f, 0);
    scene.analyse(3);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        salt::Vector2f const moved = scene.main.behaviour.outsideOwnArea(c.place);
        EXPECT_NEAR(moved.x(), c.expected.x(), 1e-5);
        EXPECT_NEAR(moved.y(), c.expected.y(), 1e-5);
    }
    scene.placeAgent(-0.2f, 0, 0, 6);
    scene.analyse(1);
    EXPECT_NEAR(scene.main.behaviour.outsideOwnArea(salt::Vector2f(-8.5f, 0.5f)).x(), -8.5f, 1e-5)
        << "our player nearest to the ball";
    scene.placeAgent(-8, 0, 0, 1);
    scene.analyse(0);
    EXPECT_NEAR(scene.main.behaviour.outsideOwnArea(salt::Vector2f(-8.5f, 0.5f)).x(), -8.5f, 1e-5)
        << "our goalkeeper";
}

} // namespace

// Only a player that has seen the ball lately claims our set play: one that last saw it before the server
// moved it finds itself nearest to where it was. A claim once made outlasts a short look away.
TEST_F(OwnSetPlayTest, OnlyAPlayerThatSawTheBallLatelyClaimsIt)
{
    scene.placeAgent(2, -4.5f, -90);
    scene.analyse(6);
    Ball& ball = scene.wm.getBall();
    for (int cycle = 0; cycle < 51; ++cycle)
    {
        ball.renew();
    }
    EXPECT_FALSE(scene.main.behaviour.TakeOwnSetPlay()) << "last seen 1 s ago";
    scene.placeBall(2, -kFieldWidth / 2);
    EXPECT_TRUE(scene.main.behaviour.TakeOwnSetPlay());
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        ball.renew();
    }
    EXPECT_TRUE(scene.main.behaviour.TakeOwnSetPlay()) << "its own claim, 2 s out of view";
    for (int cycle = 0; cycle < 60; ++cycle)
    {
        ball.renew();
    }
    EXPECT_FALSE(scene.main.behaviour.TakeOwnSetPlay()) << "3.2 s out of view";
}

// Set play 2: our player next nearest to the ball goes to where the taker's kick goes, facing the ball.
TEST_F(OwnSetPlayTest, TheNextNearestGoesToReceiveTheKick)
{
    salt::Vector2f const ball(2, -kFieldWidth / 2);
    SetPlayAim::Scene const fromTaker = placeTaker({1.2f, -kFieldWidth / 2 + 0.8f});
    EXPECT_FALSE(scene.main.behaviour.ReceiveOwnSetPlay()) << "set play 1: the role decides";
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));

    scene.main.behaviour.selectSetPlay(SetPlayAim::kAlongTheLine);
    EXPECT_FALSE(scene.main.behaviour.TakeOwnSetPlay());
    EXPECT_TRUE(scene.main.behaviour.ReceiveOwnSetPlay());
    // The way the taker reckons from its place.
    SetPlayAim aim;
    float const way = aim.Direction(fromTaker);
    salt::Vector2f const point = SetPlayAim::ReceivePoint(fromTaker, way);
    EXPECT_NEAR((point - ball).Length(), 3.5f, 0.3f);
    EXPECT_GT(point.y(), -kFieldWidth / 2 + 0.5f);
    expectWalkToward(point);

    // Neither the taker nor a player farther off receives, nor anybody without a recent sight of the ball.
    scene.addTeammate(4, -1, -3);
    scene.analyse(3);
    EXPECT_FALSE(scene.main.behaviour.ReceiveOwnSetPlay());
    scene.addTeammate(4, -30, -3);
    scene.analyse(3);
    for (int cycle = 0; cycle < 51; ++cycle)
    {
        scene.wm.getBall().renew();
    }
    EXPECT_FALSE(scene.main.behaviour.ReceiveOwnSetPlay());
}

// Set play 3 too: the receiver goes to where the quick take's way, reckoned from the taker's place, leads.
TEST_F(OwnSetPlayTest, TheNextNearestReceivesTheQuickTake)
{
    SetPlayAim::Scene const fromTaker = placeTaker({2.8f, -kFieldWidth / 2 + 0.6f});
    scene.main.behaviour.selectSetPlay(SetPlayAim::kQuickTake);
    ASSERT_TRUE(scene.main.behaviour.ReceiveOwnSetPlay());
    SetPlayAim quick;
    quick.SelectApproach(SetPlayAim::kQuickTake);
    SetPlayAim written;
    float const way = quick.Direction(fromTaker);
    ASSERT_GT(std::fabs(salt::gNormalizeDeg(way - written.Direction(fromTaker))), 10.0f)
        << "the case needs the two takes to go different ways";
    expectWalkToward(SetPlayAim::ReceivePoint(fromTaker, way));
}

// Out of view the ball's place as last seen in the agent's frame is stale once the agent has turned: the
// taker lines up by the tracked ball instead.
TEST_F(OwnSetPlayTest, OutOfViewTheTakerLinesUpByTheTrackedBall)
{
    scene.placeAgent(2, -4.5f, -90);
    scene.analyse(6);
    ASSERT_FALSE(scene.wm.SeeBall());
    EXPECT_TRUE(scene.main.behaviour.TakeOwnSetPlay());
    ActionRequest const tracked = scene.main.request;
    // Seen last behind it and to the left, before it turned.
    scene.wm.getBall().SetBallLocalPos(salt::Vector3f(-1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(scene.main.behaviour.TakeOwnSetPlay());
    EXPECT_TRUE(BehaviorScene::sameWalk(scene.main.request, tracked));
}
