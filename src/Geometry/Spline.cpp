/*
 * Solves for the second derivatives of a cubic through given knots, then evaluates the curve piece
 * by piece. SetBreakPoints copies the data and zeroes the second derivatives, General fills them
 * in, and GetYGivenX only reads them. New break points therefore need another General call before
 * the curve is smooth again.
 */
#include "Geometry/Spline.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iostream>

namespace
{

const float kNaturalEnd = 9.9e29f;

} // namespace

Spline::Spline() : yp1(0.0f), ypn(0.0f), n(0)
{
}

Spline::Spline(float const* knots, float const* values, int count) : Spline()
{
    SetBreakPoints(knots, values, count, 0.0f, 0.0f);
}

void Spline::SetBreakPoints(float const* knots, float const* values, int count, float firstSlope,
                            float lastSlope)
{
    assert(count <= 0 || (knots != nullptr && values != nullptr));
    n = std::max(count, 0);
    yp1 = firstSlope;
    ypn = lastSlope;
    x.assign(static_cast<size_t>(n) + 1, 0.0f);
    y.assign(static_cast<size_t>(n) + 1, 0.0f);
    y2.assign(static_cast<size_t>(n) + 1, 0.0f);
    std::copy(knots, knots + n, x.begin() + 1);
    std::copy(values, values + n, y.begin() + 1);
}

// Solves a tridiagonal system: the forward sweep keeps its factors in y2 and the right-hand side
// in u, then back substitution turns y2 into second derivatives. Knots 0, 1 with values 0, 1 and
// zero slopes give u[1] = 3, y2[2] = -4.5 / 0.75 = -6 and y2[1] = 3 + 3 = 6.
bool Spline::General()
{
    if (n < 2)
    {
        return false;
    }
    std::vector<float> u(static_cast<size_t>(n) + 1, 0.0f);
    if (yp1 > kNaturalEnd)
    {
        y2[1] = 0.0f;
        u[1] = 0.0f;
    }
    else
    {
        y2[1] = -0.5f;
        u[1] = (3.0f / (x[2] - x[1])) * ((y[2] - y[1]) / (x[2] - x[1]) - yp1);
    }
    for (int i = 2; i <= n - 1; ++i)
    {
        // With increasing knots sig lies between 0 and 1 and p stays above 1, so the divisions by
        // p are well defined.
        const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const float p = sig * y2[i - 1] + 2.0f;
        y2[i] = (sig - 1.0f) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0f * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    float qn = 0.0f;
    float un = 0.0f;
    if (ypn <= kNaturalEnd)
    {
        qn = 0.5f;
        un = (3.0f / (x[n] - x[n - 1])) * (ypn - (y[n] - y[n - 1]) / (x[n] - x[n - 1]));
    }
    y2[n] = (un - qn * u[n - 1]) / (qn * y2[n - 1] + 1.0f);
    for (int k = n - 1; k >= 1; --k)
    {
        y2[k] = y2[k] * y2[k + 1] + u[k];
    }
    // Equal knots give infinities as well as NaNs; either would spoil every later evaluation.
    if (!std::all_of(y2.begin() + 1, y2.end(), [](float v) { return std::isfinite(v); }))
    {
        std::fill(y2.begin(), y2.end(), 0.0f);
        return false;
    }
    return true;
}

float Spline::GetYGivenX(float at, int der) const
{
    if (der < 0)
    {
        std::cout << "(Spline) GetYGivenX der error";
        return 0.0f;
    }
    if (n == 0)
    {
        return 0.0f;
    }
    if (n == 1)
    {
        return der == 0 ? y[1] : 0.0f;
    }
    // Bisection for the interval around at. A time exactly on an inner knot selects the interval
    // to its right; times outside the knots end up in the first or last interval.
    int lo = 1;
    int hi = n;
    while (hi - lo > 1)
    {
        const int mid = (hi + lo) / 2;
        if (x[mid] > at)
        {
            hi = mid;
        }
        else
        {
            lo = mid;
        }
    }
    const float h = x[hi] - x[lo];
    if (h == 0.0f)
    {
        std::cout << "Bad x input to routine splint";
        return der == 0 ? y[lo] : 0.0f;
    }
    // Linear weights with a + b = 1. The cubic terms vanish where either weight is 1, so the curve
    // passes through the knot values.
    const float a = (x[hi] - at) / h;
    const float b = (at - x[lo]) / h;
    switch (der)
    {
    case 0:
        return a * y[lo] + b * y[hi] + ((a * a * a - a) * y2[lo] + (b * b * b - b) * y2[hi]) * (h * h) / 6.0f;
    case 1:
        return (y[hi] - y[lo]) / h - (3.0f * a * a - 1.0f) * h * y2[lo] / 6.0f +
               (3.0f * b * b - 1.0f) * h * y2[hi] / 6.0f;
    case 2:
        return a * y2[lo] + b * y2[hi];
    default:
        return 0.0f;
    }
}
