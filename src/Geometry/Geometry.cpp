/*
 * Converts between rotation matrices, axis-angle vectors and single angles, measures points
 * against lines in the plane, and solves linear systems by singular value decomposition. Rodrigues
 * and RotToOmega are inverse to each other, with HalfTurnAxis taking over near 180 degrees. The
 * line tests rest on Cross and Dot. svd copies its zero-based input into 1-based work arrays, has
 * svdcmp factor them, drops tiny singular values and lets svdksb form the solution. No state is
 * kept between calls.
 */
#include "Geometry/Geometry.h"

#include <cmath>
#include <vector>

#include "salt/gmath.h"

namespace
{

const float kUnitTolerance = 0.001f;
const float kSingularDeterminant = 0.0001f;
const float kSingularValueCutoff = 1e-6f;
const int kMaxSweeps = 30;

// Half turns leave no usable skew part, so the axis comes from the symmetric part instead.
const float kHalfTurnSine = 1e-4f;
// A half turn's trace may round a little below -1 in single precision.
const float kTraceRounding = 1e-5f;

// Row pointers over one contiguous block, so that 1-based numerical code can index [i][j].
class WorkMatrix
{
  public:
    // Callers ask for one row and one column more than they use, since index 0 stays empty. The
    // row pointers point into mData, so mData must not be resized and the object must not be
    // copied: the copy's rows would still lead into the first block.
    WorkMatrix(int rows, int columns)
        : mData(static_cast<size_t>(rows) * columns, 0.0f), mRows(static_cast<size_t>(rows))
    {
        for (int i = 0; i < rows; ++i)
        {
            mRows[i] = mData.data() + static_cast<size_t>(i) * columns;
        }
    }
    float** rows() { return mRows.data(); }

  private:
    std::vector<float> mData;
    std::vector<float*> mRows;
};

// Turns columns i and j of a (rows 1..rows) by the plane rotation (c, s).
void RotateColumns(float** a, int rows, int i, int j, float c, float s)
{
    for (int r = 1; r <= rows; ++r)
    {
        // Both old values are read before either is written, because each new one needs both.
        const float first = a[r][i];
        const float second = a[r][j];
        a[r][i] = first * c + second * s;
        a[r][j] = second * c - first * s;
    }
}

// cosAngle must lie near -1, which keeps the divisor near 4. For a half turn about z, R is
// diag(-1, -1, 1): nn[2][2] = (2 + 2) / 4 = 1 and nn[0][0] = (-2 + 2) / 4 = 0, so column 2 wins
// and the axis is (0, 0, 1).
salt::Vector3f HalfTurnAxis(salt::Matrix const& R, float cosAngle)
{
    // R + R^T = 2 cos(t) I + 2 (1 - cos(t)) n n^T; the column with the largest diagonal is best conditioned.
    const float scale = 2.0f * (1.0f - cosAngle);
    float nn[3][3];
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            nn[i][j] = (R(i, j) + R(j, i) - (i == j ? 2.0f * cosAngle : 0.0f)) / scale;
        }
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
    {
        if (nn[i][i] > nn[best][best])
        {
            best = i;
        }
    }
    salt::Vector3f axis(nn[0][best], nn[1][best], nn[2][best]);
    axis.Normalize();
    const salt::Vector3f skew(R(2, 1) - R(1, 2), R(0, 2) - R(2, 0), R(1, 0) - R(0, 1));
    // The product n n^T is the same for n and -n, so the sign comes from what is left of the skew
    // part, 2 sin(t) n. At an exact half turn that is zero and either sign describes the same
    // rotation.
    if (skew.Dot(axis) < 0.0f)
    {
        axis = -axis;
    }
    return axis;
}

float LineLength(salt::Vector2f const& a, salt::Vector2f const& b)
{
    return (a - b).Length();
}

} // namespace

