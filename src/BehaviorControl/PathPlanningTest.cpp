/*
 * Searches for a short way from start to destination by growing a tree of way points. startTest
 * queues the start and hands queued points to tryPath, which either reaches the destination or
 * rounds the nearest blocking circle on both sides and returns the two far tangent points for
 * queueing. chooseBestPath then measures the finished branches through their parent links, and
 * saveResults copies the shortest one out. mAllWayPoints owns the points; the queue and
 * mDestWayPoints only borrow them until clearWayPoints.
 */
#include "BehaviorControl/PathPlanningTest.h"

#include <cassert>
#include <cmath>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "salt/gmath.h"

namespace
{
// An expansion can queue two more points, so without this bound the loop might not end among many
// obstacles.
constexpr int kMaxExpansions = 50;
constexpr float kNoBound = 999999.9f;
constexpr float kPrePointAngle = 0.1f; // rad: how wide the approach to a blocking circle may open

LogStream& debugLog()
{
    return StaticModule<Logger>::getInstance()["DebugLog"];
}

float cross(salt::Vector2f const& a, salt::Vector2f const& b)
{
    return a.x() * b.y() - a.y() * b.x();
}
} // namespace

PathPlanningTest::PathPlanningTest()
    : mWayPointQueue(), mDestWayPoints(), mAllWayPoints(), mFinalWayPoints(), mSafeMargin(0.1f)
{
}

PathPlanningTest::~PathPlanningTest()
{
    clearWayPoints();
}

void PathPlanningTest::startTest(salt::Vector2f const& start, salt::Vector2f const& destination,
                                 std::vector<DebugObstacle> const& obstacles)
{
    debugLog() << "PathPlanningTest::startTest" << std::endl;
    clearWayPoints();
    mWayPointQueue.push(newWayPoint(start, WPT_PLAIN));
    int count = 0;
    while (!mWayPointQueue.empty())
    {
        ++count;
        if (count > kMaxExpansions)
        {
            break;
        }
        WayPoint* const front = mWayPointQueue.front();
        mWayPointQueue.pop();
        std::vector<WayPoint*> const newWayPointList = tryPath(front, destination, obstacles);
        assert(newWayPointList.size() <= 2 && "newWayPointList.size() <= 2");
        for (WayPoint* point : newWayPointList)
        {
            mWayPointQueue.push(point);
        }
    }
    WayPoint* const best = chooseBestPath();
    if (best != nullptr)
    {
        saveResults(best);
    }
}

std::vector<WayPoint*> PathPlanningTest::tryPath(WayPoint* wayPoint, salt::Vector2f const& destination,
                                                 std::vector<DebugObstacle> const& obstacles)
{
    salt::Vector2f const a0 = wayPoint->pos();
    LogStream& log = debugLog();
    log << "PathPlanningTest::tryPath" << std::endl;
    log << "PathPlanningTest::startTest-->wayPointA=" << a0 << std::endl;
    log << "PathPlanningTest::startTest-->wayPointB=" << destination << std::endl;

    salt::Vector2f const ab = destination - a0;
    float const abLength = ab.Length();
    DebugObstacle const* blocking = nullptr;
    float blockingDistance = kNoBound; // m, from A to the nearest blocking centre
    float blockingH = 0.0f;            // m, of that centre from the line A-B
    // Coinciding ends leave no segment to block (and no line to measure from).
    if (abLength > 0.0f)
    {
        for (DebugObstacle const& obstacle : obstacles)
        {
            salt::Vector2f const a = a0 - obstacle.pos();
            salt::Vector2f const b = destination - obstacle.pos();
            // The cross product is twice the area of the triangle A, B, centre, so dividing by the
            // base gives its height. For A (0, 0), B (4, 0) and centre (2, 0.3) it is 1.2 / 4 =
            // 0.3.
            float const h = std::fabs(cross(a, b)) / abLength;
            bool const footBetween = a.Dot(ab) < 0.0f && b.Dot(ab) > 0.0f;
            // A line that only touches the circle does not block, and of several blocking circles
            // the one with its centre nearest to A is taken.
            if (obstacle.radius() > h && footBetween && a.Length() < blockingDistance)
            {
                blocking = &obstacle;
                blockingDistance = a.Length();
                blockingH = h;
            }
        }
    }

    if (blocking == nullptr)
    {
        WayPoint* const reached = newWayPoint(destination, WPT_DESTINATION);
        mDestWayPoints.push_back(reached);
        wayPoint->addChild(reached);
        return {};
    }

    salt::Vector2f const centre = blocking->pos();
    float const radius = blocking->radius();
    float const l = (centre - a0).Length();
    // Rounding may put the foot a hair beyond the centre distance.
    float const s = std::sqrt(salt::gMax(0.0f, l * l - blockingH * blockingH));
    // Distance before the foot of the perpendicular at which the path leaves the line. With
    // blockingH 0.3 and radius 0.5 it is max(2.99, 2.5) = 2.99: for s = 4 a point is set 1.01 m
    // from A, for s = 2 the path bends at A itself.
    float const t = salt::gMax(blockingH / std::tan(kPrePointAngle), 5.0f * radius);

    WayPoint* parent = wayPoint;
    salt::Vector2f from = a0;
    if (t < s)
    {
        from = a0 + ab * ((s - t) / abLength);
        WayPoint* const prePoint = newWayPoint(from, WPT_PLAIN);
        wayPoint->addChild(prePoint);
        parent = prePoint;
    }

    // The blocking test uses the bare radius, so a leg along this wider circle is not blocked by
    // the same obstacle again.
    float const tangentRadius = radius + mSafeMargin;
    WayPoint* const t1 = newWayPoint(getCircleTanPoint(centre, tangentRadius, from, +1), WPT_START_TANGENT);
    parent->addChild(t1);
    log << "PathPlanningTest::startTest-->wayPointA1=" << t1->pos() << std::endl;
    // Seen from the destination the direction to the centre is reversed, so side -1 here lies on
    // the same side of the circle as +1 from the start.
    WayPoint* const t2 = newWayPoint(getCircleTanPoint(centre, tangentRadius, destination, -1), WPT_PLAIN);
    t1->addChild(t2);
    log << "PathPlanningTest::startTest-->wayPointB2=" << t2->pos() << std::endl;
    WayPoint* const t3 = newWayPoint(getCircleTanPoint(centre, tangentRadius, from, -1), WPT_START_TANGENT);
    parent->addChild(t3);
    WayPoint* const t4 = newWayPoint(getCircleTanPoint(centre, tangentRadius, destination, +1), WPT_PLAIN);
    t3->addChild(t4);
    return {t2, t4};
}

