#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_array.hpp>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "Action/NaoWalkingEngine.h"
#include "Action/WalkingEngineInterfaces.h"
#include "MotionFixture.h"
#include "RobotModel/Nao.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{

constexpr float kCycle = 0.02f; // s

// Drives the engine as the action control would and closes the loop: the velocities of each cycle are
// integrated over the cycle into the angles the engine reads in the next one.
class WalkingEngineTest : public MotionFixture
{
  protected:
    // A walking gain of one cycle: each cycle's velocities reach that cycle's leg solution.
    void SetUp() override { StartEngine(ConfigWith("OtherPlayer", "0.02", "0.16")); }

    void StartEngine(kestro::test::TestConfig const& config, int unum = 5)
    {
        Start(config);
        self().setUnum(unum);
        engine = std::make_unique<NaoWalkingEngine>(
            WalkingEngineInterfaces(first, flag, lastAction, info, angles, velocities));
    }

    // One cycle of the engine with the given previous action; returns the velocities.
    void Cycle(WalkRequest const& request, ActionRequest::ActionID previous = ActionRequest::walk)
    {
        NextCycle();
        lastAction = previous;
        for (int id = 0; id <= 23; ++id)
        {
            velocities[id] = 0.0f;
        }
        engine->executeParameterized(request, 0.0);
        for (int id = 2; id <= 23; ++id)
        {
            angles[id] += velocities[id] * kCycle;
        }
    }

    // Walks from rest until the prepare pose is reached and the first step has begun.
    void WalkUntilFirstStep(WalkRequest const& request)
    {
        Cycle(request, ActionRequest::stand);
        for (int cycle = 0; cycle < 200 && engine->GetPhase() == NaoWalkingEngine::PreparePhase; ++cycle)
        {
            Cycle(request);
        }
        ASSERT_EQ(engine->GetPhase(), NaoWalkingEngine::FirstStepPhase);
    }

    // Walks on until the engine is at the given cycle of a normal step.
    void WalkToNormalStepCycle(WalkRequest const& request, int phaseCycles)
    {
        const auto reached = [&]
        {
            return engine->GetPhase() == NaoWalkingEngine::NormalStepPhase &&
                   engine->GetPhaseCycles() == phaseCycles;
        };
        for (int cycle = 0; cycle < 200 && !reached(); ++cycle)
        {
            Cycle(request);
        }
        ASSERT_TRUE(reached()) << "no normal step reached cycle " << phaseCycles;
    }

    // Which leg the first foot pose of this cycle belongs to.
    bool FirstPoseIsLeft() const
    {
        switch (engine->GetPhase())
        {
        case NaoWalkingEngine::PreparePhase:
            return true;
        case NaoWalkingEngine::FirstStepPhase:
            return false;
        default:
            return engine->IsLeftFootHold();
        }
    }

    // Ankle pose that forward kinematics gives for the integrated angles, with the torso at the hip pose.
    salt::Matrix ReachedAnkle(bool left)
    {
        boost::shared_array<Robot::Link> links = nao().GetLink();
        for (int id = 12; id <= 23; ++id)
        {
            links[id].q = angles[id];
        }
        salt::Matrix const& hip = engine->GetHipPose();
        links[1].R = hip;
        links[1].p = hip.Pos();
        nao().ForwardKinematics(1);
        Robot::Link const& ankle = links[left ? 22 : 23];
        salt::Matrix pose = ankle.R;
        pose.SetPos(ankle.p);
        return pose;
    }

    // The ankle target of a foot pose: the foot's centre of mass moved to the ankle joint.
    salt::Matrix TargetAnkle(salt::Matrix const& foot) const
    {
        salt::Matrix pose = foot;
        pose.SetPos(foot.Transform(-nao().GetLink()[22].c));
        return pose;
    }

    static float Distance(salt::Matrix const& a, salt::Matrix const& b)
    {
        return (a.Pos() - b.Pos()).Length();
    }

    static float YawDeg(salt::Matrix const& m) { return salt::gRadToDeg(std::atan2(m(1, 0), m(0, 0))); }

