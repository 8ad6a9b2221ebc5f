/*
 * Checks interpolation between rigid poses made by PoseAt, a turn about z with a position on the x
 * axis. Each test builds a spline and calls General, and values or derivatives are queried only
 * once that has succeeded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Geometry/MatrixSpline.h"

namespace
{

salt::Matrix PoseAt(float x, float yawRad)
{
    salt::Matrix pose;
    pose.RotationZ(yawRad);
    pose.SetPos(salt::Vector3f(x, 0.0f, 0.0f));
    return pose;
}

} // namespace

TEST(MatrixSplineTest, InterpolatesThePositionAndKeepsAnEqualRotation)
{
    float const times[] = {0.0f, 1.0f};
    salt::Matrix const poses[] = {PoseAt(0.0f, 0.4f), PoseAt(1.0f, 0.4f)};
    MatrixSpline spline(times, poses, 2);
    ASSERT_TRUE(spline.General());

    // The end rotations are equal, so halfway from x = 0 to x = 1 the turn of 0.4 must be
    // unchanged.
    salt::Matrix const mid = spline.GetYGivenX(0.5f, 0);
    salt::Matrix const expected = PoseAt(0.5f, 0.4f);
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(mid(r, c), expected(r, c), 1e-5f) << r << "," << c;
        }
    }
}

TEST(MatrixSplineTest, SecondDerivativeKeepsTheFourthRowOfAPose)
{
    float const times[] = {0.0f, 1.0f};
    salt::Matrix const poses[] = {PoseAt(0.0f, 0.0f), PoseAt(1.0f, 0.0f)};
    MatrixSpline spline(times, poses, 2);
    ASSERT_TRUE(spline.General());

    salt::Matrix const d2 = spline.GetYGivenX(0.3f, 2);
    for (int c = 0; c < 4; ++c)
    {
        // Differentiating the constant row would give zeros, but a derivative matrix also keeps
        // the pose row (0, 0, 0, 1).
        EXPECT_EQ(d2(3, c), c == 3 ? 1.0f : 0.0f);
    }
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_TRUE(std::isfinite(d2(r, c)));
        }
    }
}

TEST(MatrixSplineTest, SinglePoseFailsLikeASingleKnotSpline)
{
    float const times[] = {0.0f};
    salt::Matrix const poses[] = {PoseAt(1.0f, 0.0f)};
    MatrixSpline spline(times, poses, 1);
    EXPECT_FALSE(spline.General());
    MatrixSpline empty;
    EXPECT_FALSE(empty.General());
}
