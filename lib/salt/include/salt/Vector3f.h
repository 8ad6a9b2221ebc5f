// Spatial vector of the salt layer (x, y, z), used for positions, axes and sensor values.
#pragma once

#include <ostream>

#include "salt/Vector2f.h"

namespace salt
{

class Vector3f
{
  public:
    Vector3f() = default;
    Vector3f(float x, float y, float z) : mV{x, y, z} {}

    float& x() { return mV[0]; }
    float x() const { return mV[0]; }
    float& y() { return mV[1]; }
    float y() const { return mV[1]; }
    float& z() { return mV[2]; }
    float z() const { return mV[2]; }
    float& operator[](int i) { return mV[i]; }
    float operator[](int i) const { return mV[i]; }

    void Set(float x, float y, float z)
    {
        mV[0] = x;
        mV[1] = y;
        mV[2] = z;
    }
    void Zero() { Set(0.0f, 0.0f, 0.0f); }

    Vector3f operator+(const Vector3f& v) const;
    Vector3f operator-(const Vector3f& v) const;
    Vector3f operator-() const { return Vector3f(-mV[0], -mV[1], -mV[2]); }
    Vector3f operator*(float s) const { return Vector3f(mV[0] * s, mV[1] * s, mV[2] * s); }
    Vector3f operator/(float s) const { return Vector3f(mV[0] / s, mV[1] / s, mV[2] / s); }
    Vector3f& operator+=(const Vector3f& v);
    Vector3f& operator-=(const Vector3f& v);
    Vector3f& operator*=(float s);
    Vector3f& operator/=(float s);
    bool operator==(const Vector3f& v) const;
    bool operator!=(const Vector3f& v) const { return !(*this == v); }

    float Dot(const Vector3f& v) const { return mV[0] * v.mV[0] + mV[1] * v.mV[1] + mV[2] * v.mV[2]; }
    Vector3f Cross(const Vector3f& v) const;
    float SquareLength() const { return Dot(*this); }
    float Length() const;
    // Scales to unit length; a zero vector stays zero.
    Vector3f& Normalize();
    Vector3f Normalized() const;
    // The x and y components.
    Vector2f To2D() const { return Vector2f(mV[0], mV[1]); }

  private:
    float mV[3] = {0.0f, 0.0f, 0.0f};
};

inline Vector3f operator*(float s, const Vector3f& v)
{
    return v * s;
}

// Text form: "(x, y, z)" with the stream's current number format.
std::ostream& operator<<(std::ostream& out, const Vector3f& v);

} // namespace salt
