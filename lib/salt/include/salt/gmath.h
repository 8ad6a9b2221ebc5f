// Scalar helpers of the salt layer: trigonometry, clamping and angle folding.
#pragma once

#include <cmath>

namespace salt
{

// Has float precision, so the double versions of the functions below carry its rounding too.
constexpr float gPI = 3.14159265358979323846f;

template <typename T> inline T gSin(T rad)
{
    return std::sin(rad);
}
template <typename T> inline T gCos(T rad)
{
    return std::cos(rad);
}
template <typename T> inline T gTan(T rad)
{
    return std::tan(rad);
}
// Values outside [-1, 1] give NaN; nothing is clamped here or in gArcCos.
template <typename T> inline T gArcSin(T v)
{
    return std::asin(v);
}
template <typename T> inline T gArcCos(T v)
{
    return std::acos(v);
}
template <typename T> inline T gArcTan2(T y, T x)
{
    return std::atan2(y, x);
}
template <typename T> inline T gSqrt(T v)
{
    return std::sqrt(v);
}
template <typename T> inline T gPow(T base, T exponent)
{
    return std::pow(base, exponent);
}
template <typename T> inline T gAbs(T v)
{
    return v < T(0) ? -v : v;
}

// -1 for negative values, +1 otherwise (zero counts as positive).
template <typename T> inline int gSign(T v)
{
    return v < T(0) ? -1 : 1;
}

// When the comparison is false, b is returned, so a NaN in either argument yields b.
template <typename T> inline T gMin(T a, T b)
{
    return a < b ? a : b;
}
template <typename T> inline T gMax(T a, T b)
{
    return a > b ? a : b;
}

template <typename T> inline T gDegToRad(T deg)
{
    return deg * T(gPI) / T(180);
}
template <typename T> inline T gRadToDeg(T rad)
{
    return rad * T(180) / T(gPI);
}

// Folds an angle in degrees into (-180, 180].
template <typename T> inline T gNormalizeDeg(T deg)
{
    // fmod of an infinity would be NaN; non-finite input is handed back unchanged instead.
    if (!std::isfinite(deg))
    {
        return deg;
    }
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 540 gives 180 and stays, -190 becomes 170, and -180 becomes 180.
    T r = std::fmod(deg, T(360));
    if (r > T(180))
    {
        r -= T(360);
    }
    else if (r <= T(-180))
    {
        r += T(360);
    }
    return r;
}

// Folds an angle in radians into (-pi, pi].
template <typename T> inline T gNormalizeRad(T rad)
{
    if (!std::isfinite(rad))
    {
        return rad;
    }
    const T twoPi = T(2) * T(gPI);
    // Same folding as in gNormalizeDeg: the remainder lies within one full turn of zero, so at
    // most one turn is added or taken away.
    T r = std::fmod(rad, twoPi);
    if (r > T(gPI))
    {
        r -= twoPi;
    }
    else if (r <= -T(gPI))
    {
        r += twoPi;
    }
    return r;
}

} // namespace salt
