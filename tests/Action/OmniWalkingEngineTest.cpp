#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "Action/JointServo.h"
#include "Action/OmniWalkingEngine.h"
#include "Action/WalkingEngineInterfaces.h"
#include "MotionFixture.h"
#include "RobotModel/JointId.h"
#include "RobotModel/Nao.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{
constexpr float kCycle = 0.02f; // s

// The engine as the action control runs it, with the joints following its velocities each cycle.
class OmniWalkingEngineTest : public MotionFixture
{
  protected:
    void SetUp() override { StartWith(MotionConfig(), 1); }

    void StartWith(kestro::test::TestConfig const& config, int robotType)
    {
        Start(config);
        self().sceneRobotType = robotType;
        NewEngine();
    }

    // A fresh engine on joints at zero.
    void NewEngine()
    {
        for (int id = 0; id <= JointId::Last; ++id)
        {
            angles[id] = 0.0f;
        }
        engine = std::make_unique<OmniWalkingEngine>(
            WalkingEngineInterfaces(first, flag, lastAction, info, angles, velocities));
    }

    void Cycle(WalkRequest const& request, ActionRequest::ActionID previous = ActionRequest::walk)
    {
        NextCycle();
        lastAction = previous;
        for (int id = 0; id <= JointId::Last; ++id)
        {
            velocities[id] = 0.0f;
        }
        engine->executeParameterized(request, 0.0);
        for (int id = JointId::FirstArm; id <= JointId::Last; ++id)
        {
            angles[id] += velocities[id] * kCycle;
        }
    }

    static WalkRequest Walk(float forward, float right, double rotation = 0.0)
    {
        WalkRequest request;
        request.translation = salt::Vector2f(forward, right);
        request.rotation = rotation;
        return request;
    }

    unsigned long first = 0;
    bool flag = true;
    ActionRequest::ActionID lastAction = ActionRequest::stand;
    ActionInfo info;
    boost::shared_array<float> angles{new float[JointId::Last + 1]()};
    boost::shared_array<float> velocities{new float[JointId::Last + 1]()};
    std::unique_ptr<OmniWalkingEngine> engine;
};

// Where the planned torso went over the ground: the opposite of the support foot's motion, summed per cycle.
struct Travel
{
    float forward = 0.0f; // m
    float left = 0.0f;    // m
    float turn = 0.0f;    // deg
};

class OmniWalkTravel : public OmniWalkingEngineTest
{
  protected:
    Travel WalkFor(WalkRequest const& request, int cycles)
    {
        Travel travel;
        OmniWalkingEngine::FootOffset before;
        bool beforeLeft = true;
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            Cycle(request);
            bool const left = engine->IsLeftSupport();
            OmniWalkingEngine::FootOffset const& support = engine->GetFoot(left);
            if (engine->IsStepping() && left == beforeLeft)
            {
                travel.forward -= support.forward - before.forward;
                travel.left -= support.left - before.left;
                travel.turn -= support.yaw - before.yaw;
            }
            before = support;
            beforeLeft = left;
        }
        return travel;
    }
};

TEST_F(OmniWalkTravel, EveryRequestMovesThePlannedFeetItsWay)
{
    struct Case
    {
        char const* name;
        WalkRequest request;
        Travel expected; // signs and the least amount after 3 s
    };
    // The request's y is to the right; 3 s are 16 steps of 0.18 s.
    Case const cases[] = {
        {"forward", Walk(0.1f, 0.0f), {1.0f, 0.0f, 0.0f}},
        {"back", Walk(-0.05f, 0.0f), {-0.5f, 0.0f, 0.0f}},
        {"left", Walk(0.0f, -0.05f), {0.0f, 0.3f, 0.0f}},
        {"right", Walk(0.0f, 0.05f), {0.0f, -0.3f, 0.0f}},
        {"turn left", Walk(0.0f, 0.0f, 15.0), {0.0f, 0.0f, 100.0f}},
        {"turn right", Walk(0.0f, 0.0f, -15.0), {0.0f, 0.0f, -100.0f}},
        {"diagonal and turning", Walk(0.08f, 0.03f, 8.0), {0.6f, -0.2f, 60.0f}},
    };
    for (Case const& c : cases)
    {
        NewEngine();
        for (int cycle = 0; cycle < 30; ++cycle)
        {
            Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
        }
        Travel const travel = WalkFor(c.request, 150);
        auto const check = [&](float got, float least, char const* what)
        {
            if (least > 0.0f)
            {
                EXPECT_GT(got, least) << c.name << ": " << what;
            }
            else if (least < 0.0f)
            {
                EXPECT_LT(got, least) << c.name << ": " << what;
            }
            else
            {
                EXPECT_NEAR(got, 0.0f, 0.02f) << c.name << ": " << what;
            }
        };
        check(travel.forward, c.expected.forward, "forward");
        check(travel.left, c.expected.left, "left");
        if (c.expected.turn != 0.0f)
        {
            check(travel.turn, c.expected.turn, "turn");
        }
        else
        {
            EXPECT_NEAR(travel.turn, 0.0f, 1.0f) << c.name << ": turn";
        }
    }
}