// Computes I + sin(q) W + (1 - cos(q)) W^2, where W is the cross product matrix of a. The axis a
// must have unit length and q is in radians. For a = (0, 0, 1) and q = pi/2, element (0, 0) is 1 +
// 1 * (-1) = 0 and (1, 0) is 1: the x axis turns onto y.
salt::Matrix Rodrigues(salt::Vector3f const& a, float q)
{
    const float W[3][3] = {{0.0f, -a.z(), a.y()}, {a.z(), 0.0f, -a.x()}, {-a.y(), a.x(), 0.0f}};
    const float s = salt::gSin(q);
    const float k = 1.0f - salt::gCos(q);
    salt::Matrix result;
    result.Zero();
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            float w2 = 0.0f;
            for (int l = 0; l < 3; ++l)
            {
                w2 += W[i][l] * W[l][j];
            }
            result(i, j) = (i == j ? 1.0f : 0.0f) + s * W[i][j] + k * w2;
        }
    }
    return result;
}

bool IsRi(salt::Matrix const& R)
{
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            const float expected = i == j ? 1.0f : 0.0f;
            if (salt::gAbs(R(i, j) - expected) > kUnitTolerance)
            {
                return false;
            }
        }
    }
    return true;
}

// Returns the axis times the angle in radians. The trace of a rotation is 1 + 2 cos(t), and its
// skew part is 2 sin(t) times the axis. A quarter turn about z has trace 1, so the cosine is 0, f
// is pi/4 and the z component is 2 * pi/4 = pi/2.
salt::Vector3f RotToOmega(salt::Matrix const& R)
{
    const float rawCos = (R(0, 0) + R(1, 1) + R(2, 2) - 1.0f) / 2.0f;
    // A zero vector thus stands both for no turn, within the tolerance of IsRi, and for a trace
    // that no rotation can have.
    if (IsRi(R) || salt::gAbs(rawCos) > 1.0f + kTraceRounding)
    {
        return salt::Vector3f(0.0f, 0.0f, 0.0f);
    }
    // Rounding may leave the cosine just outside [-1, 1], where the arc cosine is not defined.
    const float cosAngle = salt::gMax(-1.0f, salt::gMin(1.0f, rawCos));
    const float angle = salt::gArcCos(cosAngle);
    const float sinAngle = salt::gSin(angle);
    // For a rotation, a sine this small means an angle near pi: an angle near 0 has already left
    // through IsRi. Dividing by it below would blow up the rounding errors.
    if (sinAngle < kHalfTurnSine)
    {
        return HalfTurnAxis(R, cosAngle) * angle;
    }
    const float f = angle * 0.5f / sinAngle;
    return salt::Vector3f(R(2, 1) - R(1, 2), R(0, 2) - R(2, 0), R(1, 0) - R(0, 1)) * f;
}

// Replaces M by its adjugate divided by the determinant; on false M is unchanged. The limit on the
// determinant is absolute, so the scale of M counts: 0.04 times the identity has determinant
// 0.000064 and is refused.
bool InverseMatrix(salt::Matrix& M)
{
    const float det = M(0, 0) * M(1, 1) * M(2, 2) + M(0, 1) * M(1, 2) * M(2, 0) +
                      M(0, 2) * M(1, 0) * M(2, 1) - M(0, 0) * M(1, 2) * M(2, 1) -
                      M(0, 1) * M(1, 0) * M(2, 2) - M(0, 2) * M(1, 1) * M(2, 0);
    if (salt::gAbs(det) < kSingularDeterminant)
    {
        return false;
    }
    // Built apart from M, because every element still reads the old ones.
    salt::Matrix inv;
    inv(0, 0) = (M(1, 1) * M(2, 2) - M(2, 1) * M(1, 2)) / det;
    inv(0, 1) = (M(0, 2) * M(2, 1) - M(2, 2) * M(0, 1)) / det;
    inv(0, 2) = (M(0, 1) * M(1, 2) - M(1, 1) * M(0, 2)) / det;
    inv(1, 0) = (M(1, 2) * M(2, 0) - M(2, 2) * M(1, 0)) / det;
    inv(1, 1) = (M(0, 0) * M(2, 2) - M(2, 0) * M(0, 2)) / det;
    inv(1, 2) = (M(0, 2) * M(1, 0) - M(1, 2) * M(0, 0)) / det;
    inv(2, 0) = (M(1, 0) * M(2, 1) - M(2, 0) * M(1, 1)) / det;
    inv(2, 1) = (M(0, 1) * M(2, 0) - M(2, 1) * M(0, 0)) / det;
    inv(2, 2) = (M(0, 0) * M(1, 1) - M(1, 0) * M(0, 1)) / det;
    M = inv;
    return true;
}

