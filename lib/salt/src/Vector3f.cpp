/*
 * Three-component float arithmetic over the array mV. Plus, minus and Cross build a new vector,
 * while the compound operators and Normalize change this one and return it for chaining.
 * Normalized works on a copy.
 */
#include "salt/Vector3f.h"

#include <cmath>

namespace salt
{

Vector3f Vector3f::operator+(const Vector3f& v) const
{
    return Vector3f(mV[0] + v.mV[0], mV[1] + v.mV[1], mV[2] + v.mV[2]);
}

Vector3f Vector3f::operator-(const Vector3f& v) const
{
    return Vector3f(mV[0] - v.mV[0], mV[1] - v.mV[1], mV[2] - v.mV[2]);
}

Vector3f& Vector3f::operator+=(const Vector3f& v)
{
    for (int i = 0; i < 3; ++i)
    {
        mV[i] += v.mV[i];
    }
    return *this;
}

Vector3f& Vector3f::operator-=(const Vector3f& v)
{
    for (int i = 0; i < 3; ++i)
    {
        mV[i] -= v.mV[i];
    }
    return *this;
}

Vector3f& Vector3f::operator*=(float s)
{
    // The reference makes the loop write into mV; a plain float would scale copies.
    for (float& c : mV)
    {
        c *= s;
    }
    return *this;
}

Vector3f& Vector3f::operator/=(float s)
{
    for (float& c : mV)
    {
        c /= s;
    }
    return *this;
}

bool Vector3f::operator==(const Vector3f& v) const
{
    // Exact comparison without tolerance: results that differ by rounding are unequal, and a NaN
    // component makes a vector unequal even to itself.
    return mV[0] == v.mV[0] && mV[1] == v.mV[1] && mV[2] == v.mV[2];
}

Vector3f Vector3f::Cross(const Vector3f& v) const
{
    // Order matters, as swapping the operands flips the sign: (1,0,0) with (0,1,0) gives (0,0,1).
    return Vector3f(mV[1] * v.mV[2] - mV[2] * v.mV[1], mV[2] * v.mV[0] - mV[0] * v.mV[2],
                    mV[0] * v.mV[1] - mV[1] * v.mV[0]);
}

float Vector3f::Length() const
{
    return std::sqrt(SquareLength());
}

Vector3f& Vector3f::Normalize()
{
    const float len = Length();
    // The zero vector is left unchanged, which avoids 0/0.
    if (len > 0.0f)
    {
        *this /= len;
    }
    return *this;
}

Vector3f Vector3f::Normalized() const
{
    Vector3f v(*this);
    return v.Normalize();
}

std::ostream& operator<<(std::ostream& out, const Vector3f& v)
{
    return out << '(' << v.x() << ", " << v.y() << ", " << v.z() << ')';
}

} // namespace salt
