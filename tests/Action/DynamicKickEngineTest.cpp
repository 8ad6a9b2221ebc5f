#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Action/KickEngineInterfaces.h"
#include "Action/NaoActionControl.h"
#include "Action/NaoDynamicKickEngine.h"
#include "EngineFixture.h"
#include "RobotModel/Nao.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/Ball.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

namespace
{

using Engine = NaoDynamicKickEngine;

constexpr float kFootGap = 0.09f; // m, kick frame x, from the support foot

class DynamicKickEngineTest : public OneEngineFixture<Engine, KickEngineInterfaces>
{
  protected:
    // The configuration the engine starts with.
    virtual kestro::test::TestConfig Config() const { return MotionConfig(); }
    // The motion configuration with these keys set.
    static kestro::test::TestConfig
    MotionConfigWith(std::vector<std::pair<std::string, std::string>> const& keys)
    {
        kestro::test::TestConfig config = MotionConfig();
        for (auto const& [key, value] : keys)
        {
            config.set(key, value);
        }
        return config;
    }

    void SetUp() override
    {
        Start(Config());
        Place();
    }

    // A new engine, asked to kick a ball ahead of the robot.
    void Place()
    {
        NewEngine();
        request.actionID = ActionRequest::kick;
        // Ball ahead and a little left; agent frame: x forward, y left.
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(salt::Vector3f(0.18f, 0.04f, 0.0f));
        self().GetHeadLocalPosition() = salt::Vector3f(0.01f, -0.02f, 0.4f);
        self().GetRightFootLocalPosition() = salt::Vector3f(0.02f, -0.06f, -0.4f);
    }

    struct Kick
    {
        std::vector<std::pair<int, int>> runs; // (phase, calls)
        std::vector<bool> busy;
        std::vector<std::vector<float>> velocities;
    };
    Kick RunKick()
    {
        Kick kick;
        bool busy = true;
        while (busy && kick.busy.size() < 300)
        {
            busy = Call();
            kick.busy.push_back(busy);
            kick.velocities.push_back(Velocities());
            if (kick.runs.empty() || kick.runs.back().first != engine->GetPhase())
            {
                kick.runs.emplace_back(engine->GetPhase(), 0);
            }
            ++kick.runs.back().second;
        }
        return kick;
    }

    // Calls until the engine is in phase, that call included.
    void CallUntil(int phase)
    {
        for (int call = 0; call < 300 && !(Call() && engine->GetPhase() == phase); ++call)
        {
        }
        ASSERT_EQ(engine->GetPhase(), phase);
    }