// Gives the rotation that turns the direction of from onto that of to; the lengths do not matter,
// but neither may be zero. For unit vectors the cross product's length is the sine and the dot
// product the cosine of the angle between them.
salt::Matrix RotationMatrixFrom2Vec(salt::Vector3f from, salt::Vector3f to)
{
    from.Normalize();
    to.Normalize();
    salt::Vector3f axis = from.Cross(to);
    // atan2 keeps the angle accurate near 0 and pi, where the arc cosine of the dot product is not.
    const float angle = salt::gArcTan2(axis.Length(), from.Dot(to));
    // Parallel vectors leave no usable axis, and normalizing a cross product this short would only
    // magnify rounding errors.
    if (axis.Length() < 1e-6f)
    {
        if (from.Dot(to) >= 0.0f)
        {
            return salt::Matrix();
        }
        // Opposite directions: any axis perpendicular to from gives the half turn.
        const salt::Vector3f helper =
            salt::gAbs(from.x()) < 0.9f ? salt::Vector3f(1, 0, 0) : salt::Vector3f(0, 1, 0);
        // The helper is chosen to be far from parallel to from, so this product is not close to
        // zero. For from = (1, 0, 0) the helper is (0, 1, 0) and the axis (0, 0, 1).
        axis = from.Cross(helper);
    }
    axis.Normalize();
    const float c = salt::gCos(angle);
    const float s = salt::gSin(angle);
    const float t = 1.0f - c;
    const float x = axis.x();
    const float y = axis.y();
    const float z = axis.z();
    salt::Matrix R;
    // The same formula as in Rodrigues, written out by element, which is why the axis had to be
    // normalized first.
    R(0, 0) = x * x * t + c;
    R(1, 1) = y * y * t + c;
    R(2, 2) = z * z * t + c;
    R(1, 0) = x * y * t + z * s;
    R(0, 1) = x * y * t - z * s;
    R(2, 0) = x * z * t - y * s;
    R(0, 2) = x * z * t + y * s;
    R(2, 1) = y * z * t + x * s;
    R(1, 2) = y * z * t - x * s;
    return R;
}

// The three getters take R as Rz * Ry * Rx, turning about x first. When the y angle nears 90
// degrees either way, both arguments of the x and z arc tangents go to zero and those two angles
// can no longer be told apart.
float GetMatrixRotateXRad(salt::Matrix const& R)
{
    return salt::gArcTan2(R(2, 1), R(2, 2));
}

float GetMatrixRotateYRad(salt::Matrix const& R)
{
    // Clamped because rounding may push the element past 1; the result lies within [-pi/2, pi/2].
    return salt::gArcSin(salt::gMax(-1.0f, salt::gMin(1.0f, -R(2, 0))));
}

float GetMatrixRotateZRad(salt::Matrix const& R)
{
    return salt::gArcTan2(R(1, 0), R(0, 0));
}

// Twice the signed area of the triangle a, b, c, positive when c lies left of the direction from a
// to b. For (0, 0), (2, 0), (1, 3) it is 2 * 3 - 1 * 0 = 6.
float Cross(salt::Vector2f const& a, salt::Vector2f const& b, salt::Vector2f const& c)
{
    return (b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y());
}

float Dot(salt::Vector2f const& a, salt::Vector2f const& b, salt::Vector2f const& c)
{
    return (b - a).Dot(c - a);
}