TEST_F(OmniWalkingEngineTest, EveryCycleCommandsEveryLimbJointWithinItsSpeedLimit)
{
    float const limit = 6.1395f;
    auto const run = [&](WalkRequest const& request, ActionRequest::ActionID previous, int cycles)
    {
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            NextCycle();
            lastAction = previous;
            for (int id = 0; id <= JointId::Last; ++id)
            {
                velocities[id] = std::nanf("");
            }
            engine->executeParameterized(request, 0.0);
            for (int id = JointId::FirstArm; id <= JointId::Last; ++id)
            {
                ASSERT_TRUE(std::isfinite(velocities[id])) << "joint " << id << " in cycle " << cycle;
                ASSERT_LE(std::fabs(velocities[id]), limit + 1e-4f) << "joint " << id;
                angles[id] += velocities[id] * kCycle;
            }
        }
    };
    // From the zero pose, standing, walking every way, stopping, and after a get-up.
    run(Walk(0.01f, 0.0f), ActionRequest::stand, 40);
    run(Walk(0.14f, 0.05f, 10.0), ActionRequest::walk, 100);
    run(Walk(0.0f, 0.0f), ActionRequest::stop, 30);
    for (int id = JointId::FirstLeg; id <= JointId::Last; ++id)
    {
        angles[id] = 1.5f;
    }
    run(Walk(0.1f, 0.0f), ActionRequest::getup, 1);
    run(Walk(0.1f, 0.0f), ActionRequest::walk, 60);
}

TEST_F(OmniWalkingEngineTest, TheStandRequestStandsAndAWalkStopsAtTheStandingPlaces)
{
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
        ASSERT_FALSE(engine->IsStepping());
    }
    for (int cycle = 0; cycle < 60; ++cycle)
    {
        Cycle(Walk(0.12f, 0.0f, 5.0));
    }
    ASSERT_TRUE(engine->IsStepping());
    // The steps shrink by the ramp, then the feet come back under the hips.
    int cycles = 0;
    for (; cycles < 100 && engine->IsStepping(); ++cycles)
    {
        Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
    }
    EXPECT_FALSE(engine->IsStepping());
    EXPECT_LT(cycles, 60);
    for (bool const left : {true, false})
    {
        EXPECT_EQ(engine->GetFoot(left).forward, 0.0f);
        EXPECT_EQ(engine->GetFoot(left).yaw, 0.0f);
    }
}

TEST_F(OmniWalkingEngineTest, StepsStayWithinTheLimitsAndRampsOfTheRobotType)
{
    OmniWalkParameters const& limits = engine->GetParameters();
    // The shares of the limits sum to at most 1: on the circle of the limits, walking, stepping aside and
    // turning at once pitched the robot back until it fell.
    auto const reach = [&limits](OmniWalkingEngine::Step const& step)
    {
        return std::fabs(step.forward / limits.maxForward) + std::fabs(step.left / limits.maxSide) +
               std::fabs(step.turn / limits.maxTurn);
    };
    float previous = 0.0f;
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        Cycle(Walk(1.0f, -1.0f, 90.0));
        OmniWalkingEngine::Step const& step = engine->GetStep();
        ASSERT_LE(reach(step), 1.0f + 1e-5f) << "forward, sideways and turning share the limits";
        ASSERT_LE(step.forward - previous, limits.forwardRamp + 1e-6f);
        previous = step.forward;
    }
    // Far beyond every limit: the step goes the request's way, at the combined limit.
    OmniWalkingEngine::Step const walked = engine->GetStep();
    EXPECT_NEAR(reach(walked), 1.0f, 1e-4f);
    EXPECT_NEAR(walked.left / walked.forward, 1.0f, 1e-4f);
    EXPECT_NEAR(walked.turn / walked.forward, 90.0f, 1e-2f);
    EXPECT_TRUE(engine->HasTakenRequest());
    // One way alone reaches that way's limit.
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        Cycle(Walk(1.0f, 0.0f));
    }
    EXPECT_FLOAT_EQ(engine->GetStep().forward, limits.maxForward);
    EXPECT_FLOAT_EQ(engine->GetStep().left, 0.0f);
    // What callers read: the same limits, the walked step in request units, and that it was taken.
    EXPECT_FLOAT_EQ(engine->GetLimits().maxForward, limits.maxForward);
    EXPECT_FLOAT_EQ(engine->GetLimits().maxSide, limits.maxSide);
    EXPECT_FLOAT_EQ(engine->GetLimits().stepPeriod, limits.stepTime);
    EXPECT_FLOAT_EQ(engine->GetWalkedStep().translation.x(), limits.maxForward);
    EXPECT_TRUE(engine->HasTakenRequest());
    Cycle(Walk(-0.05f, 0.0f));
    EXPECT_FALSE(engine->HasTakenRequest());
}

