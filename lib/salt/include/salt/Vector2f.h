// Planar vector of the salt layer (x, y), used for field positions and walk steps.
#pragma once

#include <ostream>

namespace salt
{

class Vector2f
{
  public:
    Vector2f() = default;
    Vector2f(float x, float y) : mX(x), mY(y) {}

    float& x() { return mX; }
    float x() const { return mX; }
    float& y() { return mY; }
    float y() const { return mY; }
    float& operator[](int i) { return i == 0 ? mX : mY; }
    float operator[](int i) const { return i == 0 ? mX : mY; }

    void Set(float x, float y)
    {
        mX = x;
        mY = y;
    }
    void Zero() { Set(0.0f, 0.0f); }

    Vector2f operator+(const Vector2f& v) const { return Vector2f(mX + v.mX, mY + v.mY); }
    Vector2f operator-(const Vector2f& v) const { return Vector2f(mX - v.mX, mY - v.mY); }
    Vector2f operator-() const { return Vector2f(-mX, -mY); }
    Vector2f operator*(float s) const { return Vector2f(mX * s, mY * s); }
    Vector2f operator/(float s) const { return Vector2f(mX / s, mY / s); }
    Vector2f& operator+=(const Vector2f& v);
    Vector2f& operator-=(const Vector2f& v);
    Vector2f& operator*=(float s);
    Vector2f& operator/=(float s);
    bool operator==(const Vector2f& v) const { return mX == v.mX && mY == v.mY; }
    bool operator!=(const Vector2f& v) const { return !(*this == v); }

    float Dot(const Vector2f& v) const { return mX * v.mX + mY * v.mY; }
    float SquareLength() const { return Dot(*this); }
    float Length() const;
    // Scales to unit length; a zero vector stays zero.
    Vector2f& Normalize();
    Vector2f Normalized() const;
    // Direction of the vector, atan2(y, x); 0 for the zero vector.
    float GetAngleRad() const;
    float GetAngleDeg() const;

  private:
    float mX = 0.0f;
    float mY = 0.0f;
};

inline Vector2f operator*(float s, const Vector2f& v)
{
    return v * s;
}

// Text form: "(x, y)" with the stream's current number format.
std::ostream& operator<<(std::ostream& out, const Vector2f& v);

} // namespace salt
