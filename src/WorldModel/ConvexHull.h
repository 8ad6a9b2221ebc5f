// One obstacle polygon on the ground plane (x and y count, z is carried along).
#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "salt/Vector3f.h"

// Counter-clockwise turn (degrees, [0, 360)) from the direction referenceAngle (degrees) to the planar edge
// from-to.
float CounterClockwiseTurn(float referenceAngle, const salt::Vector3f& from, const salt::Vector3f& to);

class ConvexHull
{
  public:
    typedef std::list<salt::Vector3f>::iterator Corner;

    ConvexHull();
    // The extreme-corner iterators point into this hull's own list.
    ConvexHull(const ConvexHull&) = delete;
    ConvexHull& operator=(const ConvexHull&) = delete;

    // Only on an empty hull: takes the corners in the given order; false otherwise.
    bool AddPolygon(const std::vector<salt::Vector3f>& polygon);
    // Empties the hull; its corner storage is kept for the next polygon.
    void Reset();
    // Grows this hull to the convex hull of both corner sets.
    void AddConvexHull(ConvexHull& other);
    // Extreme corners and centre.
    void Update();
    // Replaces the corners by their convex hull, counter-clockwise from the lowest corner.
    void CauculateConvexHull();
    // The corner with the smallest counter-clockwise turn below 180 degrees from the direction
    // referenceAngle (degrees) as seen from current; end() when there is none.
    Corner FindNextPoint(Corner current, float referenceAngle);

    salt::Vector3f& Center();
    std::list<salt::Vector3f>& GetPointList();
    float XLength() const;
    float YLength() const;
    float MaxLength() const;
    void Test() const;

    // Extreme corners; end() of the corner list while the hull is empty.
    Corner XMaxPoint() const;
    Corner XMinPoint() const;
    Corner YMaxPoint() const;
    Corner YMinPoint() const;

  private:
    // Spare corners a hull keeps: more than the largest area (the ball's octagon) ever takes.
    static constexpr std::size_t kSpareCorners = 16;

    // Drops corners that repeat an earlier one in x and y; the wrapping needs distinct corners.
    void dropDuplicateCorners();

    std::list<salt::Vector3f> pointList;    // m, field frame
    std::list<salt::Vector3f> spareCorners; // emptied corners, reused by AddPolygon
    Corner xMaxPoint;
    Corner xMinPoint;
    Corner yMaxPoint;
    Corner yMinPoint;
    salt::Vector3f center; // m, field frame, mean of all corners
};