// A turn of a third of the turn limit beside a full forward step: the forward share it leaves, by its weight.
struct TurnShareCase
{
    char const* turnShare;
    float forward; // of the forward limit
};

void PrintTo(TurnShareCase const& c, std::ostream* out)
{
    *out << "TurnShare " << c.turnShare;
}

class OmniWalkTurnShare : public OmniWalkingEngineTest, public ::testing::WithParamInterface<TurnShareCase>
{
  protected:
    void SetUp() override
    {
        StartWith(MotionConfig().set("/Kestro/RobotType/Type1/OmniWalk/TurnShare", GetParam().turnShare), 1);
    }
};

TEST_P(OmniWalkTurnShare, ATurnTakesItsShareOfTheOtherWaysByItsWeight)
{
    OmniWalkParameters const& limits = engine->GetParameters();
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        Cycle(Walk(limits.maxForward, 0.0f, limits.maxTurn / 3.0f));
    }
    OmniWalkingEngine::Step const& step = engine->GetStep();
    EXPECT_NEAR(step.forward, GetParam().forward * limits.maxForward, 1e-5f);
    // The turn keeps its part of the request.
    EXPECT_NEAR(step.turn / step.forward, limits.maxTurn / 3.0f / limits.maxForward, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Weights, OmniWalkTurnShare,
                         ::testing::Values(TurnShareCase{"1", 0.75f}, TurnShareCase{"0.5", 6.0f / 7.0f},
                                           TurnShareCase{"0", 1.0f}));

class OmniWalkOfType3 : public OmniWalkingEngineTest
{
  protected:
    void SetUp() override
    {
        StartWith(MotionConfig().set("/Kestro/RobotType/Type3/OmniWalk/StepTime", "0.3"), 3);
    }
};

TEST_F(OmniWalkOfType3, TheStepTimeIsThatOfTheSceneRobotType)
{
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
    }
    Cycle(Walk(0.1f, 0.0f));
    ASSERT_TRUE(engine->IsStepping());
    bool const firstSupport = engine->IsLeftSupport();
    int cyclesOfFirstStep = 1;
    for (Cycle(Walk(0.1f, 0.0f)); cyclesOfFirstStep < 40 && engine->IsLeftSupport() == firstSupport;
         Cycle(Walk(0.1f, 0.0f)))
    {
        ++cyclesOfFirstStep;
    }
    EXPECT_EQ(cyclesOfFirstStep, 15); // 0.3 s
}

// Each bad value is tried in a child process of its own, which sets up the configuration itself.
class OmniWalkBadValue : public OmniWalkingEngineTest
{
  protected:
    void SetUp() override {}
};

TEST_F(OmniWalkBadValue, NamesItsKeyAndEndsTheAgent)
{
    struct Case
    {
        char const* key;
        char const* bad;
    };
    // A swing turning over more than half its step on each end has no even pace left between.
    Case const cases[] = {{"StepTime", "fast"},     {"StepTime", "0"},       {"StepTime", "nan"},
                          {"StepTime", "0.2 m"},    {"SwingRamp", "0"},      {"SwingRamp", "0.6"},
                          {"LiftRamp", "0.6"},      {"PlacementLimit", "0"}, {"PlacementGain", "x"},
                          {"SetDownRamp", "0"},     {"SetDownRamp", "1.5"},  {"HipPitchGain", "nan"},
                          {"HipPitchGyroGain", ""}, {"TurnShare", "1.5"},    {"TurnShare", "-0.1"}};
    for (Case const& c : cases)
    {
        std::string const key = std::string("/Kestro/RobotType/Type1/OmniWalk/") + c.key;
        EXPECT_EXIT(
            {
                StartWith(MotionConfig().set(key, c.bad), 1);
                engine->executeParameterized(Walk(0.1f, 0.0f), 0.0);
            },
            ::testing::ExitedWithCode(1), key)
            << c.bad;
    }
}

TEST_F(OmniWalkingEngineTest, AnotherMotionInBetweenRestartsFromStanding)
{
    for (int cycle = 0; cycle < 80; ++cycle)
    {
        Cycle(Walk(0.12f, 0.0f));
    }
    ASSERT_TRUE(engine->IsStepping());
    Cycle(Walk(0.12f, 0.0f), ActionRequest::getup);
    // It stands first, and only then steps out again.
    EXPECT_FALSE(engine->IsStepping());
    EXPECT_EQ(engine->GetStep().forward, 0.0f);
}

