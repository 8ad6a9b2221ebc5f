// Interpolates a sequence of poses over time: one cubic spline per rotation and position entry.
#pragma once

#include <array>
#include <vector>

#include "Geometry/Spline.h"
#include "salt/Matrix.h"

class MatrixSpline
{
  public:
    MatrixSpline();
    // Knots at x[0..n-1] (s) with the poses poses[0..n-1]; zero end slopes.
    MatrixSpline(float const* x, salt::Matrix const* poses, int n);

    MatrixSpline(MatrixSpline const&) = delete;
    MatrixSpline& operator=(MatrixSpline const&) = delete;

    void SetBreakPoints(float const* x, salt::Matrix const* poses, int n, float yp1, float ypn);
    // Builds the twelve entry splines in order; false at the first that fails.
    bool General();
    // The interpolated pose (der 0) or the derivatives of its entries (der 1, 2); the fourth row stays
    // (0, 0, 0, 1) and the rotation is not re-orthogonalised.
    salt::Matrix GetYGivenX(float x, int der) const;

  private:
    static constexpr int kEntries = 12;

    // 1-based like the splines: entry 0 is not used.
    std::vector<float> x;                       // s, knot times
    std::array<Spline, kEntries> splines;       // one per pose entry
    std::array<std::vector<float>, kEntries> y; // entry values at the knots
    float yp1;                                  // end slope at the first knot, stored only
    float ypn;                                  // end slope at the last knot, stored only
    int n;                                      // number of knots
};
