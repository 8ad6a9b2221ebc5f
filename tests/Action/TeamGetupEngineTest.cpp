#include <gtest/gtest.h>

#include <vector>

#include "Action/Kestro3DGetupEngine.h"
#include "EngineFixture.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{

class TeamGetupEngineTest : public GetupEngineFixture<Kestro3DGetupEngine>
{
  protected:
    // Calls with moving joints until the engine reports done; the phase of every call.
    std::vector<int> RunToEnd()
    {
        std::vector<int> phases;
        bool busy = true;
        while (busy && phases.size() < 2000)
        {
            Integrate();
            busy = Call();
            phases.push_back(Phase());
        }
        return phases;
    }

    // Each phase once, in the order of the calls.
    static std::vector<int> Distinct(std::vector<int> const& phases)
    {
        std::vector<int> order;
        for (int phase : phases)
        {
            if (order.empty() || order.back() != phase)
            {
                order.push_back(phase);
            }
        }
        return order;
    }

    // rad/s that the engine's rule gives for an error of errorDeg at limitDeg.
    static float Rule(float errorDeg, float limitDeg)
    {
        const float d = salt::gAbs(errorDeg) > limitDeg ? salt::gSign(errorDeg) * limitDeg : 1.9f * errorDeg;
        return salt::gDegToRad(d) * 10.0f;
    }
};

TEST_F(TeamGetupEngineTest, TorsoPitchChoosesTheSequence)
{
    struct Case
    {
        float pitch; // degrees
        int lyingState;
        bool busy;
    };
    const Case cases[] = {
        {-61.0f, Kestro3DGetupEngine::OnBack, true},  {61.0f, Kestro3DGetupEngine::OnBelly, true},
        {-60.0f, Kestro3DGetupEngine::OnSide, false}, {0.0f, Kestro3DGetupEngine::OnSide, false},
        {60.0f, Kestro3DGetupEngine::OnSide, false},
    };
    for (const Case& c : cases)
    {
        NewEngine();
        LieAtPitch(c.pitch);
        EXPECT_EQ(Call(), c.busy) << c.pitch;
        EXPECT_EQ(engine->GetLyingState(), c.lyingState) << c.pitch;
    }
}

// The pitch is renewed only while the robot localises; a robot that rolled from its back onto its belly
// gets up off the belly.
TEST_F(TeamGetupEngineTest, GravityOutweighsAStalePitch)
{
    self().torsoPitch = -70.0f;
    self().acceleration = salt::Vector3f(0.0f, -9.8f, 0.0f);
    self().UpdateBodyState();
    EXPECT_TRUE(Call());
    EXPECT_EQ(engine->GetLyingState(), Kestro3DGetupEngine::OnBelly);
}

TEST_F(TeamGetupEngineTest, UprightRobotIsNeverHeldBusy)
{
    LieAtPitch(0.0f);
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_FALSE(Call()) << call;
        // The side pose: shoulders toward -120 at limit 40, arms out to +-30 inside the limit.
        EXPECT_NEAR(velocities[4], salt::gDegToRad(-40.0f) * 10.0f, 1e-4f);
        EXPECT_NEAR(velocities[6], Rule(30.0f, 40.0f), 1e-4f);
        EXPECT_NEAR(velocities[7], Rule(-30.0f, 40.0f), 1e-4f);
    }
    // Examined afresh in every call.
    EXPECT_EQ(Count(actionLog(), "On my Side ,Waitting!!!"), 3);
    EXPECT_EQ(Count(actionLog(), "On my Side!!!!"), 3);

    // Also after a completed get-up.
    LieAtPitch(70.0f);
    RunToEnd();
    LieAtPitch(0.0f);
    EXPECT_FALSE(Call());
}

