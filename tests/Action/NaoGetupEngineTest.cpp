#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Action/NaoGetupEngine.h"
#include "EngineFixture.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{

class NaoGetupEngineTest : public GetupEngineFixture<NaoGetupEngine>
{
  protected:
    // Runs of equal phases as (phase, calls), until the engine reports done.
    std::vector<std::pair<int, int>> PhaseRuns(bool moveJoints)
    {
        std::vector<std::pair<int, int>> runs;
        bool busy = true;
        for (int call = 0; busy && call < 2000; ++call)
        {
            if (moveJoints)
            {
                Integrate();
            }
            busy = Call();
            if (runs.empty() || runs.back().first != Phase())
            {
                runs.emplace_back(Phase(), 0);
            }
            ++runs.back().second;
        }
        return runs;
    }

    void Lying(float accelerationY, float pitch)
    {
        self().acceleration = salt::Vector3f(0.0f, accelerationY, 0.0f);
        self().torsoPitch = pitch;
        self().UpdateBodyState();
    }

    // Lying on the belly, each pose's joint is set in turn until the last pose has begun.
    void RiseToTheLastBellyPose()
    {
        Lying(0.0f, 70.0f);
        EXPECT_TRUE(Call());
        // Joint angle that ends each pose, and the phase commanded in that call.
        struct Step
        {
            int from;
            int joint;
            float degrees;
            int to;
        };
        const Step steps[] = {
            {NaoGetupEngine::GetUp1, 18, -70.0f, NaoGetupEngine::GetUp2},
            {NaoGetupEngine::GetUp2, 18, -25.0f, NaoGetupEngine::GetUp4},
            {NaoGetupEngine::GetUp4, 20, 35.0f, NaoGetupEngine::GetUp6},
            {NaoGetupEngine::GetUp6, 20, 0.05f, NaoGetupEngine::GetUp7},
        };
        for (const Step& step : steps)
        {
            EXPECT_TRUE(Call());
            EXPECT_EQ(engine->GetGetUpPhase(), step.from) << "held until its joint is there";
            SetAngleDeg(step.joint, step.degrees);
            EXPECT_TRUE(Call());
            EXPECT_EQ(engine->GetGetUpPhase(), step.to);
        }
    }
};

TEST_F(NaoGetupEngineTest, AccelerometerAndPitchChooseTheSequence)
{
    struct Case
    {
        float accelerationY; // m/s^2
        float pitch;         // degrees
        int lyingState;
    };
    const Case cases[] = {
        {7.5f, 0.0f, NaoGetupEngine::OnBack},
        {-7.5f, 0.0f, NaoGetupEngine::OnBelly},
        {7.0f, 0.0f, NaoGetupEngine::OnSide},
        {-7.0f, 0.0f, NaoGetupEngine::OnSide},
        {0.0f, -61.0f, NaoGetupEngine::OnBack},
        {0.0f, 61.0f, NaoGetupEngine::OnBelly},
        {0.0f, 60.0f, NaoGetupEngine::OnSide},
        // The accelerometer outweighs a pitch that says otherwise: the pose may be stale.
        {7.5f, 61.0f, NaoGetupEngine::OnBack},
        {-7.5f, -61.0f, NaoGetupEngine::OnBelly},
    };
    for (const Case& c : cases)
    {
        NewEngine();
        Lying(c.accelerationY, c.pitch);
        EXPECT_EQ(Call(), c.lyingState != NaoGetupEngine::OnSide) << c.accelerationY << " " << c.pitch;
        EXPECT_EQ(engine->GetLyingState(), c.lyingState) << c.accelerationY << " " << c.pitch;
    }
}