    // Expects the leg velocities of the last call to be (solution - angle) / T.
    void ExpectLegTowardSolution(bool left, float T, char const* what) const
    {
        boost::shared_array<float> solution = nao().GetIKJointAngle();
        for (int joint = left ? 12 : 13; joint <= 23; joint += 2)
        {
            EXPECT_NEAR(velocities[joint], (solution[joint] - angles[joint]) / T, 1e-3f)
                << what << " " << joint;
        }
    }
};

TEST_F(DynamicKickEngineTest, KickModeChoosesTheVariantAndItsPhases)
{
    struct Case
    {
        int kickMode;
        int variant;
        int crouchCalls;
    };
    const Case cases[] = {
        {1, Engine::KickLeft, 15},     {0, Engine::KickRight, 15},     {2, Engine::Passing, 20},
        {3, Engine::PassingQuick, 10}, {-1, Engine::PassingQuick, 10}, {7, Engine::PassingQuick, 10},
    };
    EXPECT_EQ(engine->GetKickMode(), Engine::NoKick);
    for (const Case& c : cases)
    {
        request.kickRequest.kickMode = c.kickMode;
        const Kick kick = RunKick();
        EXPECT_EQ(engine->GetKickMode(), c.variant) << c.kickMode;
        // The pose phase is never played: the pass passes through it within one call.
        const std::vector<std::pair<int, int>> runs = {
            {Engine::Crouch, c.crouchCalls}, {Engine::Plan, 21}, {Engine::Swing, 51}, {Engine::EndPose, 1}};
        EXPECT_EQ(kick.runs, runs) << c.kickMode;
        std::vector<bool> busy(static_cast<std::size_t>(c.crouchCalls + 21 + 51), true);
        busy.push_back(false);
        EXPECT_EQ(kick.busy, busy) << c.kickMode;
    }
    EXPECT_EQ(Count(actionLog(), " KickLeft Phase0\n"), 15);
    EXPECT_EQ(Count(actionLog(), " Passing Phase2\n"), 21);
    EXPECT_EQ(Count(actionLog(), " PassingQuick Phase4\n"), 3);
    EXPECT_EQ(Count(actionLog(), "KickRight: "), 88);
}

// The body the scene command named chooses the values: its plan and swing times, its torso height and its
// window.
class DynamicKickTypeTest : public DynamicKickEngineTest
{
  protected:
    kestro::test::TestConfig Config() const override
    {
        kestro::test::TestConfig config = MotionConfig();
        config.set("/Kestro/RobotType/Type3/Kick/PlanTime", "0");
        config.set("/Kestro/RobotType/Type3/Kick/SwingTime", "0.5");
        config.set("/Kestro/RobotType/Type3/Kick/ShiftTime", "0.2");
        config.set("/Kestro/RobotType/Type3/Kick/TorsoHeight", "0.42");
        config.set("/Kestro/RobotType/Type3/Kick/Reach", "0.2");
        config.set("/Kestro/RobotType/Type3/Kick/PassFar", "0.195");
        config.set("/Kestro/RobotType/Type3/Kick/PassRight", "0.08");
        config.set("/Kestro/RobotType/Type3/Kick/FollowHeight", "0.04");
        return config;
    }
};

TEST_F(DynamicKickTypeTest, TheOwnRobotTypesValuesHold)
{
    struct Case
    {
        int type;
        int planCalls;
        int swingCalls;
        float torsoHeight; // m
        float reach;       // m
        float passFar;     // m
        float passRight;   // m
        // s into the swing: the foot starts to draw back, is drawn back, and ends its stroke.
        std::vector<float> strokeKnots;
        float followHeight; // m, the foot at the stroke's end
    };
    const Case cases[] = {{3, 1, 26, 0.42f, 0.2f, 0.195f, 0.08f, {0.2f, 0.35f, 0.5f}, 0.04f},
                          {0, 21, 51, 0.366f, 0.16f, 0.185f, 0.045f, {0.6f, 0.8f, 1.0f}, 0.07f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type));
        self().sceneRobotType = c.type;
        NewEngine();
        EXPECT_FLOAT_EQ(engine->GetLimits().reach, c.reach);
        EXPECT_FLOAT_EQ(engine->GetLimits().passFar, c.passFar);
        EXPECT_FLOAT_EQ(engine->GetLimits().passRight, c.passRight);
        request.kickRequest.kickMode = KickRequest::LeftFootKick;
        const Kick kick = RunKick();
        const std::vector<std::pair<int, int>> runs = {{Engine::Crouch, 15},
                                                       {Engine::Plan, c.planCalls},
                                                       {Engine::Swing, c.swingCalls},
                                                       {Engine::EndPose, 1}};
        EXPECT_EQ(kick.runs, runs);
        EXPECT_FLOAT_EQ(engine->GetSpline(Engine::TorsoZ).GetYGivenX(0.1f, 0), c.torsoHeight);
        // The shift ends where the foot starts to draw back; the stroke fills the rest of the swing.
        Spline const& footY = engine->GetSpline(Engine::FootY);
        EXPECT_NEAR(footY.GetYGivenX(c.strokeKnots[0], 0), 0.0079f, 1e-5f);
        EXPECT_NEAR(footY.GetYGivenX(c.strokeKnots[1], 0), -0.04f, 1e-5f);
        EXPECT_NEAR(footY.GetYGivenX(c.strokeKnots[2], 0), 0.2f, 1e-5f);
        // Drawn back at the lift height; the stroke ends at the type's own.
        Spline const& footZ = engine->GetSpline(Engine::FootZ);
        EXPECT_NEAR(footZ.GetYGivenX(c.strokeKnots[1], 0), 0.07f, 1e-5f);
        EXPECT_NEAR(footZ.GetYGivenX(c.strokeKnots[2], 0), c.followHeight, 1e-5f);
    }
}