    static WalkRequest Walk(float forward, float sideways, double rotation = 0.0)
    {
        WalkRequest request;
        request.translation = salt::Vector2f(forward, sideways);
        request.rotation = rotation;
        return request;
    }

    // The values of one robot type; without a scene command the agent plays the standard type 0.
    static kestro::test::TestConfig ConfigWith(std::string const& player, std::string const& gain,
                                               std::string const& period, int type = 0)
    {
        kestro::test::TestConfig config = MotionConfig();
        config.set(WalkKey(type, player, "WalkingSlowGain"), gain);
        config.set(WalkKey(type, player, "Tc"), period);
        return config;
    }

    static std::string WalkKey(int type, std::string const& player, std::string const& name)
    {
        return "/Kestro/RobotType/Type" + std::to_string(type) + "/WalkingEngine/" + player + "/" + name;
    }

    unsigned long first = 0;
    bool flag = true;
    ActionRequest::ActionID lastAction = ActionRequest::stand;
    ActionInfo info;
    boost::shared_array<float> angles{new float[24]()};
    boost::shared_array<float> velocities{new float[24]()};
    std::unique_ptr<NaoWalkingEngine> engine;
};

TEST_F(WalkingEngineTest, SmoothedRequestApproachesTheRequestByBoundedSteps)
{
    const WalkRequest target = Walk(0.1f, 0.0f, 12.0);
    std::vector<double> rotations;
    int cyclesToFull = 0;
    WalkUntilFirstStep(target);
    for (int cycle = 1; cycle <= 80; ++cycle)
    {
        if (cycle <= 3)
        {
            rotations.push_back(engine->GetSmoothedRequest().rotation);
        }
        if (cyclesToFull == 0 && engine->GetSmoothedRequest().translation.x() == 0.1f)
        {
            cyclesToFull = cycle;
        }
        EXPECT_LE(engine->GetSmoothedRequest().translation.x(), 0.1f);
        Cycle(target);
    }
    EXPECT_EQ(cyclesToFull, 67);
    EXPECT_EQ(rotations, (std::vector<double>{5.0, 10.0, 12.0}));
    EXPECT_NEAR(engine->GetStepLength(), 0.1f, 1e-7f);
    EXPECT_NEAR(self().walkingRotation, 12.0, 1e-9);
}

// What callers plan with: the engine's limits carry the configured period, and its report follows the ramp.
TEST_F(WalkingEngineTest, ReportsTheWalkedStepUntilTheRampHasTakenTheRequest)
{
    const WalkRequest full = Walk(0.06f, 0.0f);
    WalkUntilFirstStep(full);
    EXPECT_FLOAT_EQ(engine->GetLimits().stepPeriod, 0.16f);
    EXPECT_FALSE(engine->HasTakenRequest());
    int cycles = 0;
    while (!engine->HasTakenRequest() && cycles < 200)
    {
        Cycle(full);
        ++cycles;
    }
    EXPECT_EQ(engine->GetWalkedStep().translation, full.translation);

    // Easing down to nothing takes as many cycles as the limits tell, give or take the one that the float
    // step's rounding adds.
    const WalkRequest none = Walk(0.0f, 0.0f);
    Cycle(none);
    int toStand = 1;
    while (!engine->HasTakenRequest() && toStand < 200)
    {
        EXPECT_LT(engine->GetWalkedStep().translation.x(), 0.06f);
        Cycle(none);
        ++toStand;
    }
    EXPECT_NEAR(toStand, engine->GetLimits().CyclesToStand(0.06f), 1);
    EXPECT_EQ(engine->GetLimits().CyclesToStand(0.06f), 40);
}

TEST_F(WalkingEngineTest, SidewaysStepHasNoForwardLength)
{
    const WalkRequest target = Walk(0.0f, -0.05f);
    WalkUntilFirstStep(target);
    for (int cycle = 0; cycle < 60; ++cycle)
    {
        Cycle(target);
    }
    EXPECT_FLOAT_EQ(engine->GetWalkDs().x(), -0.05f);
    EXPECT_FLOAT_EQ(engine->GetWalkDs().y(), 0.0f);
    EXPECT_EQ(engine->GetStepLength(), 0.0f);
    EXPECT_FLOAT_EQ(self().walkingDs.x(), -0.05f);
}

