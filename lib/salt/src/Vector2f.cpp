/*
 * Two-component float arithmetic. The compound operators change the vector in place and return it,
 * so calls can be chained. Normalize divides by Length through operator/=, and Normalized does the
 * same on a copy.
 */
#include "salt/Vector2f.h"

#include <cmath>

namespace salt
{

Vector2f& Vector2f::operator+=(const Vector2f& v)
{
    mX += v.mX;
    mY += v.mY;
    return *this;
}

Vector2f& Vector2f::operator-=(const Vector2f& v)
{
    mX -= v.mX;
    mY -= v.mY;
    return *this;
}

Vector2f& Vector2f::operator*=(float s)
{
    mX *= s;
    mY *= s;
    return *this;
}

Vector2f& Vector2f::operator/=(float s)
{
    mX /= s;
    mY /= s;
    return *this;
}

float Vector2f::Length() const
{
    return std::sqrt(SquareLength());
}

Vector2f& Vector2f::Normalize()
{
    const float len = Length();
    // A zero vector has no direction; it stays zero instead of turning into NaN through 0/0.
    if (len > 0.0f)
    {
        *this /= len;
    }
    return *this;
}

Vector2f Vector2f::Normalized() const
{
    Vector2f v(*this);
    return v.Normalize();
}

float Vector2f::GetAngleRad() const
{
    if (mX == 0.0f && mY == 0.0f)
    {
        return 0.0f;
    }
    return std::atan2(mY, mX);
}

float Vector2f::GetAngleDeg() const
{
    // atan2 spans -pi to pi, so the result spans -180 to 180: (0, -1) gives -90.
    return GetAngleRad() * 180.0f / 3.14159265358979323846f;
}

std::ostream& operator<<(std::ostream& out, const Vector2f& v)
{
    return out << '(' << v.x() << ", " << v.y() << ')';
}

} // namespace salt
