#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BehaviorControl/SetPlay/KickOffStep.h"
#include "BehaviorControl/SetPlay/SetPlayApproach.h"

namespace
{
// Walking engine 2's limits for robot type 1, the kick-off taker's.
WalkLimits shippedWalk()
{
    WalkLimits walk;
    walk.minStep = 0.0101f;
    walk.minSideStep = 0.005f;
    walk.maxForward = 0.1082f;
    walk.maxBackward = 0.06f;
    walk.maxSide = 0.08f;
    walk.stepPeriod = 0.14f;
    walk.forwardRamp = 0.04 / 7.0;
    walk.sideRamp = 0.01 / 7.0;
    return walk;
}

constexpr int kStepCycles = 7;

KickOffStep::Cycle seeing(float x, float y, bool walking = false)
{
    return KickOffStep::Cycle{true, true, salt::Vector2f(x, y), walking};
}

// The kick-off's request as the taker leaves it before the step decides.
ActionRequest kickRequest()
{
    ActionRequest request;
    request.actionID = ActionRequest::kick;
    return request;
}

ActionRequest::ActionID applied(KickOffStep& step, KickOffStep::Cycle const& cycle, ActionRequest& request)
{
    request = kickRequest();
    step.Apply(cycle, shippedWalk(), request);
    return request.actionID;
}

struct ReachCase
{
    char const* name;
    float x; // m, agent frame, as seen
    float y;
    bool within;
};

class KickOffReach : public testing::TestWithParam<ReachCase>
{
};
} // namespace

TEST_P(KickOffReach, ThePassTakesTheBallAboutItsSpotAndAsideOnItsFootPath)
{
    ReachCase const c = GetParam();
    EXPECT_EQ(KickOffStep::WithinReach(salt::Vector2f(c.x, c.y)), c.within);
}

INSTANTIATE_TEST_SUITE_P(Places, KickOffReach,
                         testing::Values(ReachCase{"AtThePassSpot", 0.2f, 0.045f, true},
                                         ReachCase{"JustBeyondIt", 0.212f, 0.05f, true},
                                         ReachCase{"WhereTheFootRestsAgainstIt", 0.224f, 0.033f, false},
                                         ReachCase{"ShortOfItBeforeTheStroke", 0.19f, 0.045f, false},
                                         ReachCase{"AsideOnTheFootPath", 0.2f, 0.1f, true},
                                         ReachCase{"BeforeTheRightFoot", 0.2f, -0.02f, false}),
                         [](testing::TestParamInfo<ReachCase> const& tested)
                         { return std::string(tested.param.name); });

struct MoveCase
{
    char const* name;
    float x; // m, agent frame: the ball as seen
    float y;
};

class KickOffMove : public testing::TestWithParam<MoveCase>
{
};

// The steps, each within the walking engine's ramps so that it walks it as asked from its first step on,
// sum to the move that puts the ball at the target: a sideways move in pairs of steps, since the other foot
// follows the leading one.
TEST_P(KickOffMove, TheStepsSumToTheMoveWithinTheRamps)
{
    MoveCase const c = GetParam();
    WalkLimits const walk = shippedWalk();
    salt::Vector2f const ball(c.x, c.y);
    int steps = 0;
    salt::Vector2f const step = KickOffStep::PlanStep(ball, walk, steps);
    salt::Vector2f const move = ball - KickOffStep::Target(ball); // m, agent frame
    ASSERT_GE(steps, 1);
    // An odd number of steps aside ends with the other foot's step to its standing place.
    int const sideways = std::fabs(move.y()) > 0.005f ? steps + steps % 2 : steps;
    EXPECT_NEAR(step.x() * static_cast<float>(steps), move.x(), 1e-4f);
    EXPECT_NEAR(-step.y() * static_cast<float>(sideways), move.y(), 1e-4f) << "walk units: y to the right";
    EXPECT_LE(std::fabs(step.x()), static_cast<float>(walk.forwardRamp) * kStepCycles + 1e-5f);
    EXPECT_LE(std::fabs(step.y()), static_cast<float>(walk.sideRamp) * kStepCycles + 1e-5f);
    EXPECT_TRUE(std::fabs(step.x()) >= walk.minStep || std::fabs(step.y()) >= walk.minSideStep)
        << "walked at all";
}