TEST_F(WalkingEngineTest, AnyPreviousActionButWalkRestartsTheWalk)
{
    const WalkRequest target = Walk(0.1f, 0.0f);
    WalkUntilFirstStep(target);
    Cycle(target);
    EXPECT_NEAR(engine->GetSmoothedRequest().translation.x(), 0.003f, 1e-7f);
    Cycle(target, ActionRequest::kick);
    EXPECT_NEAR(engine->GetSmoothedRequest().translation.x(), 0.0015f, 1e-7f);
    EXPECT_EQ(engine->GetPhase(), NaoWalkingEngine::PreparePhase);
}

TEST_F(WalkingEngineTest, RampTowardTheRequestWaitsForThePreparePose)
{
    // From straight legs the prepare pose takes many cycles; the step stays at its first increment
    // meanwhile, so that the walk starts as gently as from the stand pose.
    const WalkRequest target = Walk(0.1f, -0.05f, 12.0);
    Cycle(target, ActionRequest::stand);
    int prepareCycles = 1;
    while (engine->GetPhase() == NaoWalkingEngine::PreparePhase && prepareCycles < 200)
    {
        EXPECT_NEAR(engine->GetSmoothedRequest().translation.x(), 0.0015f, 1e-7f);
        EXPECT_NEAR(engine->GetSmoothedRequest().translation.y(), -0.001f, 1e-7f);
        EXPECT_EQ(engine->GetSmoothedRequest().rotation, 5.0);
        Cycle(target);
        ++prepareCycles;
    }
    EXPECT_GT(prepareCycles, 5);
    Cycle(target);
    EXPECT_NEAR(engine->GetSmoothedRequest().translation.x(), 0.003f, 1e-7f);
}

TEST_F(WalkingEngineTest, FeetFollowTheTrajectoryInClosedLoop)
{
    const WalkRequest target = Walk(0.06f, 0.0f);
    WalkUntilFirstStep(target);
    float worst = 0.0f;
    float highestLift = 0.0f;
    int steps = 0;
    for (int cycle = 0; cycle < 300; ++cycle)
    {
        Cycle(target);
        const bool left = FirstPoseIsLeft();
        const salt::Matrix support = ReachedAnkle(left);
        const salt::Matrix swing = ReachedAnkle(!left);
        worst = std::max(worst, Distance(support, TargetAnkle(engine->GetSupportFootPose())));
        worst = std::max(worst, Distance(swing, TargetAnkle(engine->GetSwingFootPose())));
        highestLift = std::max(highestLift, swing.Pos().z() - support.Pos().z());
        if (engine->GetPhase() == NaoWalkingEngine::NormalStepPhase && engine->GetPhaseCycles() == 8)
        {
            ++steps;
        }
    }
    EXPECT_EQ(engine->GetPhase(), NaoWalkingEngine::NormalStepPhase);
    EXPECT_GE(steps, 30);
    EXPECT_LT(worst, 0.001f);
    EXPECT_GT(highestLift, 0.02f);
}

