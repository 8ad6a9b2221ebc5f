// The goalkeeper: its gate, the goal kick, its place on the goal line, the block, clearing and the dive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <sstream>
#include <string>

#include "BehaviorScene.h"

namespace
{
using K = Kestro3DBehaviorControl;
using Run = BehaviorScene::Run;

constexpr float kHalf = kFieldLength / 2;

Run judge()
{
    return [](K& b) { b.newgoliestatejudge(); };
}

Run facing(float x, float y, salt::Vector2f const& from, salt::Vector2f const& to)
{
    double const heading = (to - from).GetAngleDeg();
    return [=](K& b) { b.GoToPointAndTurnTo(salt::Vector2f(x, y), heading); };
}

salt::Vector2f const kOwnGoal(-kHalf, 0);

class GoalieScene : public testing::Test
{
  protected:
    void SetUp() override { scene.placeAgent(-6, 3, 0, 1); }

    void place(salt::Vector2f ball, salt::Vector2f opp)
    {
        scene.placeBall(ball.x(), ball.y());
        scene.addOpponent(9, opp.x(), opp.y());
        scene.analyse(0);
    }

    BehaviorScene scene;
};

TEST_F(GoalieScene, SideUnknownKicksStraightAhead)
{
    scene.wm.getFieldInfo().teamIndex = TI_NONE;
    place(salt::Vector2f(0, 2), salt::Vector2f(1, 1));
    EXPECT_TRUE(scene.matches(judge(), [](K& b) { b.LocalKickTo(salt::Vector2f(kHalf, 0)); }));
}

TEST_F(GoalieScene, OurGoalKickKicksStraightAhead)
{
    scene.wm.getFieldInfo().playMode = PM_Goal_Kick_Left;
    place(salt::Vector2f(-8, 1), salt::Vector2f(-5, 1));
    EXPECT_TRUE(scene.matches(judge(), [](K& b) { b.LocalKickTo(salt::Vector2f(kHalf, 0)); }));
}

TEST_F(GoalieScene, WithoutOpponentStands)
{
    scene.placeBall(0, 2);
    scene.analyse(0);
    scene.main.behaviour.newgoliestatejudge();
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::stand);
}

TEST_F(GoalieScene, FarBallCentreOfTheGoalLine)
{
    place(salt::Vector2f(0, 2), salt::Vector2f(1, 1));
    EXPECT_TRUE(scene.matches(judge(), facing(0.6f - kHalf, 0, kOwnGoal, salt::Vector2f(0, 2))));
}

TEST_F(GoalieScene, BallBehindTheLineGuardsItsPost)
{
    place(salt::Vector2f(-8.6f, 2.5f), salt::Vector2f(-7, 4));
    EXPECT_TRUE(
        scene.matches(judge(), facing(0.4f - kHalf, kGoalWidth / 4, kOwnGoal, salt::Vector2f(-8.6f, 2.5f))));
    place(salt::Vector2f(-8.6f, -2.5f), salt::Vector2f(-7, -4));
    EXPECT_TRUE(scene.matches(judge(),
                              facing(0.4f - kHalf, -kGoalWidth / 4, kOwnGoal, salt::Vector2f(-8.6f, -2.5f))));
}

// A shot line that misses the goal: on the line from the goal centre to the ball.
TEST_F(GoalieScene, WideShotLineStandsBetweenBallAndGoalCentre)
{
    place(salt::Vector2f(-5, 1), salt::Vector2f(-3, 3));
    EXPECT_TRUE(scene.matches(judge(), facing(0.6f - kHalf, 0.15f, kOwnGoal, salt::Vector2f(-5, 1))));
}

// A shot line into the goal with no shot going: on that line, facing the opponent.
TEST_F(GoalieScene, ShotLineIntoTheGoalIsBlocked)
{
    place(salt::Vector2f(-5, 1), salt::Vector2f(-3, 1.3f));
    EXPECT_TRUE(
        scene.matches(judge(), facing(0.6f - kHalf, 0.49f, salt::Vector2f(-5, 1), salt::Vector2f(-3, 1.3f))));
}

