/*
 * Turns the ground areas of one cycle into obstacle polygons and tests paths against them. AddArea
 * makes one hull per area, MergeConvexHull joins those that lie close together and copies the
 * corners to the output, and Clear retires the hulls for reuse. Distances come from rotating
 * calipers when both hulls are convex and counter-clockwise, otherwise from comparing all pairs of
 * edges. The path tests read the live hulls, not the output, so they have to run before Clear,
 * while the output outlasts it.
 */
#include "WorldModel/ConvexHullManager.h"

#include <cmath>
#include <iterator>

#include "Utilities/Logger.h"
#include "salt/gmath.h"

namespace
{
constexpr float MERGE_DISTANCE = 0.2f; // m
constexpr float NO_DISTANCE = 9e23f;   // m, farther than anything on the field
constexpr float ON_SEGMENT = 1e-6f;    // m
constexpr float PARALLEL = 1e-6f;      // degrees
constexpr float MIN_AREA = 1e-9f;      // m^2; less is a point or a line
// m; the bounding boxes must be this much farther apart than the merge distance before the distance
// itself is skipped, so that rounding in it could not have merged the pair.
constexpr float BOX_MARGIN = 0.01f;

float Cross(const salt::Vector2f& u, const salt::Vector2f& v)
{
    return u.x() * v.y() - v.x() * u.y();
}

// The calipers need a convex, counter-clockwise polygon with an area.
bool IsConvexCounterClockwise(const std::list<salt::Vector3f>& corners)
{
    if (corners.size() < 3)
    {
        return false;
    }
    // Sums twice the signed area: the unit square taken counter-clockwise gives 2, a clockwise
    // polygon a negative value. The loop also rejects a right turn at a corner, though corners in
    // the middle of a straight edge pass.
    float doubleArea = 0;
    for (auto it = corners.begin(); it != corners.end(); ++it)
    {
        auto next = std::next(it) == corners.end() ? corners.begin() : std::next(it);
        auto after = std::next(next) == corners.end() ? corners.begin() : std::next(next);
        doubleArea += Cross(it->To2D(), next->To2D());
        if (Cross((*next - *it).To2D(), (*after - *next).To2D()) < -MIN_AREA)
        {
            return false;
        }
    }
    return doubleArea > 2 * MIN_AREA;
}

// Smallest distance between any edge of one polygon and any edge of the other (a lone corner is an
// edge of length 0); right for any shapes that do not cross.
// The gap between the bounding boxes already keeps the hulls from merging; each distance the merge
// could compute is between a corner and an edge, so never below that gap.
bool BoxesFarApart(ConvexHull& first, ConvexHull& second)
{
    if (first.GetPointList().empty() || second.GetPointList().empty())
    {
        return false;
    }
    // The gap is negative while the boxes overlap in both axes. Boxes reaching over x from 0 to 1
    // and from 1.5 to 2 are at least 0.5 apart, above the limit of 0.21, so that pair needs no
    // exact distance.
    const float gap = salt::gMax(salt::gMax(first.XMinPoint()->x() - second.XMaxPoint()->x(),
                                            second.XMinPoint()->x() - first.XMaxPoint()->x()),
                                 salt::gMax(first.YMinPoint()->y() - second.YMaxPoint()->y(),
                                            second.YMinPoint()->y() - first.YMaxPoint()->y()));
    return gap > MERGE_DISTANCE + BOX_MARGIN;
}

// Compares each edge with each edge of the other polygon, the closing edge from last to first
// corner included. The cost grows with the product of both corner counts, but neither convexity
// nor a direction of travel is needed.
float EdgeDistance(const std::list<salt::Vector3f>& first, const std::list<salt::Vector3f>& second)
{
    float best = NO_DISTANCE;
    for (auto a = first.begin(); a != first.end(); ++a)
    {
        const auto aNext = std::next(a) == first.end() ? first.begin() : std::next(a);
        for (auto b = second.begin(); b != second.end(); ++b)
        {
            const auto bNext = std::next(b) == second.end() ? second.begin() : std::next(b);
            best = salt::gMin(best, DisPallSeg(*a, *aNext, *b, *bNext));
        }
    }
    return best;
}
} // namespace

