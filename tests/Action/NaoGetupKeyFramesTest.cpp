// The key frames of the Nao get-up engine: sampled cells of every pose that runs, by sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Action/GetupEngineInterfaces.h"
#include "Action/NaoGetupEngine.h"
#include "EngineFixture.h"
#include "WorldModel/Self.h"
#include "salt/gmath.h"

namespace
{

// How a cell's expected velocity follows from the joint's angle: Clamp heads for a target by a
// limited difference, Sine follows a speed profile between two angles. The rule decides what a and
// b of a Cell mean.
enum class Rule
{
    Clamp, // a: target, b: limit (degrees)
    Sine   // a: from, b: to (degrees)
};

struct Cell
{
    int phase;
    int joint;
    Rule rule;
    float a;
    float b;
};

// Phase used for the side pose, which has no phase of its own.
constexpr int kSide = -1;

// Compares the velocities the engine has just commanded with ones worked out here from the key
// frames. Expected reads the joint's present angle, so the angles must not change between a call
// and its check.
class NaoGetupKeyFramesTest : public OneEngineFixture<NaoGetupEngine, GetupEngineInterfaces>
{
  protected:
    void Lying(float accelerationY, float pitch)
    {
        self().acceleration = salt::Vector3f(0.0f, accelerationY, 0.0f);
        self().torsoPitch = pitch;
        self().UpdateBodyState();
    }

    // rad/s that the cell's rule gives from the joint's present angle.
    float Expected(Cell const& c) const
    {
        const float angle = AngleDeg(c.joint);
        if (c.rule == Rule::Clamp)
        {
            // From 0 degrees, a target of 20 with limit 40 gives 20 degrees, or 3.49 rad/s after
            // the factor 10; a target of -120 is cut to -40 degrees, or -6.98 rad/s.
            float d = salt::gNormalizeDeg(c.a - angle);
            if (salt::gAbs(d) > c.b)
            {
                d = salt::gSign(d) * c.b;
            }
            return std::fmin(salt::gDegToRad(d) * 10.0f, 100.0f);
        }
        const double span = static_cast<double>(c.b) - c.a;
        // Equal ends mean no motion, and the division by the span below needs it to be non-zero.
        if (std::fabs(span) < 0.0001)
        {
            return 0.0f;
        }
        const double pi = 3.141592653589793;
        // The quotient runs from 0 at a to 1 at b in either direction, so the sign of the span has
        // to supply the direction. The offset 0.018 keeps the speed from being zero at the start,
        // where the joint would otherwise never leave: 0 to 35 begins at 35 * sin(0.018) * 0.1,
        // about 0.063 rad/s.
        return static_cast<float>(std::fabs(span) * std::sin(pi * (angle - c.a) / span + 0.018) *
                                  (span > 0.0 ? 1.0 : -1.0) * 0.1);
    }

    // Checks the cells of `phase` against the velocities of the last call; returns how many there were.
    int Check(Cell const* cells, std::size_t count, int phase) const
    {
        // The tests add up these counts and compare the sum with the table size, so a cell whose
        // phase is never visited fails the test instead of passing unnoticed.
        int checked = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (cells[i].phase == phase)
            {
                EXPECT_NEAR(velocities[cells[i].joint], Expected(cells[i]), 1e-4f)
                    << "pose " << phase << " joint " << cells[i].joint;
                ++checked;
            }
        }
        return checked;
    }
};

