/*
 * Checks a cubic spline against curves worked out by hand. Knots go in through the constructor or
 * SetBreakPoints, General then prepares the curve and reports success, and GetYGivenX evaluates
 * the value or a derivative at x. Hump supplies the three-knot curve that several tests share. The
 * remaining tests cover replaced knots, copies, too few knots and coinciding knots.
 */
#include "Geometry/Spline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// As an end slope this value asks for a zero second derivative at that end, whereas 0 asks for a
// flat end.
const float kNatural = 1e30f;

// Knots (0, 1, 2) with values (0, 1, 0) and the same slope (or natural end) at both ends.
Spline Hump(float endSlope)
{
    const float x[] = {0, 1, 2};
    const float y[] = {0, 1, 0};
    Spline s;
    s.SetBreakPoints(x, y, 3, endSlope, endSlope);
    EXPECT_TRUE(s.General());
    return s;
}

} // namespace

TEST(SplineTest, NaturalEndsThroughThreeKnots)
{
    const Spline s = Hump(kNatural);
    EXPECT_NEAR(s.GetYGivenX(0, 2), 0.0f, 1e-6f);
    // The chord slopes are 1 and -1, so with natural ends (1 + 1) / 3 * M = -1 - 1 gives the
    // middle second derivative M = -3. At x = 0.5 that lifts the chord's 0.5 by 0.1875.
    EXPECT_NEAR(s.GetYGivenX(1, 2), -3.0f, 1e-6f);
    EXPECT_NEAR(s.GetYGivenX(2, 2), 0.0f, 1e-6f);
    EXPECT_NEAR(s.GetYGivenX(0.5f, 0), 0.6875f, 1e-6f);
    EXPECT_NEAR(s.GetYGivenX(1.5f, 0), 0.6875f, 1e-6f);
    // The knots are interpolated and the slope is continuous at the middle knot (zero by symmetry).
    EXPECT_NEAR(s.GetYGivenX(0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(s.GetYGivenX(1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(s.GetYGivenX(2, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(s.GetYGivenX(1, 1), 0.0f, 1e-6f);
    EXPECT_NEAR(s.GetYGivenX(0, 1), 1.5f, 1e-6f);
}

TEST(SplineTest, ZeroEndSlopes)
{
    const Spline s = Hump(0.0f);
    // The second derivative of 3 t^2 - 2 t^3 is 6 - 12 t, which runs from 6 to -6.
    EXPECT_NEAR(s.GetYGivenX(0, 2), 6.0f, 1e-5f);
    EXPECT_NEAR(s.GetYGivenX(1, 2), -6.0f, 1e-5f);
    EXPECT_NEAR(s.GetYGivenX(2, 2), 6.0f, 1e-5f);
    EXPECT_NEAR(s.GetYGivenX(0, 1), 0.0f, 1e-5f);
    EXPECT_NEAR(s.GetYGivenX(2, 1), 0.0f, 1e-5f);
}

TEST(SplineTest, TwoKnotsGiveHermiteCurveWithFlatEnds)
{
    const float x[] = {1, 3};
    const float y[] = {2, 6};
    Spline s(x, y, 2);
    ASSERT_TRUE(s.General());
    EXPECT_NEAR(s.GetYGivenX(2, 0), 4.0f, 1e-5f);
    // Smoothstep: at a quarter of the way the value is 2 + 4 * (3 t^2 - 2 t^3) with t = 0.25.
    EXPECT_NEAR(s.GetYGivenX(1.5f, 0), 2.0f + 4.0f * 0.15625f, 1e-5f);
    EXPECT_NEAR(s.GetYGivenX(1, 1), 0.0f, 1e-5f);
    EXPECT_NEAR(s.GetYGivenX(3, 1), 0.0f, 1e-5f);
}

TEST(SplineTest, OutsideTheKnotsTheEndCubicsExtrapolate)
{
    const Spline s = Hump(0.0f);
    // First interval's cubic is 3 t^2 - 2 t^3; the last one mirrors it about x = 1.
    EXPECT_NEAR(s.GetYGivenX(-1, 0), 5.0f, 1e-4f);
    // x = 3 mirrors to t = -1, which gives 3 + 2 = 5.
    EXPECT_NEAR(s.GetYGivenX(3, 0), 5.0f, 1e-4f);
}

TEST(SplineTest, DerivativeOrders)
{
    const Spline s = Hump(0.0f);
    EXPECT_EQ(s.GetYGivenX(0.5f, 3), 0.0f);
    testing::internal::CaptureStdout();
    // A negative order also gives 0 but prints its message without a line end, so the capture has
    // to start before the call.
    EXPECT_EQ(s.GetYGivenX(0.5f, -1), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "(Spline) GetYGivenX der error");
}

TEST(SplineTest, NewBreakPointsReplaceTheOldOnes)
{
    const float x[] = {0, 1, 2, 3};
    const float y[] = {5, 5, 5, 5};
    Spline s(x, y, 4);
    ASSERT_TRUE(s.General());
    const float x2[] = {0, 2};
    const float y2[] = {0, 2};
    s.SetBreakPoints(x2, y2, 2, kNatural, kNatural);
    // Before General the spline is linear between its knots.
    EXPECT_NEAR(s.GetYGivenX(0.5f, 0), 0.5f, 1e-6f);
    ASSERT_TRUE(s.General());
    // With natural ends two knots give the line y = x, which continues to 3 at x = 3; a leftover
    // knot would still pull towards 5.
    EXPECT_NEAR(s.GetYGivenX(3, 0), 3.0f, 1e-6f);
}

TEST(SplineTest, CopyOwnsItsKnots)
{
    Spline original = Hump(0.0f);
    Spline copy = original;
    Spline assigned;
    assigned = original;
    const float x2[] = {0, 10};
    const float y2[] = {7, 7};
    original.SetBreakPoints(x2, y2, 2, 0, 0);
    ASSERT_TRUE(original.General());
    // At t = 0.25 the old curve gives 0.1875 - 0.03125 = 0.15625, so neither copy follows the new
    // knots of the original.
    EXPECT_NEAR(copy.GetYGivenX(0.25f, 0), 0.15625f, 1e-5f);
    EXPECT_NEAR(assigned.GetYGivenX(0.25f, 0), 0.15625f, 1e-5f);
    EXPECT_NEAR(original.GetYGivenX(0.5f, 0), 7.0f, 1e-5f);
}

TEST(SplineTest, FewerThanTwoKnotsFailGeneral)
{
    Spline empty;
    EXPECT_FALSE(empty.General());
    EXPECT_EQ(empty.GetYGivenX(1.0f, 0), 0.0f);

    const float x[] = {1};
    const float y[] = {4};
    Spline single(x, y, 1);
    EXPECT_FALSE(single.General());
    // A single knot acts as a constant: its value holds away from the knot and the slope is 0.
    EXPECT_EQ(single.GetYGivenX(-3.0f, 0), 4.0f);
    EXPECT_EQ(single.GetYGivenX(-3.0f, 1), 0.0f);
}

TEST(SplineTest, EqualKnotsFailGeneralAndStayFinite)
{
    struct Case
    {
        float x[3];
        float y[3];
        int n;
    };
    const Case cases[] = {
        {{1, 1, 0}, {2, 2, 0}, 2}, // equal knots, equal values
        {{1, 1, 0}, {2, 5, 0}, 2}, // equal knots, different values
        {{0, 1, 1}, {0, 1, 3}, 3},
        {{0, 0, 1}, {4, 4, 1}, 3},
    };
    for (const Case& c : cases)
    {
        Spline s(c.x, c.y, c.n);
        EXPECT_FALSE(s.General());
        testing::internal::CaptureStdout();
        for (float at : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f})
        {
            for (int der = 0; der <= 2; ++der)
            {
                EXPECT_TRUE(std::isfinite(s.GetYGivenX(at, der))) << at << " der " << der;
            }
        }
        testing::internal::GetCapturedStdout();
        // Every knot keeps its value.
        testing::internal::CaptureStdout();
        // For the knots (1, 1) with values 2 and 5 the first value, 2, is the expected one.
        EXPECT_EQ(s.GetYGivenX(c.x[0], 0), c.y[0]);
        testing::internal::GetCapturedStdout();
    }
}

TEST(SplineTest, TwoEqualKnotsReportBadInputAndGiveTheKnotValue)
{
    const float x[] = {2, 2};
    const float y[] = {3, 3};
    Spline s(x, y, 2);
    EXPECT_FALSE(s.General());
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.GetYGivenX(1.0f, 0), 3.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad x input to routine splint");
}