float DisPointToSeg(const salt::Vector3f& P, const salt::Vector3f& A, const salt::Vector3f& B)
{
    const float a = (P - A).To2D().Length();
    const float b = (P - B).To2D().Length();
    const float c = (A - B).To2D().Length();
    if (salt::gAbs(a + b - c) < ON_SEGMENT)
    {
        return 0;
    }
    // P lies on the line beyond one end. This also catches A equal to B, where c is 0 and a equals
    // b, before the division below could get a zero length.
    if (salt::gAbs(a + c - b) < ON_SEGMENT || salt::gAbs(b + c - a) < ON_SEGMENT)
    {
        return salt::gMin(a, b);
    }
    // By the law of cosines, a right or obtuse angle at B (first test) or A (second) puts the foot
    // of the perpendicular at or beyond that end. For A (0,0), B (4,0) and P (5,3) the first sum
    // is 16 - 34 + 10 = -8, so the answer is the distance to B, about 3.16; P (1,3) passes both
    // tests and gets 3 from the line.
    if (c * c - a * a + b * b <= 0 || c * c + a * a - b * b <= 0)
    {
        return salt::gMin(a, b);
    }
    const float k1 = B.y() - A.y();
    const float k2 = A.x() - B.x();
    const float k3 = B.x() * A.y() - A.x() * B.y();
    return salt::gAbs(k1 * P.x() + k2 * P.y() + k3) / salt::gSqrt(k1 * k1 + k2 * k2);
}

float DisPallSeg(const salt::Vector3f& A1, const salt::Vector3f& A2, const salt::Vector3f& B1,
                 const salt::Vector3f& B2)
{
    // Two planar segments that do not cross are closest at an end point of one of them, so four
    // point distances are enough.
    return salt::gMin(salt::gMin(DisPointToSeg(B2, A1, A2), DisPointToSeg(B1, A1, A2)),
                      salt::gMin(DisPointToSeg(A2, B1, B2), DisPointToSeg(A1, B1, B2)));
}

bool SegmentCross(const salt::Vector3f& A, const salt::Vector3f& B, const salt::Vector3f& C,
                  const salt::Vector3f& D)
{
    const float c1 = Cross((B - A).To2D(), (C - A).To2D());
    const float c2 = Cross((B - A).To2D(), (D - A).To2D());
    // C and D must lie on opposite sides of the line A-B. With A (0,0), B (2,0), C (1,-1) and D
    // (1,1) the products are -2 and 2, which passes; with D (1,0) the second is 0 and the answer
    // is false, so merely touching with an end is no crossing.
    if (!(c1 * c2 < 0 || (c1 == 0 && c2 == 0)))
    {
        return false;
    }
    const float c3 = Cross((D - C).To2D(), (A - C).To2D());
    const float c4 = Cross((D - C).To2D(), (B - C).To2D());
    return c3 * c4 < 0 || (c3 == 0 && c4 == 0);
}

ConvexHullManager::ConvexHullManager() = default;

ConvexHullManager::~ConvexHullManager()
{
    // Moves the hulls in use to the spares first, so the loop below deletes each hull exactly
    // once.
    Clear();
    for (ConvexHull* hull : spareHulls)
    {
        delete hull;
    }
}

void ConvexHullManager::AddArea(const std::vector<salt::Vector3f>& area)
{
    if (area.empty())
    {
        return;
    }
    // The areas of every cycle are rebuilt; the hulls of the last cycle serve them without allocating.
    if (spareHulls.empty())
    {
        hullList.push_back(new ConvexHull);
    }
    else
    {
        hullList.splice(hullList.end(), spareHulls, spareHulls.begin());
    }
    // The hull is empty here, either new or reset by retire, so AddPolygon accepts the corners.
    hullList.back()->AddPolygon(area);
}