TEST_F(DynamicKickEngineTest, SplineKnotsFollowTheBallAndTheKickAngle)
{
    request.kickRequest.kickAngle = 15.0f;
    const float s = 0.5f;
    // The ball, and the ball from the head and from the right foot, in the kick frame (x right, y forward).
    const float Bx = -0.04f;
    const float BHy = 0.17f;
    const float BRy = 0.16f;
    // A path that follows the ball keeps the kicking foot at least kFootGap from the support foot.
    auto leftOfGap = [](float x) { return std::min(x, -kFootGap); };
    auto rightOfGap = [](float x) { return std::max(x, kFootGap); };
    struct Case
    {
        int kickMode;
        int spline;
        std::vector<float> values;
    };
    const std::vector<float> kickFootZ = {0.0082f, 0.02f, 0.04f, 0.07f, 0.029f, 0.07f};
    const Case cases[] = {
        {1, Engine::TorsoX, {-0.006f, -0.006f, -0.001f, -0.0012f, -0.0011f, -0.0055f}},
        {1, Engine::TorsoY, {BHy - 0.16f, BHy - 0.16f, -0.0222f, -0.0216f, -0.0275f, 0.0f}},
        {1, Engine::TorsoZ, {0.366f, 0.366f, 0.366f, 0.366f, 0.366f, 0.366f}},
        // Upright at the end of the swing: a torso leaning back there stays back once the foot is down.
        {1, Engine::TorsoRotX, {0.0f, 0.0f, 0.0f, 1.2f, -1.8f, 0.0f}},
        {1, Engine::TorsoRotY, {0.0f, 0.0f, 0.0f, 3.1f, 4.0f, 3.0f}},
        {1, Engine::TorsoRotZ, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {1,
         Engine::FootX,
         {-0.11f, leftOfGap(Bx - 0.035f * s), leftOfGap(Bx - 0.03025f * s), leftOfGap(Bx - 0.025f * s),
          leftOfGap(Bx - 0.015f * s), leftOfGap(Bx + 0.015f * s)}},
        {1, Engine::FootY, {0.0072f, 0.0072f, 0.0079f, -0.04f, 0.0f, 0.2f}},
        {1, Engine::FootZ, kickFootZ},
        {1, Engine::FootRotX, {0.0f, 0.0f, -7.0f, -12.0f, 7.0f, 12.0f}},
        {1, Engine::FootRotY, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {1, Engine::FootRotZ, {0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 15.0f}},
        {0, Engine::TorsoX, {-0.007f, -0.007f, -0.003f, -0.0032f, -0.0031f, -0.0065f}},
        {0, Engine::TorsoY, {BHy - 0.16f, BHy - 0.16f, -0.0222f, -0.0216f, -0.0275f, 0.0f}},
        {0, Engine::TorsoRotY, {0.0f, 0.0f, 0.0f, -3.1f, -4.0f, -3.0f}},
        {0,
         Engine::FootX,
         {0.11f, rightOfGap(Bx + 0.035f * s), rightOfGap(Bx + 0.03025f * s), rightOfGap(Bx + 0.025f * s),
          rightOfGap(Bx + 0.015f * s), rightOfGap(Bx - 0.015f * s)}},
        {0, Engine::FootY, {0.0072f, 0.0072f, 0.0079f, -0.04f, 0.0f, 0.2f}},
        {0, Engine::FootZ, kickFootZ},
        {0, Engine::FootRotZ, {0.0f, 0.0f, 0.0f, 0.0f, -5.0f, -15.0f}},
        {2, Engine::TorsoX, {-0.007f, -0.007f, -0.003f, -0.0032f, -0.0031f, -0.0065f}},
        {2, Engine::TorsoY, {-0.025f, -0.025f, -0.0222f, -0.0216f, -0.0275f, 0.0f}},
        {2, Engine::TorsoRotX, {0.0f, 0.0f, 0.0f, 1.2f, -1.8f, 0.0f}},
        {2, Engine::TorsoRotY, {0.0f, 0.0f, 0.0f, 3.1f, 4.0f, 3.0f}},
        {2, Engine::FootX, {-0.11f, -0.11f, -0.1075f, -0.1f, -0.08f, -0.05f}},
        // The ball 5 mm nearer than the pass's own place draws its foot path back by as much.
        {2, Engine::FootY, {0.0072f, 0.0022f, 0.0029f, -0.045f, -0.005f, 0.195f}},
        {2, Engine::FootRotZ, {0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 15.0f}},
        {3, Engine::TorsoY, {-0.025f, -0.025f, -0.0222f, -0.0216f, -0.0275f, 0.0f}},
        {3,
         Engine::FootX,
         {-0.11f, leftOfGap(Bx - 0.035f * s), leftOfGap(Bx - 0.03025f * s), leftOfGap(Bx - 0.02f * s),
          leftOfGap(Bx - 0.015f * s), leftOfGap(Bx + 0.015f * s)}},
        {3, Engine::FootY, {BRy - 0.14f, BRy - 0.14f, BRy - 0.15f, BRy - 0.18f, BRy - 0.135f, BRy + 0.06f}},
        {3, Engine::FootRotX, {0.0f, 0.0f, -7.0f, -12.0f, 7.0f, 12.0f}},
        {3, Engine::FootRotZ, {0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 15.0f}},
    };
    const std::vector<float> knots = {0.0f, 0.3f, 0.6f, 0.8f, 0.88f, 1.0f};
    ASSERT_EQ(std::vector<float>(Engine::Knots, Engine::Knots + Engine::KnotCount), knots);
    for (int kickMode : {1, 0, 2, 3})
    {
        request.kickRequest.kickMode = kickMode;
        RunKick();
        for (const Case& c : cases)
        {
            if (c.kickMode != kickMode)
            {
                continue;
            }
            Spline const& spline = engine->GetSpline(c.spline);
            for (int k = 0; k < Engine::KnotCount; ++k)
            {
                EXPECT_NEAR(spline.GetYGivenX(knots[k], 0), c.values[k], 1e-5f)
                    << "mode " << kickMode << " spline " << c.spline << " knot " << k;
            }
            // Zero slopes at both ends: the swing starts and ends at rest.
            EXPECT_NEAR(spline.GetYGivenX(0.0f, 1), 0.0f, 1e-4f) << c.spline;
            EXPECT_NEAR(spline.GetYGivenX(1.0f, 1), 0.0f, 1e-4f) << c.spline;
        }
    }
    // Only the kicks with the left foot log the ball seen from the right foot.
    EXPECT_EQ(Count(actionLog(), "BallLocalPostoRightFoot: (-0.1, 0.16, 0)\n"), 3);
}

TEST_F(DynamicKickEngineTest, KickingFootKeepsClearOfTheSupportFoot)
{
    // The kick frame's x is the agent frame's -y. A ball before the torso would bring the kicking foot within
    // 0.04 m of the support foot, where the legs meet; a ball far out on the kicking side is still followed.
    struct Case
    {
        int kickMode;
        float ballY;              // m, agent frame (left)
        std::vector<float> footX; // m, kick frame, at the knots after the first
    };
    const Case cases[] = {
        {0, 0.0f, {kFootGap, kFootGap, kFootGap, kFootGap, kFootGap}},
        {0, -0.2f, {0.235f, 0.23025f, 0.225f, 0.215f, 0.185f}},
        {1, 0.0f, {-kFootGap, -kFootGap, -kFootGap, -kFootGap, -kFootGap}},
        {1, 0.2f, {-0.235f, -0.23025f, -0.225f, -0.215f, -0.185f}},
        {3, 0.0f, {-kFootGap, -kFootGap, -kFootGap, -kFootGap, -kFootGap}},
    };
    request.kickRequest.kickAngle = 0.0f;
    for (const Case& c : cases)
    {
        request.kickRequest.kickMode = c.kickMode;
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(
            salt::Vector3f(0.15f, c.ballY, 0.0f));
        RunKick();
        for (int k = 1; k < Engine::KnotCount; ++k)
        {
            EXPECT_NEAR(engine->GetSpline(Engine::FootX).GetYGivenX(Engine::Knots[k], 0), c.footX[k - 1],
                        1e-5f)
                << "mode " << c.kickMode << " ball y " << c.ballY << " knot " << k;
        }
    }
}

TEST_F(DynamicKickEngineTest, TorsoLeansNoFartherOverTheSupportFootThanItCanReach)
{
    // The head 0.01 m ahead of the torso; the torso leads by the ball's distance from the head beyond 0.16 m.
    struct Case
    {
        int kickMode;
        float ballX; // m, agent frame (forward)
        float lead;  // m, kick frame y, at the first two knots
    };
    const Case cases[] = {
        {0, 0.18f, 0.01f}, {0, 0.4f, 0.02f}, {0, 0.05f, -0.025f}, {0, -2.0f, -0.025f},
        {1, 0.18f, 0.01f}, {1, 0.4f, 0.02f}, {1, 0.05f, -0.025f}, {2, 0.4f, -0.025f},
    };
    for (const Case& c : cases)
    {
        request.kickRequest.kickMode = c.kickMode;
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(
            salt::Vector3f(c.ballX, 0.0f, 0.0f));
        RunKick();
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_NEAR(engine->GetSpline(Engine::TorsoY).GetYGivenX(Engine::Knots[k], 0), c.lead, 1e-5f)
                << "mode " << c.kickMode << " ball x " << c.ballX << " knot " << k;
        }
    }
}

TEST_F(DynamicKickEngineTest, ModeIsReadAtTheStartAndTheAngleWhenPlanning)
{
    request.kickRequest.kickMode = 1;
    request.kickRequest.kickAngle = 0.0f;
    for (int call = 0; call < 5; ++call)
    {
        EXPECT_TRUE(Call());
    }
    request.kickRequest.kickMode = 0;
    request.kickRequest.kickAngle = -30.0f; // s = 2
    const Kick kick = RunKick();
    EXPECT_EQ(engine->GetKickMode(), Engine::KickLeft);
    EXPECT_EQ(kick.runs.front(), std::make_pair(0, 10));
    EXPECT_NEAR(engine->GetSpline(Engine::FootRotZ).GetYGivenX(1.0f, 0), -30.0f, 1e-4f);
    EXPECT_NEAR(engine->GetSpline(Engine::FootX).GetYGivenX(0.3f, 0), -0.04f - 0.07f, 1e-5f);
    // The next kick takes the mode then current.
    RunKick();
    EXPECT_EQ(engine->GetKickMode(), Engine::KickRight);
}

TEST_F(DynamicKickEngineTest, CrouchDrivesBothLegsAndLeavesTheArms)
{
    struct Case
    {
        int kickMode;
        float T; // s
        bool printsKick1;
    };
    const Case cases[] = {{1, 0.15f, true}, {0, 0.15f, false}, {2, 0.2f, true}, {3, 0.1f, true}};
    SetAngleDeg(16, 10.0f);
    SetAngleDeg(4, 30.0f);
    for (const Case& c : cases)
    {
        NewEngine();
        request.kickRequest.kickMode = c.kickMode;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(Call());
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("Kick1\n") != std::string::npos, c.printsKick1);
        ExpectLegTowardSolution(true, c.T, "crouch");
        ExpectLegTowardSolution(false, c.T, "crouch");
        EXPECT_NE(velocities[16], 0.0f);
        for (int joint = 2; joint <= 11; ++joint)
        {
            EXPECT_EQ(velocities[joint], 0.0f) << joint;
        }
    }
}

