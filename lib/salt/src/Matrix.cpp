/*
 * Implements the pose matrix on a row-by-row 4x4 array. The setters for rotation and translation
 * overwrite the whole matrix, the static getters build a fresh one through them, and the turning
 * and moving methods multiply such a matrix on from the right. Vectors are handled through the
 * upper three rows only, while products, sums and transposition work on all sixteen elements.
 */
#include "salt/Matrix.h"

#include <cmath>

namespace salt
{

Matrix::Matrix()
{
    Identity();
}

Matrix::Matrix(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
               float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    : mM{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
{
}

void Matrix::Identity()
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            mM[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
}

void Matrix::Zero()
{
    for (auto& row : mM)
    {
        for (float& e : row)
        {
            e = 0.0f;
        }
    }
}

// The tolerance applies to each element on its own, and a deviation equal to it still passes; with
// the default of 0 every element must match exactly.
bool Matrix::IsIdentity(float tolerance) const
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            const float expected = r == c ? 1.0f : 0.0f;
            if (std::fabs(mM[r][c] - expected) > tolerance)
            {
                return false;
            }
        }
    }
    return true;
}

void Matrix::RotationX(float rad)
{
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    *this = Matrix(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

// The sine signs are mirrored compared with the other two axes, as a right-handed turn about y
// takes z towards x: at 90 degrees (0, 0, 1) becomes (1, 0, 0).
void Matrix::RotationY(float rad)
{
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    *this = Matrix(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

// Right-handed as well: at 90 degrees (1, 0, 0) becomes (0, 1, 0).
void Matrix::RotationZ(float rad)
{
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    *this = Matrix(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void Matrix::Translation(const Vector3f& v)
{
    // Resets everything first, because SetPos touches only the position and would leave an old
    // rotation in place.
    Identity();
    SetPos(v);
}

Matrix Matrix::GetRotationX(float rad)
{
    Matrix m;
    m.RotationX(rad);
    return m;
}

Matrix Matrix::GetRotationY(float rad)
{
    Matrix m;
    m.RotationY(rad);
    return m;
}

Matrix Matrix::GetRotationZ(float rad)
{
    Matrix m;
    m.RotationZ(rad);
    return m;
}

Matrix Matrix::GetTranslation(const Vector3f& v)
{
    Matrix m;
    m.Translation(v);
    return m;
}

// The factor stands on the right, so the turn is about the pose's own x axis and the position
// stays; on the left it would turn about the outer axis and swing the position as well.
void Matrix::RotateX(float rad)
{
    *this = *this * GetRotationX(rad);
}
void Matrix::RotateY(float rad)
{
    *this = *this * GetRotationY(rad);
}
void Matrix::RotateZ(float rad)
{
    *this = *this * GetRotationZ(rad);
}
// The new position is R * v + p: a pose turned 90 degrees about z and moved by (1, 0, 0) goes one
// unit along the outer y axis.
void Matrix::Translate(const Vector3f& v)
{
    *this = *this * GetTranslation(v);
}

void Matrix::SetPos(const Vector3f& p)
{
    SetColumn(3, p);
}

Vector3f Matrix::Column(int column) const
{
    return Vector3f(mM[0][column], mM[1][column], mM[2][column]);
}

void Matrix::SetColumn(int column, const Vector3f& v)
{
    // Stops before the fourth row, so the 0 or 1 at the foot of the column is kept.
    for (int r = 0; r < 3; ++r)
    {
        mM[r][column] = v[r];
    }
}

Vector3f Matrix::Row(int row) const
{
    return Vector3f(mM[row][0], mM[row][1], mM[row][2]);
}

Vector3f Matrix::Rotate(const Vector3f& v) const
{
    return Vector3f(Row(0).Dot(v), Row(1).Dot(v), Row(2).Dot(v));
}

// Dotting with the columns multiplies by the transposed rotation without building it. This undoes
// Rotate only while the axes are perpendicular and of unit length.
Vector3f Matrix::InverseRotate(const Vector3f& v) const
{
    return Vector3f(Column(0).Dot(v), Column(1).Dot(v), Column(2).Dot(v));
}

Vector3f Matrix::Transform(const Vector3f& v) const
{
    return Rotate(v) + Pos();
}

Matrix Matrix::InvertRotationMatrix() const
{
    // Starts as the identity, which supplies the fourth row that the loops leave alone.
    Matrix inv;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            inv.mM[r][c] = mM[c][r];
        }
    }
    // For a 90 degree turn about z at (1, 2, 0), R^T * p is (2, -1, 0), so the inverse has its
    // position at (-2, 1, 0).
    inv.SetPos(-InverseRotate(Pos()));
    return inv;
}

Matrix Matrix::Transposed() const
{
    Matrix t;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            t.mM[r][c] = mM[c][r];
        }
    }
    return t;
}

Matrix Matrix::operator*(const Matrix& m) const
{
    // The product is gathered in a separate matrix, so the operands stay intact while being read,
    // even when both are the same object.
    Matrix p;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum += mM[r][k] * m.mM[k][c];
            }
            p.mM[r][c] = sum;
        }
    }
    return p;
}

Matrix Matrix::operator+(const Matrix& m) const
{
    Matrix s;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            s.mM[r][c] = mM[r][c] + m.mM[r][c];
        }
    }
    return s;
}

Matrix Matrix::operator-(const Matrix& m) const
{
    // The product binds first, so m is negated and then added.
    return *this + m * -1.0f;
}

Matrix Matrix::operator*(float s) const
{
    Matrix p;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            p.mM[r][c] = mM[r][c] * s;
        }
    }
    return p;
}

std::ostream& operator<<(std::ostream& out, const Matrix& m)
{
    for (int r = 0; r < 4; ++r)
    {
        out << '[' << m(r, 0) << ' ' << m(r, 1) << ' ' << m(r, 2) << ' ' << m(r, 3) << "]\n";
    }
    return out;
}

} // namespace salt