// The result is signed, positive with p left of the direction from a to b, except for a line of
// zero length. The foot may lie beyond the ends: with a = (0, 0), b = (2, 0), p = (3, 1), t is 6 /
// 4 = 1.5, the foot (3, 0) and the distance 2 / 2 = 1.
float DistanceToLine(salt::Vector2f const& p, salt::Vector2f const& a, salt::Vector2f const& b,
                     salt::Vector2f& foot)
{
    const float length = LineLength(a, b);
    if (length == 0.0f)
    {
        // A line of zero length has no direction: its only point is the foot.
        foot = a;
        return (p - a).Length();
    }
    const float t = Dot(a, b, p) / Dot(a, b, b);
    foot = a + (b - a) * t;
    return Cross(a, b, p) / length;
}

// Signed distance along the line from a to the foot of p: negative before a, above the line's
// length beyond b.
float GetProjectionDistance(salt::Vector2f const& p, salt::Vector2f const& a, salt::Vector2f const& b)
{
    const float length = LineLength(a, b);
    return length == 0.0f ? 0.0f : Dot(a, b, p) / length;
}

bool IsObjectInTheWay(salt::Vector2f const& p, salt::Vector2f const& a, salt::Vector2f const& b, float radius)
{
    salt::Vector2f foot;
    const float d = DistanceToLine(p, a, b, foot);
    const float s = GetProjectionDistance(p, a, b);
    // The foot must fall strictly between a and b, so an obstacle beyond an end does not count
    // even if it is within radius of that end. When a equals b, s is 0 and the answer is false.
    return s > 0.0f && salt::gAbs(d) < radius && s < LineLength(a, b);
}

float GetVector2fAngleDeg(salt::Vector2f const& v)
{
    return salt::gRadToDeg(salt::gArcTan2(v.y(), v.x()));
}

salt::Vector2f AgentToWalkFrame(salt::Vector2f const& step)
{
    // Mirrors the side axis; applying it twice gives the step back.
    return salt::Vector2f(step.x(), -step.y());
}

float SIGN(float a, float b)
{
    // A b of zero gives the negative value. Bidiagonalize relies only on a result of full size, so
    // that its pivot f - g cannot cancel to zero.
    return b > 0.0f ? salt::gAbs(a) : -salt::gAbs(a);
}

// Hypotenuse with the larger side factored out, so that squaring cannot overflow or underflow: for
// 3 and 4 the ratio is 0.75, its root term 1.25 and the result 4 * 1.25 = 5.
float pythag(float a, float b)
{
    const float absA = salt::gAbs(a);
    const float absB = salt::gAbs(b);
    if (absA > absB)
    {
        const double ratio = static_cast<double>(absB) / absA;
        return static_cast<float>(absA * std::sqrt(1.0 + ratio * ratio));
    }
    if (absB == 0.0f)
    {
        return 0.0f;
    }
    const double ratio = static_cast<double>(absA) / absB;
    return static_cast<float>(absB * std::sqrt(1.0 + ratio * ratio));
}