TEST_F(DynamicKickEngineTest, PlanAndSwingHoldTheArmsAndTrackTheSplines)
{
    request.kickRequest.kickMode = 0;
    CallUntil(Engine::Plan);
    // Arms toward their pose at limit 1 while waiting; the right kick also shifts its legs.
    EXPECT_NEAR(velocities[4], salt::gDegToRad(-1.0f) * 10.0f, 1e-5f);
    EXPECT_NEAR(velocities[7], salt::gDegToRad(-1.0f) * 10.0f, 1e-5f);
    EXPECT_NEAR(velocities[14], salt::gDegToRad(-2.0f) * 10.0f, 1e-5f); // llj2 -19/2
    EXPECT_NEAR(velocities[23], salt::gDegToRad(2.0f) * 10.0f, 1e-5f);  // rlj6 10/2

    CallUntil(Engine::Swing);
    EXPECT_NEAR(velocities[4], salt::gDegToRad(-30.0f) * 10.0f, 1e-5f);
    // Swing calls 0..39 move both legs within 0.1 s; from 0.8 s on the kicking (right) leg within 0.04 s
    // and the support leg within 0.02 s.
    for (int call = 1; call <= 50; ++call)
    {
        ASSERT_TRUE(Call());
        const bool late = call >= 40;
        ExpectLegTowardSolution(false, late ? 0.04f : 0.1f, "kicking");
        ExpectLegTowardSolution(true, late ? 0.02f : 0.1f, "support");
    }
    // The call that ends a kick writes nothing.
    EXPECT_FALSE(Call());
    for (float v : Velocities())
    {
        EXPECT_EQ(v, 0.0f);
    }
}

