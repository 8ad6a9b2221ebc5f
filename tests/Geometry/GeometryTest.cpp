/*
 * Checks the rotation, matrix-inverse, planar and singular-value helpers against hand-computed
 * numbers or identities they must satisfy. Rotations from Rodrigues are compared with
 * principal-axis matrices and fed back through RotToOmega, and IsRi serves as the orthonormality
 * check. The decomposition tests go through two adapters: OneBased gives svdcmp its one-based
 * storage, and Solve hands svd plain zero-based rows. Degenerate input such as a half turn or a
 * zero-length line has its expected outcome fixed too.
 */
#include "Geometry/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "salt/gmath.h"

namespace
{

const float kTol = 1e-5f;

void ExpectRotationPart(salt::Matrix const& m, const float expected[3][3], float tol)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(m(i, j), expected[i][j], tol) << "element (" << i << ", " << j << ")";
        }
    }
}

void ExpectVectorNear(salt::Vector3f const& v, salt::Vector3f const& expected, float tol)
{
    EXPECT_NEAR(v.x(), expected.x(), tol);
    EXPECT_NEAR(v.y(), expected.y(), tol);
    EXPECT_NEAR(v.z(), expected.z(), tol);
}

// Reference rotation about a principal axis, built independently of Rodrigues.
salt::Matrix PrincipalRotation(int axis, float q)
{
    switch (axis)
    {
    case 0:
        return salt::Matrix::GetRotationX(q);
    case 1:
        return salt::Matrix::GetRotationY(q);
    default:
        return salt::Matrix::GetRotationZ(q);
    }
}

} // namespace

TEST(RodriguesTest, QuarterTurnAboutZHasZeroFourthRowAndColumn)
{
    const salt::Matrix r = Rodrigues(salt::Vector3f(0, 0, 1), salt::gPI / 2);
    const float expected[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    ExpectRotationPart(r, expected, kTol);
    for (int i = 0; i < 4; ++i)
    {
        // The corner element (3, 3) is expected to be 0 as well, so the result is a bare rotation
        // block and not a pose matrix with a 1 in that corner.
        EXPECT_EQ(r(3, i), 0.0f);
        EXPECT_EQ(r(i, 3), 0.0f);
    }
}

TEST(RodriguesTest, MatchesPrincipalRotationsAndIsOrthonormalForAnyAxis)
{
    const float angles[] = {-2.5f, -0.7f, 0.3f, 1.9f};
    for (int axis = 0; axis < 3; ++axis)
    {
        salt::Vector3f a(0, 0, 0);
        a[axis] = 1.0f;
        for (float q : angles)
        {
            const salt::Matrix r = Rodrigues(a, q);
            const salt::Matrix ref = PrincipalRotation(axis, q);
            for (int i = 0; i < 3; ++i)
            {
                for (int j = 0; j < 3; ++j)
                {
                    EXPECT_NEAR(r(i, j), ref(i, j), kTol) << "axis " << axis << " angle " << q;
                }
            }
        }
    }
    salt::Vector3f oblique(1, -2, 0.5f);
    oblique.Normalize();
    const salt::Matrix r = Rodrigues(oblique, 1.1f);
    // The axis is left fixed and R^T R is the identity.
    ExpectVectorNear(r.Rotate(oblique), oblique, kTol);
    salt::Matrix rtr = r.Transposed() * r;
    EXPECT_TRUE(IsRi(rtr));
}

TEST(RotToOmegaTest, InvertsRodrigues)
{
    std::vector<salt::Vector3f> axes = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {-0.3f, 0.8f, -0.2f}};
    const float angles[] = {0.3f, 1.2f, 2.8f, -0.9f};
    for (salt::Vector3f a : axes)
    {
        a.Normalize();
        for (float q : angles)
        {
            // The expected vector points along the axis and has the angle as its length; for q =
            // -0.9 it points the opposite way with length 0.9.
            ExpectVectorNear(RotToOmega(Rodrigues(a, q)), a * q, 2e-4f);
        }
    }
}

TEST(RotToOmegaTest, IdentityAndNonRotationTraceGiveZero)
{
    ExpectVectorNear(RotToOmega(salt::Matrix()), salt::Vector3f(0, 0, 0), 0.0f);
    salt::Matrix bad;
    bad(0, 0) = -3.0f; // trace -5, far below that of any rotation
    bad(1, 1) = -3.0f;
    // A rotation by q has trace 1 + 2 cos q, which lies between -1 and 3. Here (-5 - 1) / 2 = -3
    // has no arc cosine, and the expected result is zero, not NaN.
    ExpectVectorNear(RotToOmega(bad), salt::Vector3f(0, 0, 0), 0.0f);
}