TEST_F(NaoGetupEngineTest, SidePoseIsNeverBusyAndLeavesNoFinishBehind)
{
    Lying(0.0f, 0.0f);
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_FALSE(Call());
        // The side pose through the plain clamp rule: arms out, upper arms toward -120.
        EXPECT_NEAR(velocities[4], salt::gDegToRad(-40.0f) * 10.0f, 1e-4f);
        EXPECT_NEAR(velocities[6], salt::gDegToRad(35.0f) * 10.0f, 1e-4f);
    }
    EXPECT_EQ(Count(actionLog(), "On my Side ,Waitting!!!"), 3);
    EXPECT_EQ(Count(actionLog(), "minus: "), 0);

    // A belly get-up right after: its first pose is already held, but the side's finish must not end it.
    Lying(0.0f, 70.0f);
    SetAngleDeg(18, -70.0f);
    EXPECT_TRUE(Call());
    EXPECT_EQ(engine->GetGetUpPhase(), NaoGetupEngine::GetUp2);
}

TEST_F(NaoGetupEngineTest, BellyPhasesSkipTheThirdAndFifthPoses)
{
    RiseToTheLastBellyPose();
    EXPECT_EQ(Count(actionLog(), "mPhase1  GETUP1 \n"), 1);
    EXPECT_EQ(Count(actionLog(), "mPhase2 GETUP2\n"), 1);
    EXPECT_EQ(Count(actionLog(), "mPhase4 GETUP4\n"), 1);
    EXPECT_EQ(Count(actionLog(), "mPhase6 GETUP6\n"), 1);
    EXPECT_EQ(Count(actionLog(), "Error Phase!"), 5);

    // The last pose ends no earlier than 16 cycles after it began, though llj4 is at -70 all along.
    SetAngleDeg(18, -70.0f);
    int calls = 0;
    bool busy = true;
    while (busy && calls < 100)
    {
        busy = Call();
        ++calls;
    }
    EXPECT_EQ(calls, 16);
    EXPECT_EQ(Count(actionLog(), "mPhase7 GETUP7\n"), 1);
    // The next call examines the robot again.
    EXPECT_TRUE(Call());
    EXPECT_EQ(Count(actionLog(), "On my Belly, Getting From Belly!"), 2);
}

TEST_F(NaoGetupEngineTest, LastBellyPoseShortOfItsKneeAngleEndsAfterSixtyCycles)
{
    RiseToTheLastBellyPose();
    // The eased knee stops two degrees short: the pose ends well before the 169-cycle limit.
    SetAngleDeg(18, -72.0f);
    int calls = 0;
    while (Call() && calls < 200)
    {
        ++calls;
    }
    EXPECT_EQ(calls, 60);
    EXPECT_EQ(Count(actionLog(), "mPhase7 GETUP7\n"), 1);
}

TEST_F(NaoGetupEngineTest, BackPosesEndByTheirCycleCounts)
{
    Lying(8.0f, 0.0f);
    const std::vector<std::pair<int, int>> runs = PhaseRuns(false);
    // Poses last 16, 11, 21, 21 and 26 cycles; the call after the last one ends the get-up.
    const std::vector<std::pair<int, int>> expected = {{0, 16}, {1, 11}, {2, 21}, {3, 21}, {4, 27}};
    EXPECT_EQ(runs, expected);
    for (char const* label : {"mPhase1\n", "mPhase2\n", "mPhase3\n", "mPhase4\n", "mPhase5\n"})
    {
        EXPECT_EQ(Count(actionLog(), label), 1) << label;
    }
}

TEST_F(NaoGetupEngineTest, BackPoseWhoseJointIsThereEndsAtOnce)
{
    Lying(8.0f, 0.0f);
    EXPECT_TRUE(Call());
    SetAngleDeg(8, 90.05f);
    SetAngleDeg(16, 89.5f);
    EXPECT_TRUE(Call());
    EXPECT_EQ(engine->GetGetUpFromBackPhase(), NaoGetupEngine::GetUpFB3);
    // The third pose: llj3 toward 160 at 40.
    EXPECT_NEAR(velocities[16], salt::gDegToRad(40.0f) * 10.0f, 1e-4f);
    EXPECT_NE(actionLog().find("mPhase1\n"), std::string::npos);
    EXPECT_NE(actionLog().find("mPhase2\n"), std::string::npos);
    // Then the pose just entered needs its full count again: its clock restarted.
    const std::vector<std::pair<int, int>> runs = PhaseRuns(false);
    EXPECT_EQ(runs.front(), std::make_pair(2, 20));
}