TEST_F(DynamicKickEngineTest, PassPathFollowsABallAwayFromItsPlace)
{
    // The right foot at (0.02, -0.06) in the agent frame; the pass path is laid out for the ball 0.1 m left
    // of it and 0.165 m ahead. A ball beside that place moves the path sideways, by at most 0.08 m; a farther
    // one moves the stroke and the torso forward, a nearer one draws the foot's whole path back, by at most
    // 0.05 m.
    struct Case
    {
        salt::Vector3f ball; // m, agent frame
        float shiftX;        // m, kick frame (right)
        float shiftY;        // m, forward
        float drawBack;      // m, forward
    };
    const Case cases[] = {
        {salt::Vector3f(0.185f, 0.04f, 0.0f), 0.0f, 0.0f, 0.0f},     // at its place
        {salt::Vector3f(0.2f, 0.01f, 0.0f), 0.03f, 0.015f, 0.0f},    // farther and to the right
        {salt::Vector3f(0.14f, 0.07f, 0.0f), -0.03f, 0.0f, -0.045f}, // nearer and to the left
        {salt::Vector3f(0.09f, 0.04f, 0.0f), 0.0f, 0.0f, -0.05f},    // at the toes: the draw-back's limit
        {salt::Vector3f(0.21f, -0.3f, 0.0f), 0.08f, 0.025f, 0.0f},   // far to the right: the sideways limit
    };
    const std::vector<float> footX = {-0.11f, -0.11f, -0.1075f, -0.1f, -0.08f, -0.05f};
    const std::vector<float> footY = {0.0072f, 0.0072f, 0.0079f, -0.04f, 0.0f, 0.2f};
    const std::vector<float> torsoY = {-0.025f, -0.025f, -0.0222f, -0.0216f, -0.0275f, 0.0f};
    request.kickRequest.kickMode = 2;
    for (const Case& c : cases)
    {
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(c.ball);
        RunKick();
        for (int k = 0; k < Engine::KnotCount; ++k)
        {
            const float t = Engine::Knots[k];
            // The swing starts where the crouch left the foot, and comes no nearer the support foot than the
            // path's own end.
            EXPECT_NEAR(engine->GetSpline(Engine::FootX).GetYGivenX(t, 0),
                        std::min(footX[k] + (k > 0 ? c.shiftX : 0.0f), -0.05f), 1e-5f)
                << c.ball << " knot " << k;
            // The stroke (draw back, swing through) and the torso with it; a nearer ball moves the foot
            // alone, from where the crouch left it.
            const float stroke = k >= 3 ? c.shiftY : 0.0f;
            const float back = k > 0 ? c.drawBack : 0.0f;
            EXPECT_NEAR(engine->GetSpline(Engine::FootY).GetYGivenX(t, 0), footY[k] + stroke + back, 1e-5f)
                << c.ball << " knot " << k;
            EXPECT_NEAR(engine->GetSpline(Engine::TorsoY).GetYGivenX(t, 0), torsoY[k] + stroke, 1e-5f)
                << c.ball << " knot " << k;
        }
    }
}

// A type's share of the way from the pass's laid-out stroke, which swings in toward the support foot, to the
// ball's own line: type 0 none, type 1 half, type 2 all of it.
class DynamicKickBallLineTest : public DynamicKickEngineTest
{
  protected:
    kestro::test::TestConfig Config() const override
    {
        kestro::test::TestConfig config = MotionConfig();
        char const* const shares[] = {"0", "0.5", "1"};
        for (int type = 0; type < 3; ++type)
        {
            config.set("/Kestro/RobotType/Type" + std::to_string(type) + "/Kick/BallLine", shares[type]);
        }
        return config;
    }
};

TEST_F(DynamicKickBallLineTest, PassStrokeRunsOnTheBallsLineByTheTypesShare)
{
    // The right foot at (0.02, -0.06) in the agent frame. From the draw back on, the stroke moves from the
    // laid-out path toward the ball's line (kick frame x right), held to the path's sideways reach (0.08 m
    // from the place it is laid out for, 0.1 m left of the foot) and no nearer the support foot than 0.05 m.
    struct Case
    {
        float ballLeft; // m, agent frame y
        float ballX;    // m, kick frame x, from the support foot
        float shiftX;   // m, the laid-out path's sideways shift
    };
    const Case cases[] = {
        {0.04f, -0.1f, 0.0f},    // at its place
        {0.01f, -0.07f, 0.03f},  // to the right
        {-0.03f, -0.05f, 0.07f}, // beside the support foot: held off it
        {0.3f, -0.18f, -0.08f},  // far to the left: the sideways limit
    };
    const std::vector<float> footX = {-0.11f, -0.11f, -0.1075f, -0.1f, -0.08f, -0.05f};
    const float shares[] = {0.0f, 0.5f, 1.0f};
    request.kickRequest.kickMode = KickRequest::PassKick;
    for (int type = 0; type < 3; ++type)
    {
        self().sceneRobotType = type;
        for (const Case& c : cases)
        {
            SCOPED_TRACE("type " + std::to_string(type) + " ball left " + std::to_string(c.ballLeft));
            Place();
            request.kickRequest.kickMode = KickRequest::PassKick;
            StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(
                salt::Vector3f(0.185f, c.ballLeft, 0.0f));
            RunKick();
            for (int k = 0; k < Engine::KnotCount; ++k)
            {
                const float laidOut = std::min(footX[k] + (k > 0 ? c.shiftX : 0.0f), -0.05f);
                const float x = k >= 3 ? laidOut + shares[type] * (c.ballX - laidOut) : laidOut;
                EXPECT_NEAR(engine->GetSpline(Engine::FootX).GetYGivenX(Engine::Knots[k], 0), x, 1e-5f)
                    << "knot " << k;
            }
        }
    }
}

