// Interpolating cubic spline through break points, with a given end slope or a natural end at each end.
#pragma once

#include <vector>

class Spline
{
  public:
    Spline();
    // Zero end slopes at both ends.
    Spline(float const* knots, float const* values, int count);

    // Copies knots[0..count-1] and values[0..count-1]; an end slope above 9.9e29 makes that end natural.
    // Until General runs the spline interpolates linearly.
    void SetBreakPoints(float const* knots, float const* values, int count, float firstSlope,
                        float lastSlope);
    // Computes the second derivatives at the knots; false for fewer than two knots or a non-finite result,
    // which leaves the spline linear between its knots.
    bool General();
    // Value (der 0), first (der 1) or second derivative (der 2) at at; outside the knots the end cubics
    // extrapolate.
    float GetYGivenX(float at, int der) const;

  private:
    // 1-based like the classic formulation: entry 0 is not used. Vectors, so that a copy owns its knots.
    std::vector<float> x;  // knot abscissae, strictly increasing
    std::vector<float> y;  // values at the knots
    std::vector<float> y2; // second derivatives at the knots
    float yp1;             // first derivative at the first knot
    float ypn;             // first derivative at the last knot
    int n;                 // number of knots
};