TEST(RotToOmegaTest, HalfTurnsGiveFiniteAngleTimesAxis)
{
    std::vector<salt::Vector3f> axes = {{0.6f, 0.0f, 0.8f}, {0, 1, 0}, {-0.48f, 0.6f, 0.64f}};
    for (salt::Vector3f const& a : axes)
    {
        // At a half turn sin q vanishes, so the antisymmetric part of the matrix, which normally
        // gives the axis, is practically zero. The trace is then near -1 and the axis has to come
        // from the symmetric part.
        for (float q : {salt::gPI - 1e-5f, salt::gPI})
        {
            const salt::Vector3f omega = RotToOmega(Rodrigues(a, q));
            ASSERT_TRUE(std::isfinite(omega.x()) && std::isfinite(omega.y()) && std::isfinite(omega.z()));
            // At an exact half turn the axis and its opposite describe the same rotation.
            const float sign = omega.Dot(a) < 0.0f ? -1.0f : 1.0f;
            ExpectVectorNear(omega * sign, a * q, 2e-3f);
        }
    }
}

TEST(IsRiTest, ToleranceIsOneThousandth)
{
    // A small turn q puts about q in the off-diagonal elements: 0.0005 stays within the 0.001
    // tolerance and 0.002 exceeds it. Rodrigues leaves element (3, 3) at 0, so IsRi must not
    // require a 1 there.
    EXPECT_TRUE(IsRi(Rodrigues(salt::Vector3f(0, 0, 1), 0.0005f)));
    EXPECT_FALSE(IsRi(Rodrigues(salt::Vector3f(0, 0, 1), 0.002f)));
    salt::Matrix diagonal;
    diagonal(2, 2) = 1.0015f;
    EXPECT_FALSE(IsRi(diagonal));
}

TEST(InverseMatrixTest, InvertsKnownMatrixAndDropsPosition)
{
    salt::Matrix m(2, 1, 0, 5, 1, 3, 1, 6, 0, 1, 4, 7, 0, 0, 0, 1);
    const salt::Matrix original = m;
    ASSERT_TRUE(InverseMatrix(m));
    // The determinant of the 3x3 block is 2 * 11 - 1 * 4 = 18. The copy still carries the position
    // (5, 6, 7), so only the rotation block of the product is compared.
    const salt::Matrix product = original * m;
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(product(i, j), i == j ? 1.0f : 0.0f, kTol);
        }
        EXPECT_EQ(m(i, 3), 0.0f);
    }
    EXPECT_EQ(m(3, 3), 1.0f);

    salt::Matrix diag(2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1);
    ASSERT_TRUE(InverseMatrix(diag));
    const float half[3][3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
    ExpectRotationPart(diag, half, kTol);
    // A full pose inverse would have the position (-0.5, -1, -1.5); this one clears it to zero.
    ExpectVectorNear(diag.Pos(), salt::Vector3f(0, 0, 0), 0.0f);
}

TEST(InverseMatrixTest, DeterminantThreshold)
{
    // The determinants 0.01 and 0.00001 bracket the threshold: the first matrix is inverted,
    // giving 1 / 0.01 = 100, and the second is refused.
    salt::Matrix small(0.01f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ASSERT_TRUE(InverseMatrix(small));
    EXPECT_NEAR(small(0, 0), 100.0f, 1e-3f);

    salt::Matrix singular(0.00001f, 0, 0, 4, 0, 1, 0, 5, 0, 0, 1, 6, 0, 0, 0, 1);
    const salt::Matrix before = singular;
    EXPECT_FALSE(InverseMatrix(singular));
    for (int i = 0; i < 4; ++i)
    {
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(singular(i, j), before(i, j));
        }
    }
}

TEST(RotationMatrixFrom2VecTest, TurnsFromOntoTo)
{
    struct Case
    {
        salt::Vector3f from;
        salt::Vector3f to;
    };
    // The pairs are perpendicular, general with unequal lengths, parallel and opposite. For the
    // last two the cross product is zero and gives no axis, yet the result must still be
    // orthonormal.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 0, 2}, {0, 0, 5}}, {{1, 1, 0}, {-1, -1, 0}}};
    for (const Case& c : cases)
    {
        const salt::Matrix r = RotationMatrixFrom2Vec(c.from, c.to);
        ExpectVectorNear(r.Rotate(c.from.Normalized()), c.to.Normalized(), 1e-4f);
        EXPECT_TRUE(IsRi(r.Transposed() * r));
    }
}