TEST_F(NaoGetupKeyFramesTest, BellyPosesCommandTheirKeyFrames)
{
    // The belly sequence runs through phases 0, 1, 3, 5 and 6, so a cell for phase 2 or 4 would
    // never be checked.
    const Cell cells[] = {
        {0, 6, Rule::Clamp, 20, 40},   {0, 7, Rule::Clamp, -10, 40},   {0, 16, Rule::Clamp, 39, 40},
        {0, 20, Rule::Clamp, 38, 40},  {1, 12, Rule::Clamp, -29, 40},  {1, 16, Rule::Clamp, 35, 40},
        {1, 18, Rule::Clamp, -25, 40}, {1, 22, Rule::Clamp, -20, 40},  {1, 23, Rule::Clamp, 22, 40},
        {3, 4, Rule::Clamp, -14, 40},  {3, 5, Rule::Clamp, -21, 40},   {3, 14, Rule::Clamp, 23, 40},
        {3, 15, Rule::Clamp, -30, 40}, {3, 18, Rule::Clamp, -130, 40}, {3, 21, Rule::Clamp, 34, 40},
        {5, 8, Rule::Clamp, 0, 40},    {5, 14, Rule::Clamp, -3, 40},   {5, 19, Rule::Clamp, -100, 40},
        {5, 20, Rule::Clamp, 0, 40},   {6, 6, Rule::Sine, 0, 7},       {6, 7, Rule::Sine, 0, -7},
        {6, 9, Rule::Clamp, 90, 30},   {6, 11, Rule::Sine, 0, 35},     {6, 12, Rule::Sine, -80, 0.5f},
        {6, 17, Rule::Sine, 90, 20},   {6, 20, Rule::Sine, 0, 38},
    };
    const std::size_t count = sizeof cells / sizeof cells[0];
    Lying(0.0f, 70.0f);
    EXPECT_TRUE(Call());
    ASSERT_EQ(engine->GetGetUpPhase(), NaoGetupEngine::GetUp1);
    int checked = Check(cells, count, 0);

    // The joint that ends each pose, set before the call that enters the next one.
    const struct
    {
        int joint;
        float degrees;
        int phase;
    } steps[] = {{18, -70.0f, 1}, {18, -25.0f, 3}, {20, 35.0f, 5}, {20, 0.0f, 6}};
    for (auto const& step : steps)
    {
        // The call that finds the joint at its angle already commands the next pose, so the check
        // uses the new phase with the angle just set. With joint 20 at 35, its phase 5 cell
        // (target 0) expects -35 degrees, or -6.11 rad/s.
        SetAngleDeg(step.joint, step.degrees);
        EXPECT_TRUE(Call());
        ASSERT_EQ(engine->GetGetUpPhase(), step.phase);
        checked += Check(cells, count, step.phase);
    }
    EXPECT_EQ(checked, static_cast<int>(count));
}

TEST_F(NaoGetupKeyFramesTest, BackPosesAndTheSidePoseCommandTheirKeyFrames)
{
    // Phases 0 to 4 are those of the back sequence, counted apart from the belly phases; the kSide
    // cells wait for the side pose at the end.
    const Cell cells[] = {
        {0, 6, Rule::Clamp, 25, 40},    {0, 8, Rule::Clamp, 90, 40},       {0, 9, Rule::Clamp, -90, 40},
        {0, 10, Rule::Clamp, -65, 40},  {0, 11, Rule::Clamp, 61, 40},      {1, 4, Rule::Clamp, 0, 40},
        {1, 12, Rule::Clamp, 0, 40},    {1, 13, Rule::Clamp, 0, 40},       {1, 14, Rule::Clamp, -4, 40},
        {1, 15, Rule::Clamp, 0, 40},    {1, 20, Rule::Clamp, -30, 40},     {1, 22, Rule::Clamp, 7, 40},
        {1, 23, Rule::Clamp, 7, 40},    {2, 12, Rule::Clamp, -95, 40},     {2, 15, Rule::Clamp, -4, 40},
        {2, 20, Rule::Clamp, -30, 40},  {2, 22, Rule::Clamp, -9, 40},      {3, 12, Rule::Clamp, -95, 80},
        {3, 14, Rule::Clamp, 3, 80},    {3, 18, Rule::Clamp, -110, 80},    {3, 20, Rule::Clamp, 0, 40},
        {3, 22, Rule::Clamp, -9, 40},   {4, 6, Rule::Clamp, 35, 40},       {4, 7, Rule::Clamp, -35, 40},
        {4, 12, Rule::Clamp, 1, 40},    {4, 16, Rule::Clamp, 37, 40},      {4, 20, Rule::Clamp, 36, 40},
        {4, 22, Rule::Clamp, -15, 40},  {kSide, 5, Rule::Clamp, -120, 40}, {kSide, 7, Rule::Clamp, -35, 40},
        {kSide, 8, Rule::Clamp, 0, 40}, {kSide, 12, Rule::Clamp, 0, 40},
    };
    const std::size_t count = sizeof cells / sizeof cells[0];

    // The joints stay where they are, so each back pose ends by its cycle count.
    Lying(8.0f, 0.0f);
    std::set<int> seen;
    int checked = 0;
    bool busy = true;
    // The bound only stops a sequence that never finishes; the poses' cycle counts add up to far
    // fewer calls.
    for (int call = 0; busy && call < 200; ++call)
    {
        busy = Call();
        const int phase = engine->GetGetUpFromBackPhase();
        // insert reports true only for a phase not seen before, so each pose is checked once, in
        // the call that enters it.
        if (seen.insert(phase).second)
        {
            checked += Check(cells, count, phase);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));

    // The loop ended with the engine done, so the next call examines the robot afresh; with no
    // acceleration and level pitch it finds it on its side.
    Lying(0.0f, 0.0f);
    // The side pose reports not busy at once, yet it still commands velocities, which the check
    // below reads.
    EXPECT_FALSE(Call());
    ASSERT_EQ(engine->GetLyingState(), NaoGetupEngine::OnSide);
    checked += Check(cells, count, kSide);
    EXPECT_EQ(checked, static_cast<int>(count));
}

} // namespace