namespace
{

// Householder reduction of a to bidiagonal form: diagonal in w, superdiagonal in rv1; returns the norm
// that the convergence tests compare against.
float Bidiagonalize(float** a, int m, int n, float* w, float* rv1)
{
    float g = 0.0f;
    float scale = 0.0f;
    float anorm = 0.0f;
    for (int i = 1; i <= n; ++i)
    {
        const int l = i + 1;
        // g and scale still hold the row step of the previous pass. On the first pass they are 0,
        // which makes rv1[1] zero as Diagonalize needs.
        rv1[i] = scale * g;
        g = 0.0f;
        scale = 0.0f;
        if (i <= m)
        {
            for (int k = i; k <= m; ++k)
            {
                scale += salt::gAbs(a[k][i]);
            }
            if (scale != 0.0f)
            {
                float s = 0.0f;
                for (int k = i; k <= m; ++k)
                {
                    a[k][i] /= scale;
                    s += a[k][i] * a[k][i];
                }
                const float f = a[i][i];
                // g takes the sign opposite to f, so that f - g adds magnitudes. A column (3, 4)
                // has scale 7, s = 25/49 and g = -5/7, which makes w[i] = -5; negative values are
                // turned around in Diagonalize.
                g = -SIGN(std::sqrt(s), f);
                const float h = f * g - s;
                a[i][i] = f - g;
                for (int j = l; j <= n; ++j)
                {
                    float sum = 0.0f;
                    for (int k = i; k <= m; ++k)
                    {
                        sum += a[k][i] * a[k][j];
                    }
                    // h is minus half the squared length of the reflection vector, so adding sum /
                    // h times that vector reflects column j.
                    const float factor = sum / h;
                    for (int k = i; k <= m; ++k)
                    {
                        a[k][j] += factor * a[k][i];
                    }
                }
                for (int k = i; k <= m; ++k)
                {
                    a[k][i] *= scale;
                }
            }
        }
        w[i] = scale * g;
        g = 0.0f;
        scale = 0.0f;
        // The last column has no elements to its right, so it needs no row step.
        if (i <= m && i != n)
        {
            for (int k = l; k <= n; ++k)
            {
                scale += salt::gAbs(a[i][k]);
            }
            if (scale != 0.0f)
            {
                float s = 0.0f;
                for (int k = l; k <= n; ++k)
                {
                    a[i][k] /= scale;
                    s += a[i][k] * a[i][k];
                }
                const float f = a[i][l];
                g = -SIGN(std::sqrt(s), f);
                const float h = f * g - s;
                a[i][l] = f - g;
                for (int k = l; k <= n; ++k)
                {
                    // rv1 serves as scratch space here; each of these entries gets its final value
                    // when its own pass begins.
                    rv1[k] = a[i][k] / h;
                }
                for (int j = l; j <= m; ++j)
                {
                    float sum = 0.0f;
                    for (int k = l; k <= n; ++k)
                    {
                        sum += a[j][k] * a[i][k];
                    }
                    for (int k = l; k <= n; ++k)
                    {
                        a[j][k] += sum * rv1[k];
                    }
                }
                for (int k = l; k <= n; ++k)
                {
                    a[i][k] *= scale;
                }
            }
        }
        anorm = salt::gMax(anorm, salt::gAbs(w[i]) + salt::gAbs(rv1[i]));
    }
    return anorm;
}

// Builds v from the row reflections left in a.
void AccumulateRight(float** a, int n, float* rv1, float** v)
{
    float g = 0.0f;
    int l = n + 1;
    // Runs backward, so that each reflection meets only the trailing block already built. g
    // carries rv1[i + 1] over from the previous pass; zero means that row i had no reflection.
    for (int i = n; i >= 1; --i)
    {
        if (i < n)
        {
            if (g != 0.0f)
            {
                // Two divisions, so that a tiny product cannot underflow.
                for (int j = l; j <= n; ++j)
                {
                    v[j][i] = (a[i][j] / a[i][l]) / g;
                }
                for (int j = l; j <= n; ++j)
                {
                    float sum = 0.0f;
                    for (int k = l; k <= n; ++k)
                    {
                        sum += a[i][k] * v[k][j];
                    }
                    for (int k = l; k <= n; ++k)
                    {
                        v[k][j] += sum * v[k][i];
                    }
                }
            }
            for (int j = l; j <= n; ++j)
            {
                v[i][j] = 0.0f;
                v[j][i] = 0.0f;
            }
        }
        v[i][i] = 1.0f;
        g = rv1[i];
        l = i;
    }
}

// Turns a into u from the column reflections it holds.
void AccumulateLeft(float** a, int m, int n, float* w)
{
    // Only as many column reflections exist as the smaller dimension; they are applied last to
    // first, each overwriting the vector it was stored in.
    for (int i = salt::gMin(m, n); i >= 1; --i)
    {
        const int l = i + 1;
        float g = w[i];
        for (int j = l; j <= n; ++j)
        {
            a[i][j] = 0.0f;
        }
        if (g != 0.0f)
        {
            g = 1.0f / g;
            for (int j = l; j <= n; ++j)
            {
                float sum = 0.0f;
                for (int k = l; k <= m; ++k)
                {
                    sum += a[k][i] * a[k][j];
                }
                const float factor = (sum / a[i][i]) * g;
                for (int k = i; k <= m; ++k)
                {
                    a[k][j] += factor * a[k][i];
                }
            }
            for (int j = i; j <= m; ++j)
            {
                a[j][i] *= g;
            }
        }
        else
        {
            // No reflection was made for this column, so it becomes a plain unit vector once 1 is
            // added to its diagonal below.
            for (int j = i; j <= m; ++j)
            {
                a[j][i] = 0.0f;
            }
        }
        a[i][i] += 1.0f;
    }
}

// Uses float rounding as the yardstick: value counts as zero when adding it does not change anorm.
// With anorm 1, 1e-8 vanishes and 1e-6 does not. For an all-zero matrix anorm is 0 and only 0
// passes.
bool Negligible(float value, float anorm)
{
    return salt::gAbs(value) + anorm == anorm;
}

// Implicit-shift QR sweeps on the bidiagonal form until every superdiagonal element vanishes.
bool Diagonalize(float** a, int m, int n, float* w, float** v, float* rv1, float anorm)
{
    // Settles the singular values from the last to the first; once rv1[k] is negligible, w[k] is
    // final but for its sign.
    for (int k = n; k >= 1; --k)
    {
        for (int sweep = 1;; ++sweep)
        {
            // Find the start l of the unreduced block ending at k; rv1[1] is zero by construction.
            bool cancel = false;
            int l = k;
            for (; l > 1; --l)
            {
                if (Negligible(rv1[l], anorm))
                {
                    break;
                }
                if (Negligible(w[l - 1], anorm))
                {
                    cancel = true;
                    break;
                }
            }
            if (cancel)
            {
                // w[l-1] is negligible: chase rv1[l] out of the block.
                const int nm = l - 1;
                float c = 0.0f;
                float s = 1.0f;
                for (int i = l; i <= k; ++i)
                {
                    const float f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (Negligible(f, anorm))
                    {
                        break;
                    }
                    const float g = w[i];
                    float h = pythag(f, g);
                    w[i] = h;
                    h = 1.0f / h;
                    c = g * h;
                    s = -f * h;
                    // These rotations act on rows of the bidiagonal form, so only the left factor
                    // in a turns with them and v stays as it is.
                    RotateColumns(a, m, nm, i, c, s);
                }
            }
            const float z = w[k];
            if (l == k)
            {
                // Singular values are kept non-negative; flipping the matching column of v leaves
                // the product unchanged.
                if (z < 0.0f)
                {
                    w[k] = -z;
                    for (int j = 1; j <= n; ++j)
                    {
                        v[j][k] = -v[j][k];
                    }
                }
                break;
            }
            // Convergence is tested before this point, so one value gets at most 29 shifted
            // sweeps. On failure a, w and v are left half finished.
            if (sweep == kMaxSweeps)
            {
                return false;
            }
            // Shift from the trailing 2x2 block.
            float x = w[l];
            const int nm = k - 1;
            float y = w[nm];
            float g = rv1[nm];
            float h = rv1[k];
            float f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0f * h * y);
            g = pythag(f, 1.0f);
            f = ((x - z) * (x + z) + h * ((y / (f + SIGN(g, f))) - h)) / x;
            float c = 1.0f;
            float s = 1.0f;
            // Each pass turns two neighbouring columns of v and then of a, pushing the element
            // that the shift put outside the bidiagonal form one place further down until it drops
            // out at k.
            for (int j = l; j <= nm; ++j)
            {
                const int i = j + 1;
                g = rv1[i];
                y = w[i];
                h = s * g;
                g = c * g;
                float zz = pythag(f, h);
                rv1[j] = zz;
                c = f / zz;
                s = h / zz;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                RotateColumns(v, n, j, i, c, s);
                zz = pythag(f, h);
                w[j] = zz;
                // With a zero length any rotation will do, so c and s stay as they are and the
                // division is avoided.
                if (zz != 0.0f)
                {
                    zz = 1.0f / zz;
                    c = f * zz;
                    s = h * zz;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                RotateColumns(a, m, j, i, c, s);
            }
            rv1[l] = 0.0f;
            rv1[k] = f;
            w[k] = x;
        }
    }
    return true;
}

} // namespace