TEST_F(WalkingEngineTest, TurnTurnsTheSupportFoot)
{
    const WalkRequest target = Walk(0.04f, 0.0f, 10.0);
    WalkUntilFirstStep(target);
    int checked = 0;
    for (int cycle = 0; cycle < 60; ++cycle)
    {
        Cycle(target);
        if (engine->GetPhase() != NaoWalkingEngine::NormalStepPhase)
        {
            continue;
        }
        const bool left = engine->IsLeftFootHold();
        EXPECT_NEAR(YawDeg(ReachedAnkle(left)), 10.0f, 0.5f) << "support foot, cycle " << cycle;
        EXPECT_NEAR(YawDeg(ReachedAnkle(!left)), 0.0f, 0.5f) << "swing foot, cycle " << cycle;
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

TEST_F(WalkingEngineTest, NormalStepLastsEightCycles)
{
    const WalkRequest target = Walk(0.05f, 0.0f);
    WalkUntilFirstStep(target);
    std::vector<int> cycles;
    std::vector<bool> supports;
    while (engine->GetPhase() != NaoWalkingEngine::NormalStepPhase)
    {
        Cycle(target);
    }
    for (int cycle = 0; cycle < 17; ++cycle)
    {
        cycles.push_back(engine->GetPhaseCycles());
        supports.push_back(engine->IsLeftFootHold());
        Cycle(target);
    }
    EXPECT_EQ(cycles, (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 8, 9, 10, 11, 12, 13, 14, 15, 8}));
    // The first normal step stands on the left foot, the next on the right.
    EXPECT_TRUE(supports[0]);
    EXPECT_FALSE(supports[8]);
    EXPECT_TRUE(supports[16]);
}

TEST_F(WalkingEngineTest, StopInTheActionControlRestartsAtPrepareAfterOneInstant)
{
    const WalkRequest target = Walk(0.05f, 0.0f);
    WalkUntilFirstStep(target);
    ASSERT_NO_FATAL_FAILURE(WalkToNormalStepCycle(target, 11));
    info.stopWalking = true;
    Cycle(target, ActionRequest::walk); // the first stopping cycle follows a walking one
    EXPECT_EQ(engine->GetPhase(), NaoWalkingEngine::NormalStepPhase);
    EXPECT_EQ(engine->GetPhaseCycles(), 12);
    Cycle(target, ActionRequest::stop);
    EXPECT_NE(engine->GetPhase(), NaoWalkingEngine::LastStepPhase);
    EXPECT_NE(engine->GetPhase(), NaoWalkingEngine::NormalStepPhase);
    for (int cycle = 0; cycle < 200 && engine->GetPhase() != NaoWalkingEngine::StoppedPhase; ++cycle)
    {
        Cycle(target, ActionRequest::stop);
    }
    EXPECT_EQ(engine->GetPhase(), NaoWalkingEngine::StoppedPhase);
    // Stopped: no leg moves any more.
    Cycle(target, ActionRequest::stop);
    for (int id = 12; id <= 23; ++id)
    {
        EXPECT_EQ(velocities[id], 0.0f) << id;
    }
}

TEST_F(WalkingEngineTest, UninterruptedStopFinishesTheStepThenPlaysTheLastStep)
{
    const WalkRequest target = Walk(0.05f, 0.0f);
    WalkUntilFirstStep(target);
    ASSERT_NO_FATAL_FAILURE(WalkToNormalStepCycle(target, 11));
    info.stopWalking = true;
    std::vector<int> phases;
    for (int cycle = 0; cycle < 18; ++cycle)
    {
        Cycle(target);
        phases.push_back(engine->GetPhase());
    }
    // 12 to 15 finish the step, the last step counts 0 to 10 (done at 10 = (Td + Te) / 0.02), then stopped.
    std::vector<int> expected(4, NaoWalkingEngine::NormalStepPhase);
    expected.insert(expected.end(), 11, NaoWalkingEngine::LastStepPhase);
    expected.insert(expected.end(), 3, NaoWalkingEngine::StoppedPhase);
    EXPECT_EQ(phases, expected);
}

TEST_F(WalkingEngineTest, ArmsSwingAgainstTheSupportLeg)
{
    const WalkRequest target = Walk(0.05f, 0.0f);
    WalkUntilFirstStep(target);
    ASSERT_NO_FATAL_FAILURE(WalkToNormalStepCycle(target, 15));
    const float shoulder = salt::gRadToDeg(angles[4]);
    Cycle(target);
    ASSERT_EQ(engine->GetPhaseCycles(), 8);
    // e = 0 at the start of a step: left shoulder target -130 on a left support, -50 on a right one.
    const float expectedTarget = engine->IsLeftFootHold() ? -130.0f : -50.0f;
    const float d = salt::gNormalizeDeg(expectedTarget - shoulder);
    const float clamped = std::fabs(d) > 20.0f ? (d > 0 ? 20.0f : -20.0f) : d;
    EXPECT_NEAR(velocities[4], salt::gDegToRad(clamped) * 10.0f, 1e-4f);
}

class WalkingConfigurationTest : public WalkingEngineTest
{
  protected:
    void SetUp() override {}

    std::vector<int> NormalStepCycles()
    {
        const WalkRequest target = Walk(0.05f, 0.0f);
        WalkUntilFirstStep(target);
        while (engine->GetPhase() != NaoWalkingEngine::NormalStepPhase)
        {
            Cycle(target);
        }
        std::vector<int> cycles;
        do
        {
            cycles.push_back(engine->GetPhaseCycles());
            Cycle(target);
        } while (engine->GetPhaseCycles() != cycles.front());
        return cycles;
    }

    // Both keys are named on standard error and the engine walks on with its own period of 0.16 s.
    void ExpectRefused(std::string const& gain, std::string const& period)
    {
        StartEngine(ConfigWith("OtherPlayer", gain, period));
        testing::internal::CaptureStderr();
        Cycle(Walk(0.05f, 0.0f), ActionRequest::stand);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(WalkKey(0, "OtherPlayer", "WalkingSlowGain")), std::string::npos) << err;
        EXPECT_NE(err.find(WalkKey(0, "OtherPlayer", "Tc")), std::string::npos) << err;
        EXPECT_EQ(NormalStepCycles(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
        EXPECT_FLOAT_EQ(engine->GetLimits().stepPeriod, WalkLimits::kDefaultStepPeriod);
    }
};

TEST_F(WalkingConfigurationTest, GoalieReadsItsOwnPeriod)
{
    kestro::test::TestConfig config = ConfigWith("Golie", "0.02", "0.2");
    config.set(WalkKey(0, "OtherPlayer", "Tc"), "0.16");
    StartEngine(config, 1);
    EXPECT_EQ(NormalStepCycles(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    EXPECT_FLOAT_EQ(engine->GetLimits().stepPeriod, 0.2f);
}

TEST_F(WalkingConfigurationTest, FieldPlayerReadsTheOtherPlayerPeriodOnce)
{
    kestro::test::TestConfig config = ConfigWith("OtherPlayer", "0.02", "0.12");
    config.set(WalkKey(0, "Golie", "Tc"), "0.2");
    StartEngine(config, 7);
    EXPECT_EQ(NormalStepCycles(), (std::vector<int>{6, 7, 8, 9, 10, 11}));
    // A later engine of the process walks with the same values.
    engine = std::make_unique<NaoWalkingEngine>(
        WalkingEngineInterfaces(first, flag, lastAction, info, angles, velocities));
    EXPECT_EQ(NormalStepCycles(), (std::vector<int>{6, 7, 8, 9, 10, 11}));
}

// The body is the one the scene command named, so its type's values hold, whatever the uniform number says.
TEST_F(WalkingConfigurationTest, TheSceneCommandsTypeChoosesTheValues)
{
    struct Case
    {
        int sceneType;
        int unum;
        std::vector<int> cycles;
    } const cases[] = {
        {2, 7, {6, 7, 8, 9, 10, 11}},
        {2, 1, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {0, 7, {8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.sceneType);
        EXPECT_EXIT(
            {
                kestro::test::TestConfig config = ConfigWith("OtherPlayer", "0.02", "0.12", 2);
                config.set(WalkKey(2, "Golie", "Tc"), "0.2");
                config.set(WalkKey(4, "OtherPlayer", "Tc"), "0.2");
                StartEngine(config, c.unum);
                self().sceneRobotType = c.sceneType;
                std::exit(NormalStepCycles() == c.cycles ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(WalkingConfigurationTest, NonPositiveValuesAreRefusedNamingTheKey)
{
    ExpectRefused("-1", "0");
    for (int id = 2; id <= 23; ++id)
    {
        EXPECT_TRUE(std::isfinite(angles[id])) << id;
    }
}

TEST_F(WalkingConfigurationTest, InfiniteValuesEndTheProcessNamingTheKey)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "inf" and an overflowing number are no numbers the reader takes; phase lengths would be undefined.
    for (char const* value : {"1e999", "inf"})
    {
        EXPECT_EXIT(
            {
                StartEngine(ConfigWith("OtherPlayer", value, "0.16"));
                Cycle(Walk(0.05f, 0.0f), ActionRequest::stand);
            },
            ::testing::ExitedWithCode(1), WalkKey(0, "OtherPlayer", "WalkingSlowGain") + " holds")
            << value;
    }
}

} // namespace
