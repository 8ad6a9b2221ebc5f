/*
 * Keeps one polygon as a linked list of corners and can replace it by its convex hull. AddPolygon
 * fills an empty hull, AddConvexHull takes in the corners of a second one and wraps the union, and
 * Reset empties the hull but saves list nodes for the next filling. The four extreme-corner
 * iterators and the centre are derived from the list, so a change of the list has to be followed
 * by Update.
 */
#include "WorldModel/ConvexHull.h"

#include "Utilities/Logger.h"
#include "salt/gmath.h"

namespace
{
// Corners closer than this in the plane are one corner (m).
constexpr float SAME_CORNER = 1e-5f;

// Direction of the planar vector from `from` to `to`, degrees.
float Direction(const salt::Vector3f& from, const salt::Vector3f& to)
{
    return (to - from).To2D().GetAngleDeg();
}
} // namespace

float CounterClockwiseTurn(float referenceAngle, const salt::Vector3f& from, const salt::Vector3f& to)
{
    float turn = salt::gNormalizeDeg(Direction(from, to) - referenceAngle);
    // With reference 90 and an edge along +x (0 degrees) the difference is -90, which ends up as
    // 270: a right turn counts as a long left one.
    if (turn < 0)
    {
        turn += 360.0f;
    }
    return turn;
}

ConvexHull::ConvexHull()
    : xMaxPoint(pointList.end()), xMinPoint(pointList.end()), yMaxPoint(pointList.end()),
      yMinPoint(pointList.end())
{
}

bool ConvexHull::AddPolygon(const std::vector<salt::Vector3f>& polygon)
{
    if (!pointList.empty())
    {
        return false;
    }
    auto corner = polygon.begin();
    for (; corner != polygon.end() && !spareCorners.empty(); ++corner)
    {
        // The node is filled and then moved over, so nothing is allocated until the spares run
        // out; the insert below copies whatever is left.
        spareCorners.front() = *corner;
        pointList.splice(pointList.end(), spareCorners, spareCorners.begin());
    }
    pointList.insert(pointList.end(), corner, polygon.end());
    Update();
    return true;
}

void ConvexHull::Reset()
{
    spareCorners.splice(spareCorners.end(), pointList);
    // A merged hull gives back more corners than the one polygon that refills it takes: kept all, the
    // spares of a hull that merges every cycle grew without end (about 50 bytes a message in a full match).
    if (spareCorners.size() > kSpareCorners)
    {
        spareCorners.resize(kSpareCorners);
    }
    Update();
}

void ConvexHull::AddConvexHull(ConvexHull& other)
{
    pointList.insert(pointList.end(), other.pointList.begin(), other.pointList.end());
    Update();
    CauculateConvexHull();
}

void ConvexHull::Update()
{
    xMaxPoint = xMinPoint = yMaxPoint = yMinPoint = pointList.begin();
    center.Zero();
    if (pointList.empty())
    {
        return;
    }
    for (Corner it = pointList.begin(); it != pointList.end(); ++it)
    {
        // On equal values the later corner wins, for all four extremes. yMinPoint is therefore the
        // last of equally low corners, not the leftmost.
        if (it->x() >= xMaxPoint->x())
        {
            xMaxPoint = it;
        }
        if (it->x() <= xMinPoint->x())
        {
            xMinPoint = it;
        }
        if (it->y() >= yMaxPoint->y())
        {
            yMaxPoint = it;
        }
        if (it->y() <= yMinPoint->y())
        {
            yMinPoint = it;
        }
        center += *it;
    }
    center /= static_cast<float>(pointList.size());
}

ConvexHull::Corner ConvexHull::FindNextPoint(Corner current, float referenceAngle)
{
    Corner best = pointList.end();
    // Starting at 180 with a strict comparison shuts out corners straight behind or to the right.
    // Of equal turns the earlier corner in the list wins, so a corner in the middle of a straight
    // edge may be kept or skipped.
    float bestTurn = 180.0f;
    for (Corner it = pointList.begin(); it != pointList.end(); ++it)
    {
        if (it == current)
        {
            continue;
        }
        const float turn = CounterClockwiseTurn(referenceAngle, *current, *it);
        if (turn < bestTurn)
        {
            best = it;
            bestTurn = turn;
        }
    }
    return best;
}

