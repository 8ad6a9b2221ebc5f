/*
 * Checks the walking trajectory of hip and feet: single curves at chosen times, and the hip,
 * support and swing poses built from them. The fixture sets the step parameters and calls General
 * before each of its tests, and a test that needs another step goes through Configure again. Poses
 * of a normal step are queried from Tc to 3 Tc, those of starting and stopping steps from 0 to Tc.
 * The curves' x runs along the step vector, which for a forward step is the y axis of the poses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Geometry/Trajectory.h"
#include "salt/gmath.h"

namespace
{

// The values the walking engine hands over for a 5 cm forward step with Tc = 0.16 s.
constexpr float kTc = 0.16f;
constexpr float kTd = 0.2f * kTc;
constexpr float kDs = 0.05f;
constexpr float kXed = 0.024f;
constexpr float kXsd = 0.017f;
constexpr float kHipHeight = 0.23f;
// The fixture never calls InitModelParams, so these four must match the model values a Trajectory
// starts with.
constexpr float kLan = 0.035f;
constexpr float kHge = 0.015f;
constexpr float kHalfHipWidth = 0.055f;
constexpr float kHipOffset = 0.115f;

class TrajectoryTest : public ::testing::Test
{
  protected:
    void SetUp() override { Configure(0.0f, kDs, 0.0f); }

    // The step vector is in metres, the turn in degrees. The fixed 0.08 is the height of the swing
    // foot at mid-swing, at the time 0.5 * kTc that is also passed.
    void Configure(float stepX, float stepY, float turn)
    {
        const float p[10] = {stepX, stepY, kTc, kTd, 0.5f * kTc, kXed, kXsd, kHipHeight, 0.08f, turn};
        trajectory.SetParams(p);
        ASSERT_TRUE(trajectory.General());
    }

    Trajectory trajectory;
};

void ExpectNear(const salt::Vector3f& a, const salt::Vector3f& b, float tolerance, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " component " << i;
    }
}

TEST_F(TrajectoryTest, HipPassesTheGivenDistancesAtThePhasePoints)
{
    struct Case
    {
        float tau;
        float expected;
    };
    // With k = 1 and a step of 0.05 the hip is at 0.074, 0.083 and 0.124, so it advances by
    // exactly one step over Tc.
    const Case cases[] = {
        {0.0f, kDs + kXed},       // k*Ds + Xed
        {kTd, 2.0f * kDs - kXsd}, // (k+1)*Ds - Xsd
        {kTc, 2.0f * kDs + kXed}, // (k+1)*Ds + Xed
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(trajectory.GetHipX(kTc + c.tau, 0), c.expected, 1e-6f) << "tau " << c.tau;
    }
}

TEST_F(TrajectoryTest, HipSpeedIsContinuousWhereTheSupportPhasesMeet)
{
    // One-sided differences on both sides of the end of the double support and of the step boundary: a
    // jump there would kick the torso twice a step. For this step the speed is 0.289 m/s at both.
    const float h = 1e-4f;
    const float t0 = kTc;
    auto slope = [&](float a, float b)
    { return (trajectory.GetHipX(b, 0) - trajectory.GetHipX(a, 0)) / (b - a); };
    EXPECT_NEAR(slope(t0, t0 + h), 0.289f, 0.003f);
    // Both samples stop short of the phase change, so the slope is that of the double support
    // alone; the next line takes the single support alone.
    EXPECT_NEAR(slope(t0 + kTd - h, t0 + kTd - 1e-6f), 0.289f, 0.003f);
    EXPECT_NEAR(slope(t0 + kTd, t0 + kTd + h), 0.289f, 0.003f);
    EXPECT_NEAR(slope(2 * kTc - h, 2 * kTc), 0.289f, 0.003f);
}

TEST_F(TrajectoryTest, SwingFootLandsAtTheEndOfTheDoubleSupportAndStays)
{
    // The landing comes after the next step's double support, at 0.352 s, with the foot at 3 Ds =
    // 0.15.
    const float landing = 2 * kTc + kTd;
    // Just before landing the foot must already be within 0.1 mm of its final place, so that
    // holding it constant afterwards causes no jump.
    EXPECT_NEAR(trajectory.GetFootX(landing - 1e-4f, 0), 3 * kDs, 1e-4f);
    EXPECT_NEAR(trajectory.GetFootZ(landing - 1e-4f, 0), kLan + kHge, 1e-4f);
    for (float t : {landing, landing + 0.05f, 3 * kTc})
    {
        EXPECT_FLOAT_EQ(trajectory.GetFootX(t, 0), 3 * kDs) << t;
        EXPECT_FLOAT_EQ(trajectory.GetFootZ(t, 0), kLan + kHge) << t;
        EXPECT_FLOAT_EQ(trajectory.GetFootX(t, 1), 0.0f) << t;
    }

    salt::Matrix hip;
    salt::Matrix support;
    salt::Matrix swing;
    ASSERT_TRUE(trajectory.GetTrajectoryMatrix(landing, hip, support, swing, true));
    // The pose height is the curve height less kLan, which leaves kHge; passing true puts the
    // swing foot on the positive x side.
    ExpectNear(swing.Pos(), salt::Vector3f(kHalfHipWidth, 3 * kDs, kHge), 1e-6f, "landed swing foot");
}

TEST_F(TrajectoryTest, SwingFootRisesToTheGivenHeightBetweenTheEnds)
{
    EXPECT_NEAR(trajectory.GetFootZ(kTc, 0), kHge + kLan, 1e-6f);
    // Halfway, at 0.24 s, the height is the 0.08 given in Configure and the foot is at 1.5 * 0.05
    // = 0.075.
    EXPECT_NEAR(trajectory.GetFootZ(kTc + 0.5f * kTc, 0), 0.08f, 1e-6f);
    EXPECT_NEAR(trajectory.GetFootX(kTc + 0.5f * kTc, 0), kDs + 0.5f * kDs, 1e-6f);
}

TEST_F(TrajectoryTest, TimesOutsideTheStepAreRefusedAndTheOutputsLeftUntouched)
{
    salt::Matrix marker;
    marker.SetPos(salt::Vector3f(7.0f, 8.0f, 9.0f));
    struct Case
    {
        const char* message;
        bool (Trajectory::*query)(float, salt::Matrix&, salt::Matrix&, salt::Matrix&, bool);
        float t;
    };
    // Each time misses its range by 1e-4, while the call after the loop overshoots by 5e-6 and is
    // accepted, so the tolerance lies between the two.
    const Case cases[] = {
        {"Trajectory getTrajectoryMatrix error\n", &Trajectory::GetTrajectoryMatrix, 3 * kTc + 1e-4f},
        {"Trajectory getTrajectoryMatrix error\n", &Trajectory::GetTrajectoryMatrix, kTc - 1e-4f},
        {"Trajectory getStartTrajectoryMatrix error\n", &Trajectory::GetStartTrajectoryMatrix, kTc + 1e-4f},
        {"Trajectory getStartTrajectoryMatrix error\n", &Trajectory::GetStartTrajectoryMatrix, -1e-4f},
        {"Trajectory getEndTrajectoryMatrix error\n", &Trajectory::GetEndTrajectoryMatrix, kTc + 1e-4f},
    };
    for (const Case& c : cases)
    {
        salt::Matrix hip = marker;
        salt::Matrix support = marker;
        salt::Matrix swing = marker;
        testing::internal::CaptureStderr();
        EXPECT_FALSE((trajectory.*c.query)(c.t, hip, support, swing, true)) << c.message;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        ExpectNear(hip.Pos(), marker.Pos(), 0.0f, c.message);
        ExpectNear(support.Pos(), marker.Pos(), 0.0f, c.message);
        ExpectNear(swing.Pos(), marker.Pos(), 0.0f, c.message);
    }

    // The tolerance at the ends of the range is accepted.
    salt::Matrix hip;
    salt::Matrix support;
    salt::Matrix swing;
    EXPECT_TRUE(trajectory.GetTrajectoryMatrix(3 * kTc + 5e-6f, hip, support, swing, true));
}

TEST_F(TrajectoryTest, CurveQueriesOutsideTheirRangeGiveZeroWithTheirMessage)
{
    struct Case
    {
        float (Trajectory::*query)(float, int) const;
        float t;
        int der;
        const char* message;
    };
    // GetFootTheta outside its range gives 0 without a message, unlike the other curves here. A
    // derivative order of -1 is reported even at a time within range.
    const Case cases[] = {
        {&Trajectory::GetHipX, 2 * kTc + 1e-3f, 0, "(Trajectory getHipX error)\n"},
        {&Trajectory::GetHipZ, kTc, 0, "(Trajectory getHipZ error)\n"},
        {&Trajectory::GetFootX, 0.0f, 0, "(Trajectory) getFootX error\n"},
        {&Trajectory::GetFootZ, 3 * kTc + 1e-3f, 0, "(Trajectory) getFootZ error\n"},
        {&Trajectory::GetFootTheta, 0.0f, 0, ""},
        {&Trajectory::GetFootX, 3 * kTc, -1, "(Trajectory getFootX der error)\n"},
        {&Trajectory::GetFootZ, 3 * kTc, -1, "(Trajectory getFootZ der error)\n"},
        {&Trajectory::GetFootTheta, 3 * kTc, -1, "(Trajectory getFootTheta der error)\n"},
        {&Trajectory::GetHipTheta, 0.0f, -1, "(Trajectory getHipTheta der error)\n"},
    };
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ((trajectory.*c.query)(c.t, c.der), 0.0f) << c.message;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
    EXPECT_FLOAT_EQ(trajectory.GetHipTheta(0.0f, 0), 0.5f * salt::gPI);
}

struct Poses
{
    salt::Vector3f hip;
    salt::Vector3f support;
    salt::Vector3f swing;
};

// Selects the pose query and with it the valid time range: 0 to Tc for Start and End, Tc to 3 Tc
// for Normal.
enum class Kind
{
    Start,
    Normal,
    End
};

Poses PosesAt(Trajectory& trajectory, Kind kind, float t, bool left)
{
    salt::Matrix hip;
    salt::Matrix support;
    salt::Matrix swing;
    bool ok = false;
    switch (kind)
    {
    case Kind::Start:
        ok = trajectory.GetStartTrajectoryMatrix(t, hip, support, swing, left);
        break;
    case Kind::Normal:
        ok = trajectory.GetTrajectoryMatrix(t, hip, support, swing, left);
        break;
    case Kind::End:
        ok = trajectory.GetEndTrajectoryMatrix(t, hip, support, swing, left);
        break;
    }
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value; after a
    // refused query the positions are those of default matrices.
    EXPECT_TRUE(ok) << "t " << t;
    return {hip.Pos(), support.Pos(), swing.Pos()};
}

TEST_F(TrajectoryTest, PosesJoinAtTheStepBoundaries)
{
    // Where one piece of the walk hands over to the next, the feet swap roles and the
    // positions differ only by whole steps along the step line.
    struct Case
    {
        const char* what;
        Kind fromKind;
        float fromT;
        bool fromLeft;
        Kind toKind;
        float toT;
        bool toLeft;
        float steps; // shift of the second pose along the step, in steps
        bool swapped;
    };
    // Each pose is expressed from the origin of its own step. In the first case the hip leaves at
    // 0.124 and the next step starts it at 0.074, one step of 0.05 apart. The starting step runs
    // the other way, reaching 0.024 where the normal step has 0.074, hence -1.
    const Case cases[] = {
        {"normal step into the next", Kind::Normal, 2 * kTc, true, Kind::Normal, kTc, false, 1.0f, true},
        {"starting step into the first normal step", Kind::Start, kTc, false, Kind::Normal, kTc, true, -1.0f,
         true},
        {"double support into the stopping step", Kind::Normal, kTc + kTd, true, Kind::End, 0.0f, true, 1.0f,
         false},
    };
    const salt::Vector3f stepVector(0.0f, kDs, 0.0f);
    for (const Case& c : cases)
    {
        const Poses from = PosesAt(trajectory, c.fromKind, c.fromT, c.fromLeft);
        const Poses to = PosesAt(trajectory, c.toKind, c.toT, c.toLeft);
        const salt::Vector3f shift = stepVector * c.steps;
        ExpectNear(to.hip + shift, from.hip, 1e-5f, std::string(c.what) + ": hip");
        // When the roles swap, the left flag flips as well, so the same foot stays on the same
        // side of the line.
        ExpectNear(to.support + shift, c.swapped ? from.swing : from.support, 1e-5f,
                   std::string(c.what) + ": support foot");
        ExpectNear(to.swing + shift, c.swapped ? from.support : from.swing, 1e-5f,
                   std::string(c.what) + ": swing foot");
    }
}

TEST_F(TrajectoryTest, NormalStepIsContinuousInsideTheStep)
{
    // The times are the end of the double support, mid-swing, the step boundary and the landing.
    // Over the gap of 2e-4 s a hip moving at 0.289 m/s covers about 6e-5, well inside the
    // tolerance, while a larger jump would show.
    for (float t : {kTc + kTd, 1.5f * kTc, 2 * kTc, 2 * kTc + kTd})
    {
        const Poses before = PosesAt(trajectory, Kind::Normal, t - 1e-4f, true);
        const Poses after = PosesAt(trajectory, Kind::Normal, t + 1e-4f, true);
        ExpectNear(before.hip, after.hip, 2e-4f, "hip at " + std::to_string(t));
        ExpectNear(before.support, after.support, 2e-4f, "support at " + std::to_string(t));
        ExpectNear(before.swing, after.swing, 2e-4f, "swing at " + std::to_string(t));
    }
}

TEST_F(TrajectoryTest, OutputPosesSitBesideTheStepLineAtSoleHeight)
{
    salt::Matrix hip;
    salt::Matrix support;
    salt::Matrix swing;
    const float t = 1.3f * kTc;
    ASSERT_TRUE(trajectory.GetTrajectoryMatrix(t, hip, support, swing, true));
    EXPECT_FLOAT_EQ(support.Pos().x(), -kHalfHipWidth);
    EXPECT_FLOAT_EQ(support.Pos().z(), kLan + kHge - kLan); // the support foot has landed
    EXPECT_FLOAT_EQ(swing.Pos().x(), kHalfHipWidth);
    EXPECT_NEAR(swing.Pos().z(), trajectory.GetFootZ(t, 0) - kLan, 1e-6f);
    // The height is 0.23 + 0.115 = 0.345, the hip height parameter plus the model's offset.
    EXPECT_NEAR(hip.Pos().z(), kHipHeight + kHipOffset, 1e-6f);
    EXPECT_NEAR(hip.Pos().y(), trajectory.GetHipX(t, 0), 1e-6f);
    // Hip pitched by -10 degrees about its x axis.
    const float a = salt::gDegToRad(-10.0f);
    EXPECT_NEAR(hip(1, 1), std::cos(a), 1e-6f);
    EXPECT_NEAR(hip(2, 1), std::sin(a), 1e-6f);
    EXPECT_NEAR(hip(1, 2), -std::sin(a), 1e-6f);

    ASSERT_TRUE(trajectory.GetTrajectoryMatrix(t, hip, support, swing, false));
    EXPECT_FLOAT_EQ(support.Pos().x(), kHalfHipWidth);
    EXPECT_FLOAT_EQ(swing.Pos().x(), -kHalfHipWidth);
}

TEST_F(TrajectoryTest, SidewaysStepRunsAlongTheStepVector)
{
    Configure(-0.04f, 0.03f, 0.0f);
    ASSERT_FLOAT_EQ(trajectory.GetDs(), 0.05f);
    const Poses p = PosesAt(trajectory, Kind::Normal, 1.5f * kTc, true);
    // Dividing the distance by the step length gives the steps travelled: 0.075 / 0.05 = 1.5, so
    // the foot is at x = -0.06 + 0.055 = -0.005 and y = 0.045. The hip-width offset stays along x
    // and does not turn with the step direction.
    const float along = trajectory.GetFootX(1.5f * kTc, 0) / 0.05f;
    // The height is passed as its own expectation, so only x and y are compared.
    ExpectNear(p.swing, salt::Vector3f(-0.04f * along + kHalfHipWidth, 0.03f * along, p.swing.z()), 1e-6f,
               "swing foot");
}

TEST_F(TrajectoryTest, TurnRotatesOnlyTheSupportFootOfANormalStep)
{
    Configure(0.0f, kDs, 10.0f);
    const float c = std::cos(salt::gDegToRad(10.0f));
    salt::Matrix hip;
    salt::Matrix support;
    salt::Matrix swing;
    ASSERT_TRUE(trajectory.GetTrajectoryMatrix(1.5f * kTc, hip, support, swing, true));
    EXPECT_NEAR(support(0, 0), c, 1e-6f);
    // A positive turn carries x towards y, a rotation about the vertical axis.
    EXPECT_NEAR(support(1, 0), std::sin(salt::gDegToRad(10.0f)), 1e-6f);
    EXPECT_FLOAT_EQ(swing(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(swing(1, 0), 0.0f);

    // Starting and stopping steps leave the support foot unturned though the same 10 degrees are
    // configured.
    for (Kind kind : {Kind::Start, Kind::End})
    {
        salt::Matrix h;
        salt::Matrix s;
        salt::Matrix w;
        if (kind == Kind::Start)
        {
            ASSERT_TRUE(trajectory.GetStartTrajectoryMatrix(0.5f * kTc, h, s, w, true));
        }
        else
        {
            ASSERT_TRUE(trajectory.GetEndTrajectoryMatrix(0.5f * kTc, h, s, w, true));
        }
        EXPECT_FLOAT_EQ(s(0, 0), 1.0f);
        EXPECT_FLOAT_EQ(s(1, 0), 0.0f);
    }
}

TEST_F(TrajectoryTest, ZeroStepGivesFinitePosesAtTheStepOrigin)
{
    // A step of length 0 has no direction, so dividing the step vector by its length would give
    // NaN; the expected poses stay at y = 0 in all three kinds of step.
    Configure(0.0f, 0.0f, 20.0f);
    for (Kind kind : {Kind::Start, Kind::Normal, Kind::End})
    {
        const float t = kind == Kind::Normal ? 1.5f * kTc : 0.5f * kTc;
        const Poses p = PosesAt(trajectory, kind, t, true);
        for (const salt::Vector3f& v : {p.hip, p.support, p.swing})
        {
            EXPECT_TRUE(std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()));
            EXPECT_FLOAT_EQ(v.y(), 0.0f);
        }
    }
}

TEST(TrajectoryModelTest, ModelParametersAreTakenOnlyOnce)
{
    Trajectory trajectory;
    EXPECT_FALSE(trajectory.ModelInited());
    const float first[10] = {0.04f, 0.08f, 0.08f, 0.1201f, 0.1f, 0.015f, 0.015f, -10.0f, 0.115f, 0.07f};
    const float second[10] = {0.05f, 0.08f, 0.08f, 0.1201f, 0.1f, 0.015f, 0.015f, -10.0f, 0.115f, 0.09f};
    trajectory.InitModelParams(first);
    // The second call must have no effect: its 0.09 and 0.05 would give a support x of -0.09 and a
    // landed height of 0.065 instead of -0.07 and 0.055.
    trajectory.InitModelParams(second);
    EXPECT_TRUE(trajectory.ModelInited());

    const float p[10] = {0.0f, kDs, kTc, kTd, 0.5f * kTc, kXed, kXsd, kHipHeight, 0.08f, 0.0f};
    trajectory.SetParams(p);
    ASSERT_TRUE(trajectory.General());
    salt::Matrix hip;
    salt::Matrix support;
    salt::Matrix swing;
    ASSERT_TRUE(trajectory.GetTrajectoryMatrix(1.5f * kTc, hip, support, swing, true));
    EXPECT_FLOAT_EQ(support.Pos().x(), -0.07f);
    EXPECT_FLOAT_EQ(trajectory.GetFootZ(3 * kTc, 0), 0.04f + 0.015f);
}

TEST(TrajectoryParamsTest, SetParamsDerivesLengthAndStepTimes)
{
    Trajectory trajectory;
    EXPECT_FLOAT_EQ(trajectory.GetDs(), 0.185f);
    EXPECT_FLOAT_EQ(trajectory.GetTc(), 0.13f);
    const float p[10] = {0.03f, 0.04f, 0.2f, 0.04f, 0.1f, 0.0f, 0.0f, 0.23f, 0.08f, 0.0f};
    trajectory.SetParams(p);
    // The length is the hypotenuse of (0.03, 0.04), and GetTs and GetTe both return the 0.2 passed
    // as Tc.
    EXPECT_FLOAT_EQ(trajectory.GetDs(), 0.05f);
    EXPECT_FLOAT_EQ(trajectory.GetTc(), 0.2f);
    EXPECT_FLOAT_EQ(trajectory.GetTd(), 0.04f);
    EXPECT_FLOAT_EQ(trajectory.GetTs(), 0.2f);
    EXPECT_FLOAT_EQ(trajectory.GetTe(), 0.2f);
}

} // namespace
