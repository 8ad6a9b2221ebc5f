/*
 * Fits a pose sequence with one scalar cubic per matrix entry, using an index table to split poses
 * into entries and put them together again. SetBreakPoints only copies the samples; General then
 * passes them to the entry splines, so evaluation follows new data only after General has run. The
 * entries are interpolated independently of each other.
 */
#include "Geometry/MatrixSpline.h"

namespace
{

struct Entry
{
    int row;
    int column;
};

// Spline index -> pose element: the rotation row by row, then the position.
constexpr Entry kEntryElements[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2},
                                    {2, 0}, {2, 1}, {2, 2}, {0, 3}, {1, 3}, {2, 3}};

} // namespace

MatrixSpline::MatrixSpline() : yp1(0.0f), ypn(0.0f), n(0)
{
}

MatrixSpline::MatrixSpline(float const* times, salt::Matrix const* poses, int count) : MatrixSpline()
{
    SetBreakPoints(times, poses, count, 0.0f, 0.0f);
}

void MatrixSpline::SetBreakPoints(float const* times, salt::Matrix const* poses, int count, float firstSlope,
                                  float lastSlope)
{
    n = count < 0 ? 0 : count;
    yp1 = firstSlope;
    ypn = lastSlope;
    x.assign(n + 1, 0.0f);
    for (auto& values : y)
    {
        values.assign(n + 1, 0.0f);
    }
    for (int i = 1; i <= n; ++i)
    {
        x[i] = times[i - 1];
        for (int e = 0; e < kEntries; ++e)
        {
            y[e][i] = poses[i - 1](kEntryElements[e].row, kEntryElements[e].column);
        }
    }
}

bool MatrixSpline::General()
{
    for (int e = 0; e < kEntries; ++e)
    {
        // Skipping slot 0 hands over the 0-based arrays the spline expects. Fewer than two poses
        // fail at the first entry.
        splines[e].SetBreakPoints(x.data() + 1, y[e].data() + 1, n, 0.0f, 0.0f);
        if (!splines[e].General())
        {
            return false;
        }
    }
    return true;
}

salt::Matrix MatrixSpline::GetYGivenX(float at, int der) const
{
    salt::Matrix pose;
    for (int e = 0; e < kEntries; ++e)
    {
        pose(kEntryElements[e].row, kEntryElements[e].column) = splines[e].GetYGivenX(at, der);
    }
    return pose;
}