TEST_F(TeamGetupEngineTest, BellySequencePassesEachPoseOnceItsJointsAreThere)
{
    LieAtPitch(70.0f);
    const std::vector<int> phases = RunToEnd();
    ASSERT_LT(phases.size(), 2000u) << "the sequence never ended";
    EXPECT_EQ(Distinct(phases), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The last pose: hip, knee and ankle pitch where they stand the robot up.
    EXPECT_NEAR(AngleDeg(16), 37.0f, 0.1f);
    EXPECT_NEAR(AngleDeg(18), -64.0f, 0.1f);
    EXPECT_NEAR(AngleDeg(17), 37.0f, 0.5f);
    EXPECT_NEAR(AngleDeg(20), 36.0f, 0.5f);
    // The call that reaches the last pose still commands it.
    EXPECT_NEAR(velocities[4], Rule(-90.0f - AngleDeg(4), 15.0f), 1e-3f);
    EXPECT_NEAR(velocities[11], Rule(35.0f - AngleDeg(11), 30.0f), 1e-3f);

    // The next call examines the robot again and starts over.
    EXPECT_TRUE(Call());
    EXPECT_EQ(engine->GetGetUpPhase(), 0);
}

TEST_F(TeamGetupEngineTest, BackSequencePassesEachPoseOnceItsJointsAreThere)
{
    LieAtPitch(-70.0f);
    EXPECT_TRUE(Call());
    // Rolled onto the side meanwhile: the sequence chosen at the start runs on.
    LieAtPitch(0.0f);
    const std::vector<int> phases = RunToEnd();
    ASSERT_LT(phases.size(), 2000u) << "the sequence never ended";
    EXPECT_EQ(Distinct(phases), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NEAR(AngleDeg(16), 37.0f, 0.1f);
    EXPECT_NEAR(AngleDeg(18), -64.0f, 0.1f);
    EXPECT_NEAR(AngleDeg(20), 36.0f, 0.1f);
}

TEST_F(TeamGetupEngineTest, EachPoseCommandsItsKeyFrame)
{
    // Joint, target and limit of sampled cells, by sequence and pose; checked at the first call of the pose.
    struct Cell
    {
        float pitch;
        int phase;
        int joint;
        float target;
        float limit;
    };
    const Cell cells[] = {
        {70, 0, 4, -120, 90},  {70, 0, 23, 0, 30},    {70, 1, 10, -90, 90}, {70, 1, 16, 0, 30},
        {70, 2, 15, 22, 40},   {70, 2, 19, -130, 50}, {70, 3, 16, 80, 11},  {70, 3, 19, -130, 55},
        {70, 4, 10, 0, 60},    {70, 4, 23, 8, 10},    {70, 5, 4, -90, 15},  {70, 5, 11, 35, 30},
        {-70, 0, 10, 0, 10},   {-70, 0, 9, 90, 120},  {-70, 1, 22, 9, 40},  {-70, 1, 16, 100, 80},
        {-70, 2, 23, -22, 44}, {-70, 2, 14, -10, 20}, {-70, 3, 4, -70, 10}, {-70, 3, 20, 35, 10},
        {-70, 4, 20, 36, 10},  {-70, 4, 6, 7, 30},
    };
    for (float pitch : {70.0f, -70.0f})
    {
        NewEngine();
        for (int joint = 0; joint <= 23; ++joint)
        {
            angles[joint] = 0.0f;
        }
        LieAtPitch(pitch);
        int seen = -1;
        bool busy = true;
        while (busy)
        {
            Integrate();
            busy = Call();
            if (Phase() != seen)
            {
                seen = Phase();
                for (const Cell& c : cells)
                {
                    if (c.pitch == pitch && c.phase == seen)
                    {
                        EXPECT_NEAR(velocities[c.joint], Rule(c.target - AngleDeg(c.joint), c.limit), 1e-3f)
                            << "pitch " << pitch << " pose " << seen << " joint " << c.joint;
                    }
                }
            }
        }
    }
}

TEST_F(TeamGetupEngineTest, VelocityRuleScalesInsideTheLimitAndClampsOutside)
{
    struct Case
    {
        int joint;
        float angleDeg;
        float expected; // rad/s, from the first belly pose
    };
    const Case cases[] = {
        {6, 10.0f, salt::gDegToRad(-19.0f) * 10.0f},   // laj2 0/30: 1.9 times the error
        {6, 30.0f, salt::gDegToRad(-57.0f) * 10.0f},   // an error of exactly the limit is still scaled
        {6, 40.0f, salt::gDegToRad(-30.0f) * 10.0f},   // beyond it clamped, not scaled
        {4, 0.0f, salt::gDegToRad(-90.0f) * 10.0f},    // laj1 -120/90
        {5, 150.0f, salt::gDegToRad(171.0f) * 10.0f},  // raj1 -120 from 150 folds to +90
        {12, 179.0f, salt::gDegToRad(-30.0f) * 10.0f}, // llj1 0/30 from 179
        {12, -179.0f, salt::gDegToRad(30.0f) * 10.0f},
    };
    LieAtPitch(70.0f);
    for (const Case& c : cases)
    {
        NewEngine();
        SetAngleDeg(c.joint, c.angleDeg);
        EXPECT_TRUE(Call());
        EXPECT_NEAR(velocities[c.joint], c.expected, 1e-4f) << c.joint << " at " << c.angleDeg;
        SetAngleDeg(c.joint, 0.0f);
    }
    EXPECT_EQ(Count(actionLog(), "maxVel < 0"), 0);
}

TEST_F(TeamGetupEngineTest, PosesAlreadyHeldArePassedInTheSameCall)
{
    LieAtPitch(-70.0f);
    EXPECT_TRUE(Call());
    // Every joint that the first back pose watches is there now.
    SetAngleDeg(4, -90.0f);
    SetAngleDeg(8, 50.0f);
    EXPECT_TRUE(Call());
    EXPECT_EQ(engine->GetGetUpFromBackPhase(), 1);
    EXPECT_EQ(Count(actionLog(), " GetUpFromBack Phase0\n"), 2) << "logged before the pass";
    // The second pose holds the upper arms still (limit 0), whatever their error.
    EXPECT_EQ(velocities[8], 0.0f);
    EXPECT_EQ(velocities[9], 0.0f);

    // The second and third poses hold at once; the hip only has to pass 93 degrees, and the right leg
    // lagging behind holds nothing back.
    const float held[][2] = {{4, -10}, {12, -90}, {14, -10}, {16, 100}, {18, -120}, {20, -12}, {22, 22}};
    for (auto const& joint : held)
    {
        SetAngleDeg(static_cast<int>(joint[0]), joint[1]);
    }
    EXPECT_TRUE(Call());
    EXPECT_EQ(engine->GetGetUpFromBackPhase(), 3);
    EXPECT_NEAR(velocities[4], salt::gDegToRad(-10.0f) * 10.0f, 1e-4f) << "the fourth pose: laj1 -70/10";
    EXPECT_EQ(Count(actionLog(), "GettingUpFromBack: "), 3);
}

TEST_F(TeamGetupEngineTest, SecondBackPoseEndsOnlyBeyond93Degrees)
{
    LieAtPitch(-70.0f);
    EXPECT_TRUE(Call());
    SetAngleDeg(4, -90.0f);
    EXPECT_TRUE(Call());
    ASSERT_EQ(engine->GetGetUpFromBackPhase(), 1);
    SetAngleDeg(4, -10.0f);
    struct Case
    {
        float hipDeg;
        int phase;
    };
    // 93 is not beyond 93; a hip far short of its target 100 still passes once beyond.
    for (const Case& c : {Case{0.0f, 1}, Case{93.0f, 1}, Case{93.05f, 2}})
    {
        SetAngleDeg(16, c.hipDeg);
        EXPECT_TRUE(Call());
        EXPECT_EQ(engine->GetGetUpFromBackPhase(), c.phase) << c.hipDeg;
    }
}

} // namespace

// Held by the ground or their load, joints may never settle within a tenth of a degree; the robot would
// then lie there busy for the rest of the match.
TEST_F(TeamGetupEngineTest, APoseNeverReachedIsGivenUpAndTheRobotExaminedAfresh)
{
    struct Case
    {
        float pitch; // degrees
        char const* examined;
    };
    for (const Case& c : {Case{70.0f, "belly"}, Case{-70.0f, "back"}})
    {
        NewEngine();
        LieAtPitch(c.pitch);
        int busy = 0;
        while (Call() && busy < 1000)
        {
            ++busy;
        }
        EXPECT_EQ(busy, 169) << c.examined;
        EXPECT_EQ(Phase(), 0) << c.examined;
        // A new attempt from the first pose.
        EXPECT_TRUE(Call()) << c.examined;
        EXPECT_EQ(Phase(), 0) << c.examined;
    }
}