// Turns the line to the centre by the tangent's angle and cuts it to the tangent's length. From
// (0, 0) with centre (0.5, 0), radius 0.3 and side +1, the length is 0.4 and the result (0.32,
// 0.24).
salt::Vector2f PathPlanningTest::getCircleTanPoint(salt::Vector2f const& centre, float radius,
                                                   salt::Vector2f const& outside, int side) const
{
    salt::Vector2f const v = centre - outside;
    float const l = v.Length();
    // From the centre itself no direction leads to a tangent point.
    if (l == 0.0f)
    {
        return centre;
    }
    float const s = std::sqrt(std::fabs(l * l - radius * radius));
    // Inside the circle the point beside `outside` on the circle stands in for the tangent point.
    float alpha = l < std::fabs(radius) ? 90.0f : salt::gRadToDeg(std::asin(radius / l));
    if (side < 0)
    {
        alpha = -alpha;
    }
    float const c = std::cos(salt::gDegToRad(alpha));
    float const sn = std::sin(salt::gDegToRad(alpha));
    salt::Vector2f const direction(v.x() * c - v.y() * sn, v.x() * sn + v.y() * c);
    salt::Vector2f const tangent = outside + direction * (s / l);
    // The computed point lies about the radius away from the centre, so a positive radius passes;
    // a negative one makes the bound negative and yields the centre.
    if ((tangent - centre).Length() > 2.0f * radius)
    {
        return centre;
    }
    return tangent;
}

// Sums straight legs up to the start, whose parent is null; the way round a circle counts as the
// chord between its tangent points.
WayPoint* PathPlanningTest::chooseBestPath() const
{
    WayPoint* best = nullptr;
    float bestLength = kNoBound; // m
    for (WayPoint* reached : mDestWayPoints)
    {
        float length = 0.0f;
        for (WayPoint const* p = reached; p->parent() != nullptr; p = p->parent())
        {
            length += (p->pos() - p->parent()->pos()).Length();
        }
        if (length < bestLength)
        {
            bestLength = length;
            best = reached;
        }
    }
    return best;
}

// Copies positions, not pointers, so the result survives the deletion of the points by the next
// run.
void PathPlanningTest::saveResults(WayPoint* best)
{
    mFinalWayPoints.clear();
    for (WayPoint const* p = best; p != nullptr; p = p->parent())
    {
        mFinalWayPoints.push_back(p->pos());
    }
    debugLog() << "PathPlanningTest::saveResults-->mFinalWayPoints.size()=" << mFinalWayPoints.size()
               << std::endl;
}

// Drops the borrowed pointers along with the owned points, so none is left dangling;
// mFinalWayPoints stays.
void PathPlanningTest::clearWayPoints()
{
    mWayPointQueue = std::queue<WayPoint*>();
    mDestWayPoints.clear();
    for (WayPoint* point : mAllWayPoints)
    {
        delete point;
    }
    mAllWayPoints.clear();
}

std::vector<salt::Vector2f>& PathPlanningTest::finalWayPoints()
{
    return mFinalWayPoints;
}

// Points must be created here, since clearWayPoints frees only what is registered in
// mAllWayPoints.
WayPoint* PathPlanningTest::newWayPoint(salt::Vector2f const& position, WayPointType type)
{
    WayPoint* const point = new WayPoint(position, type);
    mAllWayPoints.push_back(point);
    return point;
}