INSTANTIATE_TEST_SUITE_P(
    Landings, KickOffMove,
    testing::Values(MoveCase{"FarBehindTheBall", 0.31f, 0.045f}, MoveCase{"BehindAndBesideIt", 0.28f, -0.01f},
                    MoveCase{"BesideIt", 0.21f, 0.12f}, MoveCase{"BehindItOnAnotherLine", 0.245f, 0.08f}),
    [](testing::TestParamInfo<MoveCase> const& tested) { return std::string(tested.param.name); });

// Beyond the pass's reach the taker walks the measured step whole, counted from the walking engine's first
// step, stands until the closing step is done and the ball is seen afresh, and passes from there. It never
// asks for a new step toward a sighting taken while it walks.
TEST(KickOffStepTest, WalksTheMeasuredStepWholeThenPassesFromWhereTheBallLies)
{
    KickOffStep step;
    ActionRequest request;
    salt::Vector2f const landed(0.3f, 0.045f);
    ASSERT_EQ(applied(step, seeing(landed.x(), landed.y()), request), ActionRequest::walk);
    salt::Vector2f const asked = request.walkRequest.translation;
    int steps = 0;
    EXPECT_EQ(asked, KickOffStep::PlanStep(landed, shippedWalk(), steps));
    EXPECT_TRUE(step.Stepping());
    // The engine starts a few cycles later.
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        ASSERT_EQ(applied(step, seeing(landed.x(), landed.y()), request), ActionRequest::walk);
    }
    int walked = 1;
    // Walking, the ball's sightings draw nearer; the step stays as measured.
    for (; applied(step, seeing(0.25f, 0.0f, true), request) == ActionRequest::walk; ++walked)
    {
        ASSERT_EQ(request.walkRequest.translation, asked) << walked;
        ASSERT_LT(walked, 100);
    }
    EXPECT_EQ(walked, steps * kStepCycles);
    int still = 1;
    for (; applied(step, seeing(0.206f, 0.045f), request) == ActionRequest::stop; ++still)
    {
        ASSERT_LT(still, 100);
    }
    EXPECT_GE(still, kStepCycles) << "the closing step";
    EXPECT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_FALSE(step.Stepping());
}

TEST(KickOffStepTest, WithinReachOrFarFromWhereTheBeamLeftItTheTakerPassesAtOnce)
{
    for (salt::Vector2f const ball : {salt::Vector2f(0.206f, 0.08f), salt::Vector2f(0.8f, 0.0f)})
    {
        KickOffStep step;
        ActionRequest request;
        EXPECT_EQ(applied(step, seeing(ball.x(), ball.y()), request), ActionRequest::kick) << ball.x();
        EXPECT_FALSE(step.Stepping());
    }
}

// The pass is the kick-off's only touch: after two rounds that did not bring the ball within reach (or an
// engine that never started walking) the taker passes from where the ball lies rather than step on.
TEST(KickOffStepTest, AfterTwoRoundsTheTakerPasses)
{
    KickOffStep step;
    ActionRequest request;
    int walks = 0;
    int cycles = 0;
    for (; cycles < 400 && applied(step, seeing(0.3f, 0.045f), request) != ActionRequest::kick; ++cycles)
    {
        walks += request.actionID == ActionRequest::walk ? 1 : 0;
    }
    EXPECT_EQ(request.actionID, ActionRequest::kick);
    EXPECT_GT(walks, 0);
    EXPECT_LT(cycles, 150) << "within the kick-off's 3 s";

    step.Reset();
    EXPECT_EQ(applied(step, seeing(0.3f, 0.045f), request), ActionRequest::walk) << "a new kick-off";
}