// Where a type lays out the pass's stroke: type 0 for a ball 0.165 m ahead of the right foot, type 1 for one
// 0.145 m ahead, type 2 as type 0 with its torso 0.02 m on from the draw back.
class DynamicKickPassPlaceTest : public DynamicKickEngineTest
{
  protected:
    kestro::test::TestConfig Config() const override
    {
        return MotionConfigWith({{"/Kestro/RobotType/Type1/Kick/PassBall", "0.145"},
                                 {"/Kestro/RobotType/Type2/Kick/PassLead", "0.02"}});
    }
};

TEST_F(DynamicKickPassPlaceTest, TypesPlaceAndLeadMoveTheStrokeAndTheTorso)
{
    // The right foot at (0.02, -0.06) in the agent frame, the ball 0.1 m to its left. A ball beyond the
    // type's place moves the stroke and the torso on by as much, a nearer one draws the foot back alone; the
    // lead moves the torso alone.
    struct Case
    {
        int type;
        float ahead;  // m, the ball ahead of the right foot
        float shiftY; // m, the stroke and the torso, from the draw back on
        float back;   // m, the foot from the first knot on
        float lead;   // m, the torso alone, from the draw back on
    };
    const Case cases[] = {
        {0, 0.165f, 0.0f, 0.0f, 0.0f},   {0, 0.145f, 0.0f, -0.02f, 0.0f}, {1, 0.165f, 0.02f, 0.0f, 0.0f},
        {1, 0.145f, 0.0f, 0.0f, 0.0f},   {1, 0.135f, 0.0f, -0.01f, 0.0f}, {2, 0.165f, 0.0f, 0.0f, 0.02f},
        {2, 0.175f, 0.01f, 0.0f, 0.02f},
    };
    const std::vector<float> footY = {0.0072f, 0.0072f, 0.0079f, -0.04f, 0.0f, 0.2f};
    const std::vector<float> torsoY = {-0.025f, -0.025f, -0.0222f, -0.0216f, -0.0275f, 0.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type) + " ball ahead " + std::to_string(c.ahead));
        self().sceneRobotType = c.type;
        Place();
        request.kickRequest.kickMode = KickRequest::PassKick;
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(
            salt::Vector3f(0.02f + c.ahead, 0.04f, 0.0f));
        RunKick();
        for (int k = 0; k < Engine::KnotCount; ++k)
        {
            const float stroke = k >= 3 ? c.shiftY : 0.0f;
            EXPECT_NEAR(engine->GetSpline(Engine::FootY).GetYGivenX(Engine::Knots[k], 0),
                        footY[k] + stroke + (k > 0 ? c.back : 0.0f), 1e-5f)
                << "knot " << k;
            EXPECT_NEAR(engine->GetSpline(Engine::TorsoY).GetYGivenX(Engine::Knots[k], 0),
                        torsoY[k] + stroke + (k >= 3 ? c.lead : 0.0f), 1e-5f)
                << "knot " << k;
        }
    }
}

TEST_F(DynamicKickEngineTest, PassAtABallBeyondItsReachEndsWithoutASwing)
{
    // The right foot at (0.02, -0.06) in the agent frame: the pass swings at a ball at most 0.2 m ahead of
    // it. The left kick has no such limit.
    struct Case
    {
        int kickMode;
        float ballAhead; // m, agent frame x
        bool swings;
    };
    const Case cases[] = {{2, 0.215f, true}, {2, 0.225f, false}, {2, 0.8f, false}, {1, 0.8f, true}};
    for (const Case& c : cases)
    {
        NewEngine();
        request.kickRequest.kickMode = c.kickMode;
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(
            salt::Vector3f(c.ballAhead, 0.04f, 0.0f));
        const int endsBefore = Count(actionLog(), "Kick ends: the ball is out of reach\n");
        const Kick kick = RunKick();
        const int ends = Count(actionLog(), "Kick ends: the ball is out of reach\n") - endsBefore;
        if (c.swings)
        {
            ASSERT_GE(kick.runs.size(), 3u) << c.ballAhead;
            EXPECT_EQ(kick.runs[2].first, Engine::Swing) << c.ballAhead;
            EXPECT_EQ(ends, 0) << c.ballAhead;
        }
        else
        {
            // The plan's last call reports done, and the legs stay in the crouch.
            EXPECT_EQ(kick.runs, (std::vector<std::pair<int, int>>{{Engine::Crouch, 20}, {Engine::Plan, 21}}))
                << c.ballAhead;
            ASSERT_FALSE(kick.busy.back());
            EXPECT_EQ(ends, 1) << c.ballAhead;
        }
    }
}