// Erasing may leave an extreme iterator on a removed corner, so Update has to run before any of
// the four is read again.
void ConvexHull::dropDuplicateCorners()
{
    for (Corner it = pointList.begin(); it != pointList.end(); ++it)
    {
        for (Corner other = std::next(it); other != pointList.end();)
        {
            if ((*other - *it).To2D().Length() < SAME_CORNER)
            {
                other = pointList.erase(other);
            }
            else
            {
                ++other;
            }
        }
    }
}

void ConvexHull::CauculateConvexHull()
{
    dropDuplicateCorners();
    Update();
    if (pointList.empty())
    {
        return;
    }
    // Gift wrapping from the lowest corner, the leftmost of equally low ones: every other corner then lies
    // less than 180 degrees counter-clockwise from +x, also when all are on one horizontal line. Every
    // step removes the corner it leaves, so the walk ends after at most n steps.
    Corner start = yMinPoint;
    // Update settles ties by list order, so the leftmost of the lowest corners has to be searched
    // for here.
    for (Corner it = pointList.begin(); it != pointList.end(); ++it)
    {
        if (it->y() == start->y() && it->x() < start->x())
        {
            start = it;
        }
    }
    std::list<salt::Vector3f> result(1, *start);
    // For the square (0,0), (1,0), (1,1), (0,1) with (0.5,0.5) inside, the walk starts at (0,0)
    // and (1,0) wins with turn 0. Each later step turns 90 degrees, less than the 135 to the inner
    // corner, until the start comes up again and the inner corner is left out.
    Corner next = FindNextPoint(start, 0.0f);
    if (next != pointList.end())
    {
        float direction = Direction(*start, *next);
        result.push_back(*next);
        while (true)
        {
            const Corner previous = next;
            next = FindNextPoint(previous, direction);
            // end() stops a walk along a straight line, where the way back would be a turn of 180;
            // meeting the start closes the polygon.
            if (next == pointList.end() || next == start)
            {
                break;
            }
            direction = Direction(*previous, *next);
            result.push_back(*next);
            // Erased only after direction has read it. The start is not erased, as the walk must
            // find it again, and removing another list node leaves next and start valid.
            pointList.erase(previous);
        }
    }
    pointList.swap(result);
    Update();
}

salt::Vector3f& ConvexHull::Center()
{
    return center;
}

// Whoever changes corners through this reference must call Update, or the extremes and the centre
// no longer fit.
std::list<salt::Vector3f>& ConvexHull::GetPointList()
{
    return pointList;
}

// Needs at least one corner, as do YLength and MaxLength: the iterators of an empty hull are end()
// and must not be dereferenced.
float ConvexHull::XLength() const
{
    return xMaxPoint->x() - xMinPoint->x();
}

float ConvexHull::YLength() const
{
    return yMaxPoint->y() - yMinPoint->y();
}

// Compares just two spans, between the x extremes and between the y extremes, not every pair of
// corners.
float ConvexHull::MaxLength() const
{
    return salt::gMax((*xMaxPoint - *xMinPoint).To2D().Length(), (*yMaxPoint - *yMinPoint).To2D().Length());
}

ConvexHull::Corner ConvexHull::XMaxPoint() const
{
    return xMaxPoint;
}

ConvexHull::Corner ConvexHull::XMinPoint() const
{
    return xMinPoint;
}

ConvexHull::Corner ConvexHull::YMaxPoint() const
{
    return yMaxPoint;
}

ConvexHull::Corner ConvexHull::YMinPoint() const
{
    return yMinPoint;
}

void ConvexHull::Test() const
{
    LogStream& log = StaticModule<Logger>::getInstance()["ActionLog"];
    log << "*********************************ConvexHull Test Start*************************************"
        << std::endl;
    for (const salt::Vector3f& corner : pointList)
    {
        log << corner << std::endl;
    }
    if (!pointList.empty())
    {
        const salt::Vector3f origin;
        log << "XLength: " << XLength() << " YLength: " << YLength() << " MaxLength: " << MaxLength()
            << std::endl;
        log << "Center: " << center << std::endl;
        log << " XMaxPoint: " << *xMaxPoint << " Angle: " << Direction(origin, *xMaxPoint) << std::endl;
        log << " YMaxPoint: " << *yMaxPoint << " Angle: " << Direction(origin, *yMaxPoint) << std::endl;
        log << " XMinPoint: " << *xMinPoint << " Angle: " << Direction(origin, *xMinPoint) << std::endl;
        log << " YMinPoint: " << *yMinPoint << " Angle: " << Direction(origin, *yMinPoint) << std::endl;
    }
    log << "********************************ConvexHull Test End***************************************"
        << std::endl;
}