// Factors a into u * diag(w) * v^T with 1-based indices: a is overwritten by u, v is returned
// untransposed, and w is not sorted. On false the outputs must not be used.
bool svdcmp(float** a, int m, int n, float* w, float** v)
{
    // Non-finite input would defeat the convergence tests.
    for (int i = 1; i <= m; ++i)
    {
        for (int j = 1; j <= n; ++j)
        {
            if (!std::isfinite(a[i][j]))
            {
                return false;
            }
        }
    }
    std::vector<float> rv1(static_cast<size_t>(n) + 1, 0.0f);
    const float anorm = Bidiagonalize(a, m, n, w, rv1.data());
    AccumulateRight(a, n, rv1.data(), v);
    AccumulateLeft(a, m, n, w);
    if (!Diagonalize(a, m, n, w, v, rv1.data(), anorm))
    {
        return false;
    }
    for (int j = 1; j <= n; ++j)
    {
        // Finite input may still overflow on the way, so the result is checked too.
        if (!std::isfinite(w[j]))
        {
            return false;
        }
    }
    return true;
}

// Computes x = v * diag(1/w) * u^T * b. A zero w[j] is skipped and leaves its tmp entry at 0,
// which yields the shortest of the least squares solutions when the system is singular.
void svdksb(float** u, float* w, float** v, int m, int n, float* b, float* x)
{
    std::vector<float> tmp(static_cast<size_t>(n) + 1, 0.0f);
    for (int j = 1; j <= n; ++j)
    {
        if (w[j] != 0.0f)
        {
            float sum = 0.0f;
            for (int i = 1; i <= m; ++i)
            {
                sum += u[i][j] * b[i];
            }
            tmp[j] = sum / w[j];
        }
    }
    for (int j = 1; j <= n; ++j)
    {
        float sum = 0.0f;
        for (int k = 1; k <= n; ++k)
        {
            sum += v[j][k] * tmp[k];
        }
        x[j] = sum;
    }
}