// Taking over from another motion's pose the legs ease into the stance instead of snapping there at full
// joint speed, and the walk steps out only once they stand in it.
TEST_F(OmniWalkingEngineTest, TakingOverFromAnotherPoseEasesIntoTheStance)
{
    for (int id = JointId::FirstLeg; id <= JointId::Last; ++id)
    {
        angles[id] = id % 2 == 0 ? 0.6f : -0.6f;
    }
    float fastest = 0.0f;
    int cycles = 0;
    for (; cycles < 100 && !engine->IsStepping(); ++cycles)
    {
        Cycle(Walk(0.12f, 0.0f), cycles == 0 ? ActionRequest::getup : ActionRequest::walk);
        for (int id = JointId::FirstLeg; id <= JointId::Last; ++id)
        {
            fastest = std::fmax(fastest, std::fabs(velocities[id]));
            if (cycles == 0)
            {
                EXPECT_LT(std::fabs(velocities[id]), 0.5f) << "joint " << id << " in the first cycle";
            }
        }
    }
    EXPECT_TRUE(engine->IsStepping()) << "steps out once in the stance";
    EXPECT_GE(cycles, 20) << "not before the legs have eased over";
    EXPECT_LT(fastest, 5.0f) << "rad/s, where snapping over runs at the joints' 6.14";
}

// Asked to walk again right after it has stopped, the walk lifts the foot that did not swing last: the one
// that has just landed carries the robot.
TEST_F(OmniWalkingEngineTest, AWalkStartedRightAfterAStopSwingsTheOtherFoot)
{
    for (int cycle = 0; cycle < 60; ++cycle)
    {
        Cycle(Walk(0.12f, 0.0f));
    }
    bool lastSupport = engine->IsLeftSupport();
    for (int cycle = 0; cycle < 100 && engine->IsStepping(); ++cycle)
    {
        lastSupport = engine->IsLeftSupport();
        Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
    }
    ASSERT_FALSE(engine->IsStepping());
    for (int cycle = 0; cycle < 20 && !engine->IsStepping(); ++cycle)
    {
        // Led by the foot that has just landed, were it not for the restart.
        Cycle(Walk(0.05f, lastSupport ? 0.02f : -0.02f));
    }
    ASSERT_TRUE(engine->IsStepping());
    EXPECT_NE(engine->IsLeftSupport(), lastSupport);
}

// The swing foot moves with the ground as it lifts and lands and at one even pace between: a smooth curve
// between the two asked the swing leg for twice the walking speed, far beyond what its joints can follow.
TEST_F(OmniWalkingEngineTest, TheSwingFootKeepsAnEvenPaceBetweenLiftingAndLanding)
{
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        Cycle(Walk(0.14f, 0.0f));
    }
    float const stride = engine->GetStep().forward; // m per step
    int const stepCycles = static_cast<int>(std::lround(engine->GetParameters().stepTime / kCycle));
    ASSERT_FLOAT_EQ(stride, 0.14f);
    // Follow the swing foot through one whole step.
    bool const support = engine->IsLeftSupport();
    while (engine->IsLeftSupport() == support)
    {
        Cycle(Walk(0.14f, 0.0f));
    }
    bool const swingIsLeft = !engine->IsLeftSupport();
    float previous = engine->GetFoot(swingIsLeft).forward;
    float const start = previous;
    float fastest = 0.0f; // m per cycle
    int cycles = 0;
    for (Cycle(Walk(0.14f, 0.0f)); engine->IsLeftSupport() != swingIsLeft; Cycle(Walk(0.14f, 0.0f)))
    {
        float const now = engine->GetFoot(swingIsLeft).forward;
        fastest = std::fmax(fastest, now - previous);
        previous = now;
        ++cycles;
    }
    EXPECT_EQ(cycles, stepCycles - 1);
    EXPECT_GT(previous - start, 0.8f * stride) << "the swing foot goes from behind to ahead";
    float const walkPace = stride / static_cast<float>(stepCycles);
    // With the swing turning over 0.15 of the step at each end, the even pace is 1.35 times the walk's.
    EXPECT_LT(fastest, 1.45f * walkPace);
    EXPECT_GT(fastest, 1.2f * walkPace);
}

// The swing foot lifts off over its share of the step's start and sets down over its share of the end: set
// down over more of the step than it lifts, it comes down as it swings ahead.
class OmniWalkSetDown : public OmniWalkingEngineTest
{
  protected:
    void SetUp() override
    {
        std::string const walk = "/Kestro/RobotType/Type3/OmniWalk/";
        StartWith(MotionConfig()
                      .set(walk + "StepTime", "0.2")
                      .set(walk + "SwingHeight", "0.04")
                      .set(walk + "LiftRamp", "0.2")
                      .set(walk + "SetDownRamp", "0.6"),
                  3);
    }
};