TEST_F(NaoGetupEngineTest, SitUpHoldsItsLeastCyclesThoughItsKneeIsThere)
{
    Lying(8.0f, 0.0f);
    EXPECT_TRUE(Call());
    SetAngleDeg(8, 90.05f);   // laj3: the first pose is done
    SetAngleDeg(16, 89.5f);   // llj3: the second
    SetAngleDeg(18, -116.0f); // llj4: the third
    SetAngleDeg(19, -100.0f); // rlj4: the sit-up's own joint, already there
    EXPECT_TRUE(Call());
    EXPECT_EQ(engine->GetGetUpFromBackPhase(), NaoGetupEngine::GetUpFB4);
    // The sit-up still lasts 14 cycles (the call that entered it and 13 more), then the rise follows.
    const std::vector<std::pair<int, int>> runs = PhaseRuns(false);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(runs[0], std::make_pair(static_cast<int>(NaoGetupEngine::GetUpFB4), 13));
    EXPECT_EQ(runs[1].first, NaoGetupEngine::GetUpFB5);
}

TEST_F(NaoGetupEngineTest, BellyPoseNeverReachedIsGivenUpAfter169Cycles)
{
    Lying(-8.0f, 0.0f);
    int calls = 0;
    while (Call() && calls < 1000)
    {
        ++calls;
    }
    EXPECT_EQ(calls, 169);
    EXPECT_EQ(engine->GetGetUpPhase(), NaoGetupEngine::GetUp1);
    // Examined afresh: a new attempt from the first pose.
    EXPECT_TRUE(Call());
    EXPECT_EQ(Count(actionLog(), "On my Belly, Getting From Belly!"), 2);
}

TEST_F(NaoGetupEngineTest, PosesUseTheirVelocityRules)
{
    Lying(0.0f, 70.0f);
    SetAngleDeg(10, -60.0f);
    EXPECT_TRUE(Call());
    // The first belly pose drives every joint by the logged clamp rule.
    EXPECT_NEAR(velocities[4], salt::gDegToRad(-40.0f) * 10.0f, 1e-4f);  // -120/40
    EXPECT_NEAR(velocities[10], salt::gDegToRad(-20.0f) * 10.0f, 1e-4f); // -80 from -60
    EXPECT_EQ(Count(actionLog(), "minus: "), 20);
    EXPECT_NE(actionLog().find("minus: -120       time: 0\n"), std::string::npos);

    // Reach the last pose, where the sine profile drives most joints.
    for (auto const& joint : {std::make_pair(18, -70.0f), std::make_pair(18, -25.0f),
                              std::make_pair(20, 35.0f), std::make_pair(20, 0.0f)})
    {
        SetAngleDeg(joint.first, joint.second);
        EXPECT_TRUE(Call());
    }
    ASSERT_EQ(engine->GetGetUpPhase(), NaoGetupEngine::GetUp7);
    struct Case
    {
        int joint;
        float angleDeg;
        float expected; // rad/s
    };
    constexpr double pi = 3.141592653589793;
    const float kick = static_cast<float>(std::sin(0.018));
    const Case cases[] = {
        {18, -110.0f, 4.0f * kick},                                       // llj4 -110 -> -70 at its start
        {18, -90.0f, static_cast<float>(4.0 * std::sin(pi / 2 + 0.018))}, // half-way: fastest
        {18, -70.0f, -4.0f * kick},                                       // at its end: reversing
        {4, 0.0f, -9.0f * kick},                                          // laj1 0 -> -90
        {15, 25.0f, 0.0f},                                                // rlj2 0 -> 0: no motion
        {8, 0.0f, salt::gDegToRad(-30.0f) * 10.0f},                       // laj3 -90/30 by the clamp rule
    };
    for (const Case& c : cases)
    {
        SetAngleDeg(c.joint, c.angleDeg);
        Call();
        EXPECT_NEAR(velocities[c.joint], c.expected, 1e-4f) << c.joint << " at " << c.angleDeg;
    }
}

} // namespace