TEST(MatrixAnglesTest, RecoverZyxAngles)
{
    const float roll = 0.3f, pitch = -0.4f, yaw = 1.2f;
    // The matrix applies roll about x first, then pitch about y, then yaw about z, which is the
    // order the three getters undo.
    const salt::Matrix r = salt::Matrix::GetRotationZ(yaw) * salt::Matrix::GetRotationY(pitch) *
                           salt::Matrix::GetRotationX(roll);
    EXPECT_NEAR(GetMatrixRotateXRad(r), roll, kTol);
    EXPECT_NEAR(GetMatrixRotateYRad(r), pitch, kTol);
    EXPECT_NEAR(GetMatrixRotateZRad(r), yaw, kTol);
}

TEST(PlanarGeometryTest, CrossDotAndAngle)
{
    const salt::Vector2f o(0, 0), ex(1, 0);
    EXPECT_FLOAT_EQ(Cross(o, ex, salt::Vector2f(0, 1)), 1.0f);
    EXPECT_FLOAT_EQ(Cross(o, ex, salt::Vector2f(0, -1)), -1.0f);
    // The first point is the common origin: the vectors are (2, 0) and (1, 3), so the cross
    // product is 2 * 3 - 0 * 1 = 6 and the dot product is 2.
    EXPECT_FLOAT_EQ(Cross(salt::Vector2f(1, 1), salt::Vector2f(3, 1), salt::Vector2f(2, 4)), 6.0f);
    EXPECT_FLOAT_EQ(Dot(salt::Vector2f(1, 1), salt::Vector2f(3, 1), salt::Vector2f(2, 4)), 2.0f);
    EXPECT_FLOAT_EQ(GetVector2fAngleDeg(salt::Vector2f(-1, 1)), 135.0f);
    EXPECT_FLOAT_EQ(GetVector2fAngleDeg(salt::Vector2f(0, -2)), -90.0f);
}

TEST(PlanarGeometryTest, DistanceToLineAndProjection)
{
    struct Case
    {
        salt::Vector2f p, a, b;
        float distance;
        salt::Vector2f foot;
        float projection;
    };
    // Distance is positive to the left of the direction from a to b and negative to the right. The
    // foot and projection are not clamped to the segment: (6, 1) against a segment ending at x = 4
    // gives the foot (6, 0) and projection 6.
    const Case cases[] = {
        {{1, 2}, {0, 0}, {4, 0}, 2.0f, {1, 0}, 1.0f},
        {{1, -2}, {0, 0}, {4, 0}, -2.0f, {1, 0}, 1.0f},
        {{6, 1}, {0, 0}, {4, 0}, 1.0f, {6, 0}, 6.0f},
        {{0, 2}, {0, 0}, {2, 2}, std::sqrt(2.0f), {1, 1}, std::sqrt(2.0f)},
        {{-1, 0}, {0, 0}, {0, 3}, 1.0f, {0, 0}, 0.0f},
    };
    for (const Case& c : cases)
    {
        salt::Vector2f foot;
        EXPECT_NEAR(DistanceToLine(c.p, c.a, c.b, foot), c.distance, kTol);
        EXPECT_NEAR(foot.x(), c.foot.x(), kTol);
        EXPECT_NEAR(foot.y(), c.foot.y(), kTol);
        EXPECT_NEAR(GetProjectionDistance(c.p, c.a, c.b), c.projection, kTol);
    }
}

TEST(PlanarGeometryTest, ZeroLengthLineStaysFinite)
{
    salt::Vector2f foot(9, 9);
    const salt::Vector2f a(1, 1);
    // With a equal to b the distance falls back to the one between the points: (3, 4) has length
    // 5.
    EXPECT_FLOAT_EQ(DistanceToLine(salt::Vector2f(4, 5), a, a, foot), 5.0f);
    EXPECT_EQ(foot, a);
    EXPECT_EQ(GetProjectionDistance(salt::Vector2f(4, 5), a, a), 0.0f);
    EXPECT_FALSE(IsObjectInTheWay(salt::Vector2f(1, 1), a, a, 1.0f));
}

