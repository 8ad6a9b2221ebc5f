/*
 * Checks the angle, vector and matrix functions of salt against values worked out by hand. The
 * angle tests fix which end of the range belongs to it, the vector tests cover the zero vector,
 * and the matrix tests cover the order of turns, the transform and the inverse of a pose. Computed
 * results are mostly compared with a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "salt/Matrix.h"
#include "salt/gmath.h"

using salt::Matrix;
using salt::Vector2f;
using salt::Vector3f;

namespace
{

void ExpectNear(const Vector3f& a, const Vector3f& b, float tol = 1e-5f)
{
    EXPECT_NEAR(a.x(), b.x(), tol);
    EXPECT_NEAR(a.y(), b.y(), tol);
    EXPECT_NEAR(a.z(), b.z(), tol);
}

} // namespace

TEST(SaltAngles, NormalizeDegFoldsIntoHalfOpenRange)
{
    // The range is open at -180 and closed at 180, so -180 becomes 180. Otherwise whole turns are
    // added or taken away: 190 - 360 = -170, 540 - 360 = 180, -720 + 720 = 0.
    struct Case
    {
        float in, out;
    } cases[] = {{0, 0}, {180, 180}, {-180, 180}, {190, -170}, {-190, 170}, {540, 180}, {-720, 0}, {359, -1}};
    for (const auto& c : cases)
    {
        EXPECT_NEAR(salt::gNormalizeDeg(c.in), c.out, 1e-4f) << c.in;
    }
}

TEST(SaltAngles, NormalizeRadFoldsIntoHalfOpenRange)
{
    // The same rule in radians: -pi moves to pi, and 3 pi loses one full turn.
    EXPECT_NEAR(salt::gNormalizeRad(-salt::gPI), salt::gPI, 1e-6f);
    EXPECT_NEAR(salt::gNormalizeRad(3.0f * salt::gPI), salt::gPI, 1e-5f);
    EXPECT_NEAR(salt::gNormalizeRad(0.5f), 0.5f, 1e-6f);
}

TEST(SaltVector, AngleAndNormalizeOfZeroVectorAreDefined)
{
    EXPECT_EQ(Vector2f(0, 0).GetAngleDeg(), 0.0f);
    EXPECT_NEAR(Vector2f(0, 2).GetAngleDeg(), 90.0f, 1e-5f);
    // Dividing by a length of zero would give no usable numbers; a zero vector has to come back
    // unchanged.
    EXPECT_EQ(Vector2f(0, 0).Normalized(), Vector2f(0, 0));
    EXPECT_EQ(Vector3f(0, 0, 0).Normalized(), Vector3f(0, 0, 0));
    ExpectNear(Vector3f(1, 0, 0).Cross(Vector3f(0, 1, 0)), Vector3f(0, 0, 1));
}

TEST(SaltMatrix, RotateTurnsAboutThePosesOwnAxes)
{
    Matrix m;
    m.RotationZ(salt::gPI / 2);
    m.SetPos(Vector3f(1, 2, 3));
    m.RotateX(salt::gPI / 2);
    // The own x axis is the world y axis after the first turn; the position stays.
    ExpectNear(m.Right(), Vector3f(0, 1, 0));
    // Up() is the own y axis and Forward() the own z axis. The second turn carries y onto the old
    // z, which is (0, 0, 1), and z onto the negative of the old y, which was (-1, 0, 0), giving
    // (1, 0, 0).
    ExpectNear(m.Up(), Vector3f(0, 0, 1));
    ExpectNear(m.Forward(), Vector3f(1, 0, 0));
    ExpectNear(m.Pos(), Vector3f(1, 2, 3));
}

TEST(SaltMatrix, TransformIgnoresTheFourthRow)
{
    Matrix m;
    // After clearing, only three diagonal elements and the position are set, so no 1 is put back
    // at (3, 3). The result is still (1 + 1, 2, 3).
    m.Zero();
    m(0, 0) = 1;
    m(1, 1) = 1;
    m(2, 2) = 1;
    m.SetPos(Vector3f(1, 0, 0));
    ExpectNear(m.Transform(Vector3f(1, 2, 3)), Vector3f(2, 2, 3));
}

TEST(SaltMatrix, InvertRotationMatrixUndoesAPose)
{
    Matrix m;
    m.RotationY(0.3f);
    m.RotateZ(-1.1f);
    m.SetPos(Vector3f(0.5f, -2, 7));
    const Matrix identity = m.InvertRotationMatrix() * m;
    EXPECT_TRUE(identity.IsIdentity(1e-5f));
    const Vector3f p(3, 4, 5);
    // Turns and moves a point and then takes both back; the looser tolerance allows for rounding
    // over two transforms.
    ExpectNear(m.InvertRotationMatrix().Transform(m.Transform(p)), p, 1e-4f);
}