// The hull objects live on as spares until the destructor. Pointers collected by IsSegmentCross
// then refer to emptied hulls, which AddArea may fill with another area.
void ConvexHullManager::Clear()
{
    while (!hullList.empty())
    {
        retire(hullList.begin());
    }
}

void ConvexHullManager::retire(std::list<ConvexHull*>::iterator hull)
{
    (*hull)->Reset();
    spareHulls.splice(spareHulls.end(), hullList, hull);
}

// The earlier hull of a pair absorbs the later one and meets the hulls after that in its grown
// shape. Hulls it has already passed are not tried again, so the result can depend on the order of
// the AddArea calls.
void ConvexHullManager::MergeConvexHull()
{
    for (auto i = hullList.begin(); i != hullList.end(); ++i)
    {
        for (auto j = std::next(i); j != hullList.end();)
        {
            if (!BoxesFarApart(**i, **j) && DistTowConvexHulls(**i, **j) < MERGE_DISTANCE)
            {
                (*i)->AddConvexHull(**j);
                // Step on before retiring: the entry moves to spareHulls, and an iterator left on
                // it would go on through the wrong list.
                const auto merged = j++;
                retire(merged);
            }
            else
            {
                ++j;
            }
        }
    }
    CauculateOutPut();
}

// Merged hulls come out convex and counter-clockwise from their lowest corner; a hull that
// absorbed nothing keeps the corner order given to AddArea.
void ConvexHullManager::CauculateOutPut()
{
    // The polygons of the last merge lend their storage to this one's.
    outputList.resize(hullList.size());
    auto polygon = outputList.begin();
    for (ConvexHull* hull : hullList)
    {
        const std::list<salt::Vector3f>& corners = hull->GetPointList();
        (polygon++)->assign(corners.begin(), corners.end());
    }
}

std::vector<std::vector<salt::Vector3f>>& ConvexHullManager::GetConvexHull()
{
    return outputList;
}

float ConvexHullManager::DistTowConvexHulls(ConvexHull& first, ConvexHull& second)
{
    if (first.GetPointList().empty() || second.GetPointList().empty())
    {
        return NO_DISTANCE;
    }
    // Overlapping bounding boxes count as distance 0 even if the polygons inside them leave a gap,
    // so MergeConvexHull joins such a pair. This also takes out crossing shapes, which the edge
    // distances below cannot handle. Boxes that merely share a border go on to be measured.
    if (first.XMinPoint()->x() < second.XMaxPoint()->x() &&
        second.XMinPoint()->x() < first.XMaxPoint()->x() &&
        second.YMinPoint()->y() < first.YMaxPoint()->y() && first.YMinPoint()->y() < second.YMaxPoint()->y())
    {
        return 0;
    }
    if (IsConvexCounterClockwise(first.GetPointList()) && IsConvexCounterClockwise(second.GetPointList()))
    {
        return caliperDistance(first, second);
    }
    return EdgeDistance(first.GetPointList(), second.GetPointList());
}