TEST(PlanarGeometryTest, ObjectInTheWayBoundsAreStrict)
{
    struct Case
    {
        salt::Vector2f p;
        float radius;
        bool blocks;
    };
    const salt::Vector2f a(0, 0), b(4, 0);
    // The projection must lie strictly between 0 and 4 and the absolute distance below the radius.
    // The last two points are at distance 0, so the projection alone rules them out.
    const Case cases[] = {
        {{2, 0.5f}, 1.0f, true},  // beside the middle of the path
        {{2, -0.9f}, 1.0f, true}, // right of the path counts too
        {{2, 1.0f}, 1.0f, false}, // exactly the radius away
        {{0, 0.2f}, 1.0f, false}, // projection 0, at a
        {{4, 0.2f}, 1.0f, false}, // projection equal to the length, at b
        {{-1, 0}, 2.0f, false},   // behind a
        {{5, 0}, 2.0f, false},    // beyond b
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsObjectInTheWay(c.p, a, b, c.radius), c.blocks) << c.p.x() << ", " << c.p.y();
    }
}

TEST(SvdHelpersTest, SignAndPythag)
{
    EXPECT_EQ(SIGN(3.0f, 2.0f), 3.0f);
    EXPECT_EQ(SIGN(-3.0f, 2.0f), 3.0f);
    EXPECT_EQ(SIGN(3.0f, -2.0f), -3.0f);
    // A zero second argument counts as negative, so only a strictly positive one gives a positive
    // result.
    EXPECT_EQ(SIGN(3.0f, 0.0f), -3.0f);
    EXPECT_FLOAT_EQ(pythag(3.0f, -4.0f), 5.0f);
    EXPECT_FLOAT_EQ(pythag(0.0f, 0.0f), 0.0f);
    // Squaring 3e30 would overflow a float and squaring 3e-30 would underflow to 0, so pythag has
    // to work without forming those squares in float.
    EXPECT_FLOAT_EQ(pythag(3e30f, 4e30f), 5e30f);
    EXPECT_FLOAT_EQ(pythag(3e-30f, 4e-30f), 5e-30f);
}

namespace
{

// One-based copy of a row-major matrix for the decomposition's in-place interface.
struct OneBased
{
    // Index 0 of both dimensions is allocated but unused. With 3 columns a row takes 4 floats, so
    // ptrs[2][1] is element 2 * 4 + 1 = 9 of data.
    OneBased(int rows, int columns) : data((rows + 1) * (columns + 1), 0.0f), ptrs(rows + 1)
    {
        for (int i = 0; i <= rows; ++i)
        {
            ptrs[i] = data.data() + i * (columns + 1);
        }
    }
    std::vector<float> data;
    // The row pointers refer into data, so data must not be resized, and a copied object would
    // still point at the source's storage.
    std::vector<float*> ptrs;
};

// A must have at least one row, since the column count is read from A[0]. svdcmp replaces the copy
// of A in u with the left factor and fills w and v.
void ExpectDecompositionReconstructs(std::vector<std::vector<float>> const& A)
{
    const int m = static_cast<int>(A.size());
    const int n = static_cast<int>(A[0].size());
    OneBased u(m, n), v(n, n);
    std::vector<float> w(n + 1, 0.0f);
    for (int i = 1; i <= m; ++i)
    {
        for (int j = 1; j <= n; ++j)
        {
            u.ptrs[i][j] = A[i - 1][j - 1];
        }
    }
    ASSERT_TRUE(svdcmp(u.ptrs.data(), m, n, w.data(), v.ptrs.data()));
    for (int j = 1; j <= n; ++j)
    {
        EXPECT_GE(w[j], 0.0f);
    }
    for (int i = 1; i <= m; ++i)
    {
        for (int j = 1; j <= n; ++j)
        {
            float sum = 0.0f;
            for (int k = 1; k <= n; ++k)
            {
                sum += u.ptrs[i][k] * w[k] * v.ptrs[j][k];
            }
            EXPECT_NEAR(sum, A[i - 1][j - 1], 1e-4f) << "element (" << i << ", " << j << ")";
        }
    }
    // v is orthogonal.
    for (int i = 1; i <= n; ++i)
    {
        for (int j = 1; j <= n; ++j)
        {
            float sum = 0.0f;
            for (int k = 1; k <= n; ++k)
            {
                sum += v.ptrs[k][i] * v.ptrs[k][j];
            }
            EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-4f);
        }
    }
}