TEST_F(DynamicKickEngineTest, KickWithdrawsToTheCrouchOnceTheBallIsTouched)
{
    struct Case
    {
        int kickMode;
        int phase; // of the kick when the touch is reported
    };
    const Case cases[] = {{2, Engine::Swing}, {2, Engine::Plan}, {1, Engine::Crouch}};
    for (const Case& c : cases)
    {
        NewEngine();
        request.kickRequest.withdraw = false;
        request.kickRequest.kickMode = c.kickMode;
        CallUntil(c.phase);
        request.kickRequest.withdraw = true;
        int calls = 0;
        bool busy = true;
        while (busy && calls < 100)
        {
            busy = Call();
            ++calls;
            if (busy)
            {
                EXPECT_EQ(engine->GetPhase(), Engine::Withdraw);
                ExpectLegTowardSolution(true, 0.05f, "withdraw");
                ExpectLegTowardSolution(false, 0.05f, "withdraw");
            }
        }
        // Ten calls back to the crouch, then done; the next kick starts afresh once the touch is over.
        EXPECT_EQ(calls, 11) << c.kickMode << " " << c.phase;
        request.kickRequest.withdraw = false;
        EXPECT_TRUE(Call());
        EXPECT_EQ(engine->GetPhase(), Engine::Crouch);
    }
}

TEST_F(DynamicKickEngineTest, PassEndsWithItsEndPose)
{
    request.kickRequest.kickMode = 2;
    const Kick kick = RunKick();
    ASSERT_FALSE(kick.busy.back());
    ExpectLegTowardSolution(true, 0.05f, "end pose");
    ExpectLegTowardSolution(false, 0.05f, "end pose");
    for (int joint = 4; joint <= 11; ++joint)
    {
        EXPECT_EQ(velocities[joint], 0.0f) << joint;
    }
}

// A type with a recovery brings its feet down after the stroke before the kick ends: into the crouch (type
// 0), or with the kicking foot planted as far ahead as its share of the stroke's reach (types 1 and 2).
class DynamicKickRecoverTest : public DynamicKickEngineTest
{
  protected:
    kestro::test::TestConfig Config() const override
    {
        kestro::test::TestConfig config = MotionConfig();
        char const* const reaches[] = {"0", "1", "0.5"};
        for (int type = 0; type < 3; ++type)
        {
            const std::string kick = "/Kestro/RobotType/Type" + std::to_string(type) + "/Kick/";
            config.set(kick + "RecoverTime", "0.2");
            config.set(kick + "RecoverReach", reaches[type]);
        }
        return config;
    }
};

TEST_F(DynamicKickRecoverTest, FeetArePlantedBeforeTheKickEnds)
{
    struct Case
    {
        int mode;
        int type;
        float reach; // the type's share
    };
    const Case cases[] = {{KickRequest::LeftFootKick, 0, 0.0f},
                          {KickRequest::RightFootKick, 0, 0.0f},
                          {KickRequest::PassKick, 0, 0.0f},
                          {KickRequest::LeftFootKick, 1, 1.0f},
                          {KickRequest::RightFootKick, 2, 0.5f}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " type " + std::to_string(c.type));
        self().sceneRobotType = c.type;
        Place();
        request.kickRequest.kickMode = c.mode;
        CallUntil(Engine::Swing);
        for (int call = 0; call < 300 && engine->GetPhase() == Engine::Swing; ++call)
        {
            ASSERT_TRUE(Call());
        }
        // The recovery takes the place of the pass's end pose: 0.2 s, then the call that ends it, the legs as
        // stiff as at the end of the stroke (kicking 0.04 s, support 0.02 s).
        ASSERT_EQ(engine->GetPhase(), Engine::Recover);
        const std::vector<float> first(nao().GetIKJointAngle().get() + 12,
                                       nao().GetIKJointAngle().get() + 24);
        const bool left = c.mode != KickRequest::RightFootKick;
        int calls = 1;
        while (Call() && calls < 100)
        {
            ++calls;
            ExpectLegTowardSolution(left, 0.04f, "kicking");
            ExpectLegTowardSolution(!left, 0.02f, "support");
        }
        EXPECT_EQ(calls + 1, 11);
        EXPECT_EQ(engine->GetPhase(), Engine::Recover);
        ExpectLegTowardSolution(left, 0.04f, "last");
        const std::vector<float> last(nao().GetIKJointAngle().get() + 12, nao().GetIKJointAngle().get() + 24);
        // Solved afresh, torso-centred: both feet at the crouch height below the torso, under the hips, the
        // kicking one ahead by the share of the stroke's end and the torso halfway.
        const float hip = nao().HalfHipWidth();
        const float ahead = c.reach * engine->GetSpline(Engine::FootY).GetYGivenX(1.0f, 0);
        salt::Matrix kicking, support;
        kicking.SetPos(salt::Vector3f(left ? -hip : hip, 0.5f * ahead, -0.36f));
        support.SetPos(salt::Vector3f(left ? hip : -hip, -0.5f * ahead, -0.36f));
        nao().IK_ownLegs(salt::Matrix(), left ? kicking : support, left ? support : kicking);
        float moved = 0.0f; // rad, the largest joint change over the recovery
        for (int joint = 12; joint <= 23; ++joint)
        {
            EXPECT_NEAR(last[joint - 12], nao().GetIKJointAngle()[joint], 1e-3f) << joint;
            moved = std::max(moved, std::fabs(last[joint - 12] - first[joint - 12]));
        }
        // It starts where the swing ended, the kicking foot up and ahead.
        EXPECT_GT(moved, 0.1f);
    }
}