TEST_F(OmniWalkSetDown, TheSwingFootSetsDownOverItsOwnShareOfTheStep)
{
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        Cycle(Walk(0.08f, 0.0f));
    }
    bool const support = engine->IsLeftSupport();
    while (engine->IsLeftSupport() == support)
    {
        Cycle(Walk(0.08f, 0.0f));
    }
    // The step's ten cycles, phases 0.1 to 1.
    bool const swingIsLeft = !engine->IsLeftSupport();
    std::vector<float> lift;
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        lift.push_back(engine->GetFoot(swingIsLeft).lift);
        Cycle(Walk(0.08f, 0.0f));
    }
    ASSERT_EQ(engine->IsLeftSupport(), swingIsLeft) << "a step of 10 cycles";
    EXPECT_NEAR(lift[0], 0.02f, 0.001f) << "half lifted at a tenth of the step";
    for (int k = 1; k <= 3; ++k)
    {
        EXPECT_FLOAT_EQ(lift[k], 0.04f) << "phase " << (k + 1) / 10.0f;
    }
    for (int k = 4; k < 10; ++k)
    {
        EXPECT_LT(lift[k], lift[k - 1]) << "setting down at phase " << (k + 1) / 10.0f;
    }
    EXPECT_FLOAT_EQ(lift[9], 0.0f) << "landed";
}

// The plan asks no leg joint for more than its motor's top speed on the robot type, so that the joints follow
// it: the foot path asked the swing knee and hip for twice that as the foot lifted and set down, and the
// foot, still lifted when it should have landed, landed short of the step.
class OmniWalkWithinJointSpeeds : public OmniWalkingEngineTest, public ::testing::WithParamInterface<int>
{
  protected:
    void SetUp() override { StartWith(MotionConfig(), GetParam()); }
};