std::vector<float> Solve(std::vector<std::vector<float>> const& A, std::vector<float> const& b, bool& ok)
{
    std::vector<float const*> rows;
    for (auto const& row : A)
    {
        rows.push_back(row.data());
    }
    // The filler -99 lets a caller tell an unwritten result from a computed one.
    std::vector<float> x(A[0].size(), -99.0f);
    ok = svd(x.data(), rows.data(), b.data(), static_cast<int>(A.size()), static_cast<int>(A[0].size()));
    return x;
}

} // namespace

TEST(SvdTest, DecompositionReconstructsSquareTallAndRankDeficient)
{
    ExpectDecompositionReconstructs({{4, 1, -2}, {1, 3, 0.5f}, {-2, 0.5f, 5}});
    ExpectDecompositionReconstructs({{1, 2}, {3, 4}, {5, 6}, {7, 8.5f}});
    ExpectDecompositionReconstructs({{1, 2, 3}, {2, 4, 6}, {1, 0, 1}});
    ExpectDecompositionReconstructs({{0, 0}, {0, 0}});
    // Singular values must not be negative, so the sign of -3 has to end up in u or v.
    ExpectDecompositionReconstructs({{2, 0, 0}, {0, -3, 0}, {0, 0, 1}});
}

TEST(SvdTest, SolvesSquareSystem)
{
    bool ok = false;
    const std::vector<float> x = Solve({{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}, {3, 7, 13}, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(x[0], 1.0f, 1e-5f);
    EXPECT_NEAR(x[1], 1.0f, 1e-5f);
    EXPECT_NEAR(x[2], 3.0f, 1e-5f);
}

TEST(SvdTest, TallSystemGivesLeastSquaresFit)
{
    // Line fit y = c0 + c1 t through (0, 1), (1, 3), (2, 4), (3, 8): c0 = 0.7, c1 = 2.2.
    bool ok = false;
    const std::vector<float> x = Solve({{1, 0}, {1, 1}, {1, 2}, {1, 3}}, {1, 3, 4, 8}, ok);
    ASSERT_TRUE(ok);
    EXPECT_NEAR(x[0], 0.7f, 1e-5f);
    EXPECT_NEAR(x[1], 2.2f, 1e-5f);
}

TEST(SvdTest, RankDeficientSixBySixGivesMinimumNormSolution)
{
    // Rows 5 and 6 repeat rows 1 and 2 and the last column is zero.
    std::vector<std::vector<float>> A = {{1, 2, 0, 0, 1, 0}, {0, 1, 1, 0, 0, 0}, {0, 0, 1, 3, 0, 0},
                                         {1, 0, 0, 1, 1, 0}, {1, 2, 0, 0, 1, 0}, {0, 1, 1, 0, 0, 0}};
    // b is built from xTrue, so the system has exact solutions, but xTrue is not the shortest one.
    // Columns 1 and 5 are equal, so only the sum of x[0] and x[4] matters: 0.5 + 1 becomes 0.75 +
    // 0.75 in the minimum-norm solution.
    const std::vector<float> xTrue = {0.5f, -1.0f, 2.0f, 0.25f, 1.0f, 0.0f};
    std::vector<float> b(6, 0.0f);
    for (int i = 0; i < 6; ++i)
    {
        for (int j = 0; j < 6; ++j)
        {
            b[i] += A[i][j] * xTrue[j];
        }
    }
    bool ok = false;
    const std::vector<float> x = Solve(A, b, ok);
    ASSERT_TRUE(ok);
    for (int i = 0; i < 6; ++i)
    {
        float sum = 0.0f;
        for (int j = 0; j < 6; ++j)
        {
            sum += A[i][j] * x[j];
        }
        EXPECT_NEAR(sum, b[i], 1e-4f);
    }
    // The null space is spanned by (1, 0, 0, 0, -1, 0) and (0, 0, 0, 0, 0, 1); the minimum-norm solution
    // has no component along either.
    EXPECT_NEAR(x[5], 0.0f, 1e-5f);
    const std::vector<float> null = {1, 0, 0, 0, -1, 0};
    float along = 0.0f;
    for (int j = 0; j < 6; ++j)
    {
        along += null[j] * x[j];
    }
    EXPECT_NEAR(along, 0.0f, 1e-4f);
}

TEST(SvdTest, NonFiniteInputFailsWithoutWritingTheResult)
{
    bool ok = true;
    const std::vector<float> x = Solve({{1, 0}, {0, NAN}}, {1, 1}, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(x[0], -99.0f);
    EXPECT_EQ(x[1], -99.0f);
}