// The ball in the penalty area with an opponent nearest: a silent cycle, then clearing.
TEST_F(GoalieScene, ClearsTheBallOutOfTheArea)
{
    scene.placeAgent(-8.8f, 0, 0, 1);
    place(salt::Vector2f(-8, 0.5f), salt::Vector2f(-7.7f, 0.5f));
    scene.poison();
    scene.main.behaviour.newgoliestatejudge();
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
    // The ball ahead and the opponent close: no pass, push it.
    EXPECT_TRUE(scene.matches(judge(), [](K& b) { b.DribbleTo(salt::Vector2f(-8, 0.5f)); }));

    // The ball level with or behind the keeper: push it toward the goal, pulled to the opponent goal.
    scene.placeAgent(-7.5f, 1.5f, 0, 1);
    scene.analyse(0);
    double const k = (6.0 / 5.5) * (6.0 / 17.0);
    salt::Vector2f const target(-8 - 0.5f + 17 * static_cast<float>(k),
                                0.5f - 1 - 0.5f * static_cast<float>(k));
    EXPECT_TRUE(scene.matches(judge(), [target](K& b) { b.DribbleTo(target); }));

    // Out beyond 3 m from the goal line: clearing stops without a request.
    place(salt::Vector2f(-5.9f, 0.5f), salt::Vector2f(-5.5f, 0.5f));
    scene.poison();
    scene.main.behaviour.newgoliestatejudge();
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
}

// Pressed at the ball while clearing, the keeper kicks it out of the duel as a field player does, instead of
// pushing it into the opponent.
TEST_F(GoalieScene, ClearsUnderPressureWithAKick)
{
    scene.placeAgent(-8.2f, 0.5f, 0, 1);
    ASSERT_TRUE(scene.localise());
    place(salt::Vector2f(-8, 0.5f), salt::Vector2f(-7.2f, 0.9f));
    scene.main.behaviour.newgoliestatejudge();
    EXPECT_TRUE(scene.matches(judge(), [](K& b) { b.KickUnderPressure(); }));
}

TEST_F(GoalieScene, AFieldPlayerOnTheBallIsNotChallenged)
{
    scene.placeAgent(-8.8f, 0, 0, 1);
    place(salt::Vector2f(-8, 0.5f), salt::Vector2f(-6, 0.5f));
    scene.addTeammate(4, -8.05f, 0.5f);
    scene.analyse(0);
    scene.poison();
    scene.main.behaviour.newgoliestatejudge();
    EXPECT_FALSE(BehaviorScene::untouched(scene.main.request)) << "no clearing phase started";
}

// A shot going toward the goal: the dive goes to the side where the ball crosses the line.
class DiveScene : public GoalieScene
{
  protected:
    void shoot(float side)
    {
        salt::Vector2f const ball(-7.6f, side * 1.0f);
        scene.placeAgent(-8.5f, -side * 1.0f, 0, 1);
        scene.addTeammate(4, ball.x() + 0.05f, ball.y());
        place(ball, ball + salt::Vector2f(0.2f, 0));
        for (int i = 0; i < 10; ++i)
        {
            scene.wm.updatedBetweenBallandOpp();
        }
        place(ball, salt::Vector2f(-5, side * 2.0f));
        scene.wm.updatedBetweenBallandOpp();
        scene.main.behaviour.newgoliestatejudge();
    }
};

TEST_F(DiveScene, BallCrossingToTheLeftDivesLeft)
{
    shoot(1.0f);
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::specialAction);
    EXPECT_EQ(scene.main.request.specialActionRequest.specialActionID, SpecialActionRequest::divingSaveLeft);
}

TEST_F(DiveScene, BallCrossingToTheRightDivesRight)
{
    shoot(-1.0f);
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::specialAction);
    EXPECT_EQ(scene.main.request.specialActionRequest.specialActionID, SpecialActionRequest::divingSaveRight);
}

TEST_F(GoalieScene, NoShotInTheWindowBlocksInsteadOfDiving)
{
    salt::Vector2f const ball(-7.6f, 1.0f);
    scene.placeAgent(-8.5f, -1.0f, 0, 1);
    scene.addTeammate(4, ball.x() + 0.05f, ball.y());
    place(ball, salt::Vector2f(-5, 2.0f));
    for (int i = 0; i < 11; ++i)
    {
        scene.wm.updatedBetweenBallandOpp();
    }
    scene.main.behaviour.newgoliestatejudge();
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);
}