TEST_P(OmniWalkWithinJointSpeeds, EveryStepPlansTheLegsWithinTheirTopSpeeds)
{
    struct Case
    {
        char const* name;
        WalkRequest request;
    };
    Case const cases[] = {{"forward", Walk(0.14f, 0.0f)},       {"backward", Walk(-0.06f, 0.0f)},
                          {"left", Walk(0.0f, -0.06f)},         {"turn right", Walk(0.0f, 0.0f, -18.0)},
                          {"diagonal", Walk(0.1f, 0.04f, 8.0)}, {"stop", Walk(0.0f, 0.0f)}};
    for (int cycle = 0; cycle < 40; ++cycle)
    {
        Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
    }
    float before[JointId::Last + 1];
    for (Case const& c : cases)
    {
        bool lastSupport = engine->IsLeftSupport();
        int landings = 0;
        for (int cycle = 0; cycle < 120; ++cycle)
        {
            for (int id = JointId::FirstLeg; id <= JointId::Last; ++id)
            {
                before[id] = engine->GetPlannedAngle(id);
            }
            Cycle(c.request);
            if (!engine->IsStepping())
            {
                continue;
            }
            for (int id = JointId::FirstLeg; id <= JointId::Last; ++id)
            {
                float const top = JointServo::MaxSpeed(GetParam(), id) * kCycle;
                ASSERT_LE(std::fabs(engine->GetPlannedAngle(id) - before[id]), top + 1e-5f)
                    << c.name << ": joint " << id << " in cycle " << cycle;
            }
            if (engine->IsLeftSupport() != lastSupport)
            {
                lastSupport = engine->IsLeftSupport();
                ++landings;
            }
        }
        if (c.request.translation.x() == 0.0f && c.request.translation.y() == 0.0f &&
            c.request.rotation == 0.0)
        {
            EXPECT_FALSE(engine->IsStepping()) << "stopped";
        }
        else
        {
            EXPECT_GT(landings, 10) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(StandardAndOtherAnkles, OmniWalkWithinJointSpeeds, ::testing::Values(0, 2));

// The engine may be built on memory that held anything: its first walk still steps out with the foot that
// leads the move, as every walk from standing does.
TEST_F(OmniWalkingEngineTest, AFreshEngineStepsOutWithTheFootThatLeadsTheMove)
{
    for (unsigned char const fill : {0x00, 0x80, 0xff})
    {
        engine.reset();
        alignas(OmniWalkingEngine) unsigned char storage[sizeof(OmniWalkingEngine)];
        std::memset(storage, fill, sizeof storage);
        OmniWalkingEngine* fresh = new (storage)
            OmniWalkingEngine(WalkingEngineInterfaces(first, flag, lastAction, info, angles, velocities));
        for (int cycle = 0; cycle < 60 && !fresh->IsStepping(); ++cycle)
        {
            NextCycle();
            lastAction = cycle < 30 ? ActionRequest::stand : ActionRequest::walk;
            // To the left: the request's y is to the right.
            fresh->executeParameterized(cycle < 30 ? Walk(0.01f, 0.0f) : Walk(0.0f, -0.04f), 0.0);
            for (int id = JointId::FirstArm; id <= JointId::Last; ++id)
            {
                angles[id] += velocities[id] * kCycle;
            }
        }
        EXPECT_TRUE(fresh->IsStepping()) << int(fill);
        EXPECT_FALSE(fresh->IsLeftSupport())
            << "the left foot swings first; memory filled with " << int(fill);
        fresh->~OmniWalkingEngine();
    }
}
// The swing foot lands where the torso's lean and its rate carry the robot: a robot pitching forward faster
// than its plan steps longer and catches itself, one rolling to a side steps out that way.
class OmniWalkPlacement : public OmniWalkingEngineTest
{
  protected:
    void SetUp() override
    {
        std::string const walk = "/Kestro/RobotType/Type1/OmniWalk/";
        StartWith(MotionConfig()
                      .set(walk + "PlacementGain", "1")
                      .set(walk + "PlacementSideGain", "1")
                      .set(walk + "PlacementLimit", "0.03"),
                  1);
    }

    // The torso as the gyro and the accelerometer show it: deg forward and to the right, deg/s each way.
    void Lean(float pitch, float pitchRate, float roll, float rollRate) const
    {
        float const g = 9.81f;
        self().gyroAngularVel = salt::Vector3f(-pitchRate, rollRate, 0.0f);
        self().acceleration =
            salt::Vector3f(-g * std::sin(salt::gDegToRad(roll)), -g * std::sin(salt::gDegToRad(pitch)),
                           g * std::cos(salt::gDegToRad(pitch)) * std::cos(salt::gDegToRad(roll)));
    }

    struct Landing
    {
        bool leftSwung = false;
        OmniWalkingEngine::FootOffset foot; // the swing foot where it sets down
    };

    // The next whole step's landing.
    Landing NextLanding(WalkRequest const& request)
    {
        bool const support = engine->IsLeftSupport();
        for (int cycle = 0; cycle < 40 && engine->IsLeftSupport() == support; ++cycle)
        {
            Cycle(request);
        }
        Landing landing;
        landing.leftSwung = !engine->IsLeftSupport();
        bool const swingSupport = engine->IsLeftSupport();
        for (int cycle = 0; cycle < 40 && engine->IsLeftSupport() == swingSupport; ++cycle)
        {
            landing.foot = engine->GetFoot(landing.leftSwung);
            Cycle(request);
        }
        return landing;
    }
};

TEST_F(OmniWalkPlacement, TheSwingFootLandsWhereTheLeanCarriesTheRobot)
{
    struct Case
    {
        char const* name;
        float pitch, pitchRate, roll, rollRate; // deg, deg/s; the plan leans 5 deg forward
        float least, most;                      // m, the landing's forward offset
        float outward;                          // m, at least this far out for the foot on the roll's side
    };
    float const half = 0.05f; // half of the 0.1 m step: the landing without a lean
    Case const cases[] = {
        {"upright as planned", 5.0f, 0.0f, 0.0f, 0.0f, half - 0.002f, half + 0.002f, 0.0f},
        {"pitching forward", 5.0f, 20.0f, 0.0f, 0.0f, half + 0.015f, half + 0.0301f, 0.0f},
        {"leaning back", 0.0f, 0.0f, 0.0f, 0.0f, half - 0.03f, half - 0.015f, 0.0f},
        {"falling forward, at the limit", 5.0f, 300.0f, 0.0f, 0.0f, half + 0.0299f, half + 0.0301f, 0.0f},
        {"rolling right", 5.0f, 0.0f, 3.0f, 20.0f, half - 0.002f, half + 0.002f, 0.0299f},
    };
    for (Case const& c : cases)
    {
        NewEngine();
        Lean(c.pitch, c.pitchRate, c.roll, c.rollRate);
        for (int cycle = 0; cycle < 40; ++cycle)
        {
            Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
        }
        for (int cycle = 0; cycle < 100; ++cycle)
        {
            Cycle(Walk(0.1f, 0.0f));
        }
        ASSERT_FLOAT_EQ(engine->GetStep().forward, 0.1f) << c.name;
        for (int step = 0; step < 2; ++step)
        {
            Landing const landing = NextLanding(Walk(0.1f, 0.0f));
            char const* const foot = landing.leftSwung ? "left" : "right";
            EXPECT_GE(landing.foot.forward, c.least) << c.name << ", " << foot << " foot";
            EXPECT_LE(landing.foot.forward, c.most) << c.name << ", " << foot << " foot";
            if (landing.leftSwung)
            {
                // The foot away from the roll moves in no farther than its standing place.
                EXPECT_GE(landing.foot.left, 0.0f) << c.name;
                EXPECT_LT(landing.foot.left, 0.001f) << c.name;
            }
            else
            {
                EXPECT_LE(landing.foot.left, -c.outward) << c.name;
            }
        }
        // Still leaning, a stand request brings the feet back to their standing places.
        for (int cycle = 0; cycle < 100 && engine->IsStepping(); ++cycle)
        {
            Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
        }
        EXPECT_FALSE(engine->IsStepping()) << c.name;
    }
}

// While the torso tilts well off its planned lean, each new step keeps the pace of the last: a go-to that
// flipped its request at speed swung the torso on over the feet until the robot fell.
class OmniWalkSteady : public OmniWalkPlacement
{
  protected:
    void SetUp() override
    {
        kestro::test::TestConfig config = MotionConfig();
        config.set("/Kestro/RobotType/Type1/OmniWalk/SteadyTilt", "6");
        Start(config);
    }
};

TEST_F(OmniWalkSteady, AStepKeepsItsPaceWhileTheTorsoTiltsOffItsLean)
{
    struct Case
    {
        char const* name;
        int robotType;     // type 1 keeps its pace beyond 6 degrees, type 0 has no steady tilt
        float pitch, roll; // deg forward and to the right; the planned lean is 5 degrees forward
        bool held;
    };
    Case const cases[] = {{"pitched back", 1, -5.0f, 0.0f, true},
                          {"pitched forward", 1, 14.0f, 0.0f, true},
                          {"rolled to a side", 1, 5.0f, -9.0f, true},
                          {"steady enough", 1, 9.0f, 4.0f, false},
                          {"no steady tilt", 0, -5.0f, 0.0f, false}};
    for (Case const& c : cases)
    {
        self().sceneRobotType = c.robotType;
        NewEngine();
        Lean(5.0f, 0.0f, 0.0f, 0.0f);
        for (int cycle = 0; cycle < 150; ++cycle)
        {
            Cycle(Walk(0.06f, -0.015f, 3.0));
        }
        OmniWalkingEngine::Step const walking = engine->GetStep();
        ASSERT_FLOAT_EQ(walking.forward, 0.06f) << c.name;
        Lean(c.pitch, 0.0f, c.roll, 0.0f);
        for (int cycle = 0; cycle < 150; ++cycle)
        {
            Cycle(Walk(0.06f, -0.015f, 3.0));
        }
        // Braking, stepping the other way and turning back, with the torso tilted so.
        for (int cycle = 0; cycle < 60; ++cycle)
        {
            Cycle(Walk(-0.03f, 0.015f, -3.0));
        }
        OmniWalkingEngine::Step const asked = engine->GetStep();
        if (c.held)
        {
            EXPECT_FLOAT_EQ(asked.forward, walking.forward) << c.name;
            EXPECT_FLOAT_EQ(asked.left, walking.left) << c.name;
            EXPECT_FLOAT_EQ(asked.turn, walking.turn) << c.name;
            EXPECT_TRUE(engine->IsStepping()) << c.name;
        }
        else
        {
            EXPECT_FLOAT_EQ(asked.forward, -0.03f) << c.name;
            EXPECT_FLOAT_EQ(asked.turn, -3.0f) << c.name;
        }
        // Level again, the step goes the new way within its ramps.
        Lean(5.0f, 0.0f, 0.0f, 0.0f);
        for (int cycle = 0; cycle < 200; ++cycle)
        {
            Cycle(Walk(-0.03f, 0.015f, -3.0));
        }
        EXPECT_FLOAT_EQ(engine->GetStep().forward, -0.03f) << c.name;
    }
}

// The hips pitch the torso back against a forward pitch and its rate: the legs stand as they would under a
// torso leant that much less.
class OmniWalkHipPitch : public OmniWalkPlacement
{
  protected:
    // Type 0 has the feedback on the pitch rate, type 1 on the tilt; types 2 to 4 have none and the leans
    // below; all on the standard legs.
    static constexpr float kLeans[] = {5.0f, 5.0f, 0.0f, 8.0f, 1.0f}; // deg
    void SetUp() override
    {
        kestro::test::TestConfig config = MotionConfig();
        for (int type = 0; type < 5; ++type)
        {
            std::string const walk = "/Kestro/RobotType/Type" + std::to_string(type) + "/OmniWalk/";
            config.set(walk + "AnklePitchGyroGain", "0")
                .set(walk + "TiltGain", "0")
                .set(walk + "TorsoLean", std::to_string(kLeans[type]));
        }
        config.set("/Kestro/RobotType/Type0/OmniWalk/HipPitchGyroGain", "0.05")
            .set("/Kestro/RobotType/Type1/OmniWalk/HipPitchGain", "0.5");
        Start(config);
        nao().SetRobotType(0);
    }

    // rad by link id: the legs' plan after standing for a while with the torso shown so (deg, deg/s).
    std::vector<float> StandingLegs(int robotType, float pitch, float pitchRate)
    {
        self().sceneRobotType = robotType;
        NewEngine();
        Lean(pitch, pitchRate, 0.0f, 0.0f);
        for (int cycle = 0; cycle < 300; ++cycle)
        {
            Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
        }
        std::vector<float> legs;
        for (int id = JointId::FirstLeg; id <= JointId::Last; ++id)
        {
            legs.push_back(engine->GetPlannedAngle(id));
        }
        return legs;
    }
};

TEST_F(OmniWalkHipPitch, TheHipsPitchTheTorsoBackAgainstAForwardPitch)
{
    struct Case
    {
        char const* name;
        int robotType;
        float pitch, pitchRate; // deg forward, deg/s forward, as the gyro and accelerometer show them
        int alike;              // the robot type without the feedback whose legs stand alike
    };
    // Against the 5 degrees planned: 0.05 deg per deg/s, 0.5 deg per deg of tilt beyond it.
    Case const cases[] = {{"pitching forward", 0, 5.0f, 100.0f, 2},
                          {"pitching back", 0, 5.0f, -60.0f, 3},
                          {"tilted forward", 1, 13.0f, 0.0f, 4}};
    for (Case const& c : cases)
    {
        std::vector<float> const withFeedback = StandingLegs(c.robotType, c.pitch, c.pitchRate);
        std::vector<float> const leant = StandingLegs(c.alike, kLeans[c.alike], 0.0f);
        ASSERT_EQ(withFeedback.size(), leant.size());
        for (std::size_t k = 0; k < leant.size(); ++k)
        {
            EXPECT_NEAR(withFeedback[k], leant[k], 0.002f)
                << c.name << ": joint " << JointId::FirstLeg + static_cast<int>(k);
        }
    }
}

// After a fall and a get-up the walk takes the torso as it is now, not as it fell: the hips still pitching
// the torso back against the old tilt threw the risen robot down again.
TEST_F(OmniWalkHipPitch, AWalkAfterAnotherMotionFeelsTheTorsoAfresh)
{
    std::vector<float> const upright = StandingLegs(1, 5.0f, 0.0f);
    NewEngine();
    Lean(80.0f, 0.0f, 0.0f, 0.0f); // falling forward while it walks
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
    }
    Lean(5.0f, 0.0f, 0.0f, 0.0f); // risen by the get-up
    Cycle(Walk(0.01f, 0.0f), ActionRequest::getup);
    for (int cycle = 0; cycle < 30; ++cycle)
    {
        Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
    }
    for (int id = JointId::FirstLeg; id <= JointId::Last; ++id)
    {
        EXPECT_NEAR(engine->GetPlannedAngle(id), upright[static_cast<std::size_t>(id - JointId::FirstLeg)],
                    0.002f)
            << "joint " << id;
    }
}

// The torso goes ahead of the ankles by the forward step: walking a step of 0.1 m with 0.2 m per m ahead and
// 0.01 m standing, the legs stand as they do 0.03 m ahead whatever the step.
TEST_F(OmniWalkBadValue, TheTorsoGoesAheadByTheForwardStep)
{
    std::string const byStep = "/Kestro/RobotType/Type0/OmniWalk/";
    std::string const fixed = "/Kestro/RobotType/Type4/OmniWalk/";
    StartWith(MotionConfig()
                  .set(byStep + "TorsoAhead", "0.01")
                  .set(byStep + "AheadPerStep", "0.2")
                  .set(fixed + "TorsoAhead", "0.03"),
              0);
    nao().SetRobotType(0);
    auto const walkPlan = [this](int robotType)
    {
        self().sceneRobotType = robotType;
        NewEngine();
        for (int cycle = 0; cycle < 40; ++cycle)
        {
            Cycle(Walk(0.01f, 0.0f), ActionRequest::stand);
        }
        for (int cycle = 0; cycle < 150; ++cycle)
        {
            Cycle(Walk(0.1f, 0.0f));
        }
        EXPECT_FLOAT_EQ(engine->GetStep().forward, 0.1f);
        std::vector<float> legs;
        for (int id = JointId::FirstLeg; id <= JointId::Last; ++id)
        {
            legs.push_back(engine->GetPlannedAngle(id));
        }
        return legs;
    };
    std::vector<float> const ahead = walkPlan(0);
    std::vector<float> const alike = walkPlan(4);
    for (std::size_t k = 0; k < alike.size(); ++k)
    {
        EXPECT_NEAR(ahead[k], alike[k], 0.002f) << "joint " << JointId::FirstLeg + static_cast<int>(k);
    }
}

} // namespace