// Finds the x of n values that brings A x closest to the m values of b. A and b are only read, and
// x is written only on success. For rows 1 and 1 with b = (1, 3), w is about 1.414, u^T b about
// 2.828 in size, and x = 2.
bool svd(float* x, float const** A, float const* b, int m, int n)
{
    if (m < 1 || n < 1)
    {
        return false;
    }
    WorkMatrix u(m + 1, n + 1);
    WorkMatrix v(n + 1, n + 1);
    std::vector<float> w(static_cast<size_t>(n) + 1, 0.0f);
    std::vector<float> rhs(static_cast<size_t>(m) + 1, 0.0f);
    std::vector<float> x1(static_cast<size_t>(n) + 1, 0.0f);
    for (int i = 1; i <= m; ++i)
    {
        for (int j = 1; j <= n; ++j)
        {
            u.rows()[i][j] = A[i - 1][j - 1];
        }
        rhs[i] = b[i - 1];
    }
    if (!svdcmp(u.rows(), m, n, w.data(), v.rows()))
    {
        return false;
    }
    float wmax = 0.0f;
    for (int j = 1; j <= n; ++j)
    {
        wmax = salt::gMax(wmax, w[j]);
    }
    // Relative to the largest value, so the scale of A does not matter: with wmax 10, values below
    // about 0.00001 are dropped instead of blowing up the solution when divided by.
    const float threshold = wmax * kSingularValueCutoff;
    for (int j = 1; j <= n; ++j)
    {
        if (w[j] < threshold)
        {
            w[j] = 0.0f;
        }
    }
    svdksb(u.rows(), w.data(), v.rows(), m, n, rhs.data(), x1.data());
    for (int j = 1; j <= n; ++j)
    {
        x[j - 1] = x1[j];
    }
    return true;
}