// First cycle: only the gate; without localisation the gate closes again; localised, the judge runs.
TEST_F(GoalieScene, TheGateNeedsLocalisation)
{
    place(salt::Vector2f(0, 2), salt::Vector2f(1, 1));
    scene.poison();
    scene.main.behaviour.GoalieDecision();
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request));
    scene.main.behaviour.GoalieDecision();
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request)) << "not localised";
    scene.main.behaviour.GoalieDecision();
    EXPECT_TRUE(BehaviorScene::untouched(scene.main.request)) << "through the gate again";
    ASSERT_TRUE(scene.localise());
    EXPECT_TRUE(scene.matches([](K& b) { b.GoalieDecision(); },
                              facing(0.6f - kHalf, 0, kOwnGoal, salt::Vector2f(0, 2))));
}

// Our goal kick with the keeper nearest: a left-foot kick to the touchline away from the opponent.
TEST_F(GoalieScene, GoalKickGoesToTheFarTouchline)
{
    scene.wm.getFieldInfo().playMode = PM_Goal_Kick_Left;
    scene.placeAgent(-7, 1, 0, 1);
    place(salt::Vector2f(-7.5f, 0), salt::Vector2f(-4, -2));
    ASSERT_TRUE(scene.localise());
    scene.main.behaviour.GoalieDecision();
    ActionRequest& r = scene.main.request;
    r.kickRequest.kickMode = 0;
    r.kickRequest.kickAngle = 9.0f;
    EXPECT_TRUE(scene.matches([](K& b) { b.GoalieDecision(); },
                              [](K& b) { b.KickTo(salt::Vector2f(0, kFieldWidth / 2)); }));
    EXPECT_EQ(r.kickRequest.kickMode, 1);
    EXPECT_EQ(r.kickRequest.kickAngle, 0.0f);
}

TEST(DivingSaveTest, WritesTheSpecialAction)
{
    BehaviorScene scene;
    scene.main.behaviour.DivingSave(true);
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::specialAction);
    EXPECT_EQ(scene.main.request.specialActionRequest.specialActionID, SpecialActionRequest::divingSaveLeft);
    scene.main.behaviour.DivingSave(false);
    EXPECT_EQ(scene.main.request.specialActionRequest.specialActionID, SpecialActionRequest::divingSaveRight);
}

// The goalkeeper logs the older state every cycle: it must start defined, whatever the memory held.
TEST(GoalieStateTest, TheLoggedOlderStateStartsAtGoAround)
{
    BehaviorScene scene;
    scene.placeAgent(-8, 0, 0, 1);
    scene.analyse(0);
    alignas(Kestro3DBehaviorControl) unsigned char storage[sizeof(Kestro3DBehaviorControl)];
    std::memset(storage, 0x5a, sizeof storage);
    auto* keeper = new (storage) Kestro3DBehaviorControl(
        scene.main.handler,
        BehaviorControlInterfaces(scene.main.info, scene.main.request, scene.main.head, ""));
    std::ostringstream& log = scene.captureLog();
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        keeper->GoalieDecision();
    }
    keeper->~Kestro3DBehaviorControl();
    std::string const text = log.str();
    int lines = 0;
    for (std::size_t at = text.find("GoalieDecision 4\n"); at != std::string::npos;
         at = text.find("GoalieDecision 4\n", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 3) << text;
}

// The older judge that nothing calls: far from a shot it goes around in front of the goal.
TEST(OlderGoalieJudgeTest, WithoutShotGoesAround)
{
    BehaviorScene scene;
    scene.placeAgent(-6, 3, 0, 1);
    scene.placeBall(-4, 1);
    scene.addOpponent(9, -2, 1);
    scene.analyse(0);
    std::ostringstream& log = scene.captureLog();
    scene.main.behaviour.goliestatejudge();
    EXPECT_EQ(scene.main.request.actionID, ActionRequest::walk);
    EXPECT_NE(log.str().find("dest: (-8.4, 0.1)"), std::string::npos) << log.str();
}

TEST(OlderGoalieJudgeTest, BallOnTheGoalLineKeepsAFiniteTarget)
{
    BehaviorScene scene;
    scene.placeAgent(-6, 3, 0, 1);
    scene.placeBall(-kHalf, 5.5f);
    scene.addOpponent(9, -2, 1);
    scene.analyse(0);
    std::ostringstream& log = scene.captureLog();
    scene.main.behaviour.goliestatejudge();
    EXPECT_TRUE(std::isfinite(scene.main.request.walkRequest.translation.x()));
    EXPECT_TRUE(std::isfinite(scene.main.request.walkRequest.rotation));
    EXPECT_NE(log.str().find("dest: (-8.4, 0.7)"), std::string::npos) << "the limit of the clamped ratio";
}
} // namespace