// A type that holds the stroke's end keeps the legs on it, as stiff as in the stroke, before its recovery or
// the kick's end: type 0 holds 0.1 s and ends, type 1 holds 0.1 s and then recovers in 0.2 s.
class DynamicKickHoldTest : public DynamicKickEngineTest
{
  protected:
    kestro::test::TestConfig Config() const override
    {
        kestro::test::TestConfig config = MotionConfig();
        config.set("/Kestro/RobotType/Type0/Kick/HoldTime", "0.1");
        config.set("/Kestro/RobotType/Type1/Kick/HoldTime", "0.1");
        config.set("/Kestro/RobotType/Type1/Kick/RecoverTime", "0.2");
        config.set("/Kestro/RobotType/Type1/Kick/RecoverReach", "1");
        return config;
    }
};

TEST_F(DynamicKickHoldTest, StrokesEndIsHeldBeforeTheRecoveryOrTheEnd)
{
    struct Case
    {
        int type;
        int calls; // in the phase after the swing, the last included
    };
    const Case cases[] = {{0, 6}, {1, 16}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.type));
        self().sceneRobotType = c.type;
        Place();
        request.kickRequest.kickMode = KickRequest::PassKick;
        CallUntil(Engine::Swing);
        for (int call = 0; call < 300 && engine->GetPhase() == Engine::Swing; ++call)
        {
            ASSERT_TRUE(Call());
        }
        // In place of the pass's end pose.
        ASSERT_EQ(engine->GetPhase(), Engine::Recover);
        const std::vector<float> held(nao().GetIKJointAngle().get() + 12, nao().GetIKJointAngle().get() + 24);
        std::vector<std::vector<float>> solutions = {held};
        bool busy = true;
        while (busy && solutions.size() < 100)
        {
            busy = Call();
            ExpectLegTowardSolution(true, 0.04f, "kicking");
            ExpectLegTowardSolution(false, 0.02f, "support");
            solutions.emplace_back(nao().GetIKJointAngle().get() + 12, nao().GetIKJointAngle().get() + 24);
        }
        EXPECT_EQ(static_cast<int>(solutions.size()), c.calls);
        // The first five calls aim at the stroke's end, where the swing's last call aimed.
        for (int call = 0; call < 5; ++call)
        {
            for (int joint = 0; joint < 12; ++joint)
            {
                EXPECT_NEAR(solutions[call][joint], held[joint], 1e-4f)
                    << "call " << call << " joint " << joint;
            }
        }
        // Then the recovery moves the legs on, and without one the kick ends.
        float moved = 0.0f; // rad
        for (int joint = 0; joint < 12; ++joint)
        {
            moved = std::max(moved, std::fabs(solutions.back()[joint] - held[joint]));
        }
        if (c.type == 1)
        {
            EXPECT_GT(moved, 0.1f);
        }
        else
        {
            EXPECT_LT(moved, 1e-4f);
        }
    }
}

TEST_F(DynamicKickEngineTest, KickThatCannotBePlannedEndsInTheCrouch)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float kickAngle;
        salt::Vector3f ball;
    };
    const Case cases[] = {
        {nan, salt::Vector3f(0.18f, 0.04f, 0.0f)},
        {0.0f, salt::Vector3f(nan, nan, 0.0f)},
    };
    for (const Case& c : cases)
    {
        // A good kick first, so that stale splines exist.
        request.kickRequest.kickMode = 1;
        request.kickRequest.kickAngle = 0.0f;
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(salt::Vector3f(0.18f, 0.04f, 0.0f));
        RunKick();
        request.kickRequest.kickAngle = c.kickAngle;
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(c.ball);
        const Kick kick = RunKick();
        // The plan's last call reports done; no swing follows.
        EXPECT_EQ(kick.runs, (std::vector<std::pair<int, int>>{{Engine::Crouch, 15}, {Engine::Plan, 21}}));
        ASSERT_FALSE(kick.busy.back());
        for (int joint = 12; joint <= 23; ++joint)
        {
            EXPECT_EQ(kick.velocities.back()[joint], 0.0f) << joint;
        }
        // The next call starts a new kick.
        request.kickRequest.kickAngle = 0.0f;
        StaticModule<WorldModel>::getInstance().getBall().SetBallLocalPos(salt::Vector3f(0.18f, 0.04f, 0.0f));
        EXPECT_TRUE(Call());
        EXPECT_EQ(engine->GetPhase(), Engine::Crouch);
    }
}

TEST_F(DynamicKickEngineTest, SwingWithoutAPlanOfItsOwnEnds)
{
    request.kickRequest.kickMode = 1;
    RunKick();
    // The world pauses the motion for a while during the wait, so the plan's cycle is skipped.
    CallUntil(Engine::Plan);
    self().CurrentCycle += 30;
    EXPECT_FALSE(Call());
    EXPECT_EQ(engine->GetPhase(), Engine::Swing);
    for (float v : Velocities())
    {
        EXPECT_EQ(v, 0.0f);
    }
    EXPECT_TRUE(Call());
    EXPECT_EQ(engine->GetPhase(), Engine::Crouch);
}

class DynamicKickInActionControlTest : public ActionControlBench
{
};

TEST_F(DynamicKickInActionControlTest, KickHoldsTheKickStateUntilItsLastCall)
{
    StartControl("2", "2");
    request.kickRequest.kickMode = 1;
    EXPECT_EQ(KickCyclesBeforeWalking(), 88 + 1) << "the cycle after the last kick call walks";
    EXPECT_EQ(State(), NaoActionControl::Walking);
    EXPECT_EQ(Count(actionLog(), "Action Type :"), 2);
}

} // namespace