// Two parallel lines facing opposite ways touch the lowest corner of first and the highest of
// second, then turn together around both hulls. For squares over x from 0 to 1 and 1.1 to 2.1,
// both over y from 0 to 1 and listed from their lower left corner, p is (1,0) and q is (1.1,1);
// both next edges are 90 degrees away, and the parallel case yields 0.1 in the first step.
float ConvexHullManager::caliperDistance(ConvexHull& first, ConvexHull& second)
{
    std::list<salt::Vector3f>& firstCorners = first.GetPointList();
    std::list<salt::Vector3f>& secondCorners = second.GetPointList();
    ConvexHull::Corner p = first.YMinPoint();
    ConvexHull::Corner q = second.YMaxPoint();
    ConvexHull::Corner pNext = GetNextIterator(firstCorners, p);
    ConvexHull::Corner qNext = GetNextIterator(secondCorners, q);
    float caliper1 = 0;
    float caliper2 = 180;
    float total = 0;
    float best = NO_DISTANCE;
    // One full turn visits every edge once; the bound only guards against rounding.
    const std::size_t maxSteps = 2 * (firstCorners.size() + secondCorners.size()) + 2;
    for (std::size_t step = 0; total <= 360 && step < maxSteps; ++step)
    {
        const float t1 = CounterClockwiseTurn(caliper1, *p, *pNext);
        const float t2 = CounterClockwiseTurn(caliper2, *q, *qNext);
        float turn;
        // The caliper of second reaches its next edge first, so that edge is measured against the
        // corner p and only q moves on.
        if (salt::gAbs(t1 - t2) >= PARALLEL && t2 <= t1)
        {
            best = salt::gMin(best, DisPointToSeg(*p, *q, *qNext));
            q = qNext;
            qNext = GetNextIterator(secondCorners, q);
            turn = t2;
        }
        else if (salt::gAbs(t1 - t2) >= PARALLEL)
        {
            best = salt::gMin(best, DisPointToSeg(*q, *p, *pNext));
            p = pNext;
            pNext = GetNextIterator(firstCorners, p);
            turn = t1;
        }
        else
        {
            best = salt::gMin(best, DisPallSeg(*p, *pNext, *q, *qNext));
            p = pNext;
            pNext = GetNextIterator(firstCorners, p);
            q = qNext;
            qNext = GetNextIterator(secondCorners, q);
            // The larger turn brings both calipers past the edges just used.
            turn = salt::gMax(t1, t2);
        }
        total += turn;
        // Both angles grow by the same amount, which keeps the calipers 180 degrees apart.
        caliper1 += turn;
        caliper2 += turn;
    }
    return best;
}

ConvexHull::Corner ConvexHullManager::GetNextIterator(std::list<salt::Vector3f>& list, ConvexHull::Corner it)
{
    ++it;
    return it == list.end() ? list.begin() : it;
}

// Tests the outline only: a path that lies wholly inside a convex hull meets no edge and gives
// false.
bool ConvexHullManager::hullCrossed(ConvexHull& hull, const salt::Vector3f& a, const salt::Vector3f& b)
{
    std::list<salt::Vector3f>& corners = hull.GetPointList();
    for (ConvexHull::Corner it = corners.begin(); it != corners.end(); ++it)
    {
        if (SegmentCross(a, b, *it, *GetNextIterator(corners, it)))
        {
            return true;
        }
    }
    return false;
}

bool ConvexHullManager::IsSegmentCross(salt::Vector3f a, salt::Vector3f b, std::set<ConvexHull*>& crossed)
{
    StaticModule<Logger>::getInstance()["ActionLog"]
        << "****************************IsSegmentCross Test******************************" << std::endl;
    bool any = false;
    // Does not stop at the first hit, since crossed has to receive every hull. The set is not
    // emptied first, so hits of earlier calls stay in it.
    for (ConvexHull* hull : hullList)
    {
        if (hullCrossed(*hull, a, b))
        {
            crossed.insert(hull);
            any = true;
        }
    }
    return any;
}

bool ConvexHullManager::IsSegmentCross(salt::Vector3f a, salt::Vector3f b)
{
    std::set<ConvexHull*> crossed;
    return IsSegmentCross(a, b, crossed);
}

void ConvexHullManager::Test() const
{
    LogStream& log = StaticModule<Logger>::getInstance()["ActionLog"];
    log << "********************************ConvexHullManager Test Start******************************"
        << std::endl;
    int number = 0;
    for (ConvexHull* hull : hullList)
    {
        log << "ConvexHull No." << number++ << ": ";
        for (const salt::Vector3f& corner : hull->GetPointList())
        {
            log << corner;
        }
        log << std::endl;
    }
    log << "********************************ConvexHullManager Test End********************************"
        << std::endl;
}
