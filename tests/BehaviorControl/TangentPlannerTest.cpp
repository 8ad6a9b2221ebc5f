/*
 * Checks the planner's way points, which run from the destination back to the start, and its
 * tangent points against plane geometry worked out here. Most tests go through plan(), which runs
 * one search on the fixture's planner and hands on that planner's result. The expected points and
 * distances follow from circle and tangent formulas, so they also pin the clearance kept around an
 * obstacle.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "BehaviorControl/PathPlanningTest.h"
#include "DebugLogCapture.h"

namespace
{
using salt::Vector2f;

// Positive when b points to the left of a: a = (1, 0) and b = (0, 1) give 1.
float cross(Vector2f const& a, Vector2f const& b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Distance of c from the segment p-q.
float segmentDistance(Vector2f const& c, Vector2f const& p, Vector2f const& q)
{
    Vector2f const d = q - p;
    float const len2 = d.SquareLength();
    // Foot of the perpendicular as a fraction of the segment. A segment without length takes t =
    // 0, which avoids the division by zero and measures to p.
    float t = len2 > 0.0f ? (c - p).Dot(d) / len2 : 0.0f;
    // Beyond an end the end itself counts: for p = (0, 0), q = (4, 0) and c = (5, 1), t = 1.25
    // becomes 1 and the distance is 1.41, not 1.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (p + d * t - c).Length();
}

class TangentPlannerTest : public testing::Test
{
  protected:
    // Declared before the planner, so it exists when the planner is constructed and is destroyed
    // after it.
    DebugLogCapture log;
    PathPlanningTest planner;

    std::vector<Vector2f> const& plan(Vector2f start, Vector2f destination,
                                      std::vector<DebugObstacle> obstacles)
    {
        planner.startTest(start, destination, obstacles);
        return planner.finalWayPoints();
    }
};

// A tolerance of 0 demands exact equality; it is used for points that must come through the
// calculation unchanged.
void expectNear(Vector2f const& actual, Vector2f const& expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}
} // namespace

TEST_F(TangentPlannerTest, FreeWayGoesStraightFromDestinationBackToStart)
{
    std::vector<Vector2f> const& result = plan(Vector2f(1, 2), Vector2f(4, -1), {});
    ASSERT_EQ(result.size(), 2u);
    expectNear(result[0], Vector2f(4, -1), 0.0f);
    expectNear(result[1], Vector2f(1, 2), 0.0f);
    EXPECT_TRUE(log.contains("PathPlanningTest::saveResults-->mFinalWayPoints.size()=2"));
}

TEST_F(TangentPlannerTest, ObstacleOnTheLineIsPassedOnTheSideFoundFirst)
{
    std::vector<Vector2f> const& result =
        plan(Vector2f(0, 0), Vector2f(4, 0), {DebugObstacle(Vector2f(2, 0), 0.2f)});
    // destination, tangent from the destination, tangent from the pre-point, pre-point, start
    ASSERT_EQ(result.size(), 5u);
    expectNear(result[0], Vector2f(4, 0), 0.0f);
    // The pre-point lies 5 r = 1 m before the foot of the perpendicular at (2, 0).
    expectNear(result[3], Vector2f(1, 0));
    // The tangents touch a circle of 0.3 m, 0.1 m wider than the obstacle. From the pre-point, 1 m
    // off: x = 2 - 0.09 / 1 = 1.91, y = 0.3 * sqrt(1 - 0.09) = 0.286. From the destination, 2 m
    // off: x = 2 + 0.09 / 2 = 2.045.
    expectNear(result[2], Vector2f(1.91f, 0.286f));
    expectNear(result[1], Vector2f(2.045f, 0.2966f));
    expectNear(result[4], Vector2f(0, 0), 0.0f);
    for (int i : {1, 2})
    {
        EXPECT_NEAR((result[i] - Vector2f(2, 0)).Length(), 0.3f, 1e-4f);
    }
}

TEST_F(TangentPlannerTest, ObstacleNearTheStartGetsNoPrePoint)
{
    // 5 r = 1 m exceeds the 0.5 m to the foot of the perpendicular.
    std::vector<Vector2f> const& result =
        plan(Vector2f(0, 0), Vector2f(3, 0), {DebugObstacle(Vector2f(0.5f, 0), 0.2f)});
    ASSERT_EQ(result.size(), 4u);
    // This is the tangent point seen from the start; a pre-point would lie on the line, at y = 0.
    // Either side is accepted.
    EXPECT_GT(std::fabs(result[2].y()), 0.1f);
}

TEST_F(TangentPlannerTest, OnlyObstaclesWhoseCentreProjectsInsideTheSegmentBlock)
{
    struct Case
    {
        char const* name;
        DebugObstacle obstacle;
    };
    // The way runs from x = 0 to x = 4. Feet at -0.1 and 4.1 fall outside it, and one exactly at 4
    // does not block either, even with the destination inside the circle.
    Case const cases[] = {
        {"behind the start, overlapping it", DebugObstacle(Vector2f(-0.1f, 0), 0.5f)},
        {"beyond the destination, overlapping it", DebugObstacle(Vector2f(4.1f, 0), 0.5f)},
        {"beside the line, farther than its radius", DebugObstacle(Vector2f(2, 0.6f), 0.5f)},
        {"centred on the destination", DebugObstacle(Vector2f(4, 0), 1.0f)},
        {"without extent", DebugObstacle(Vector2f(2, 0), 0.0f)},
    };
    for (Case const& c : cases)
    {
        std::vector<Vector2f> const& result = plan(Vector2f(0, 0), Vector2f(4, 0), {c.obstacle});
        EXPECT_EQ(result.size(), 2u) << c.name;
    }
}

TEST_F(TangentPlannerTest, ResultSegmentsKeepClearOfEveryObstacle)
{
    std::vector<std::vector<DebugObstacle>> const scenes = {
        {DebugObstacle(Vector2f(2, 0.05f), 0.3f), DebugObstacle(Vector2f(3.2f, -0.1f), 0.25f)},
        {DebugObstacle(Vector2f(1.5f, 1.4f), 0.4f), DebugObstacle(Vector2f(3, 3.1f), 0.3f)},
        {DebugObstacle(Vector2f(3, 3), 0.5f), DebugObstacle(Vector2f(1, 1.1f), 0.2f),
         DebugObstacle(Vector2f(2, 1.9f), 0.2f)},
    };
    // Matched to the scenes by index: a new scene needs its destination here.
    Vector2f const destinations[] = {Vector2f(5, 0), Vector2f(4, 4), Vector2f(4, 4)};
    for (std::size_t s = 0; s < scenes.size(); ++s)
    {
        std::vector<Vector2f> const result = plan(Vector2f(0, 0), destinations[s], scenes[s]);
        // Two points would be the straight way, so three or more show that the obstacles were
        // noticed.
        ASSERT_GE(result.size(), 3u) << "scene " << s;
        expectNear(result.front(), destinations[s], 0.0f);
        expectNear(result.back(), Vector2f(0, 0), 0.0f);
        for (std::size_t i = 0; i + 1 < result.size(); ++i)
        {
            for (DebugObstacle const& o : scenes[s])
            {
                // Measured against the bare radius, not the wider circle of the tangents; 1 mm is
                // left for rounding.
                EXPECT_GE(segmentDistance(o.pos(), result[i], result[i + 1]), o.radius() - 1e-3f)
                    << "scene " << s << " segment " << i;
            }
        }
    }
}

TEST_F(TangentPlannerTest, UnreachableDestinationKeepsThePreviousResult)
{
    // Has to be a copy: a reference would follow the planner's result, and the comparison below
    // could then compare it with itself.
    std::vector<Vector2f> const before = plan(Vector2f(0, 0), Vector2f(4, 0), {});
    // Every approach to the destination crosses one of the circles around it.
    Vector2f const d(4, 0);
    std::vector<DebugObstacle> const walls = {
        DebugObstacle(d - Vector2f(0.1f, 0), 1.0f), DebugObstacle(d + Vector2f(0.1f, 0), 1.0f),
        DebugObstacle(d - Vector2f(0, 0.1f), 1.0f), DebugObstacle(d + Vector2f(0, 0.1f), 1.0f)};
    std::vector<Vector2f> const& after = plan(Vector2f(0, 0), Vector2f(4, 0), walls);
    EXPECT_EQ(after, before);

    // A planner without an earlier result shows the failure as an empty list.
    PathPlanningTest fresh;
    fresh.startTest(Vector2f(0, 0), d, walls);
    EXPECT_TRUE(fresh.finalWayPoints().empty());
}

TEST_F(TangentPlannerTest, TangentPointsTouchTheCircleOnTheRequestedSide)
{
    Vector2f const c(1, 1);
    float const r = 0.5f;
    for (Vector2f const& p : {Vector2f(-2, 1), Vector2f(3, -1), Vector2f(1, 4)})
    {
        for (int side : {+1, -1})
        {
            Vector2f const t = planner.getCircleTanPoint(c, r, p, side);
            EXPECT_NEAR((t - c).Length(), r, 1e-4f);
            // The radius to the touching point is perpendicular to the tangent, so their dot
            // product vanishes.
            EXPECT_NEAR((t - c).Dot(t - p), 0.0f, 1e-4f) << "the line p-t touches the circle";
            // For p = (-2, 1) and side +1, t is about (0.917, 1.493): the cross product of (3, 0)
            // and (2.917, 0.493) is 1.48, to the left.
            EXPECT_GT(side * cross(c - p, t - p), 0.0f) << "+1 left of p->c, -1 right";
        }
    }
}

TEST_F(TangentPlannerTest, DegenerateTangentPointsStayOnOrAtTheCircle)
{
    Vector2f const c(1, 1);
    // From inside: the point beside it on the circle.
    Vector2f const inside = planner.getCircleTanPoint(c, 0.5f, Vector2f(1.2f, 1), +1);
    EXPECT_NEAR((inside - c).Length(), 0.5f, 1e-4f);
    // The point keeps its x and moves sideways by sqrt(0.25 - 0.04) = 0.458 m onto the circle.
    EXPECT_NEAR(inside.x(), 1.2f, 1e-4f);
    // From the centre itself and for a point farther than twice the radius: the centre.
    expectNear(planner.getCircleTanPoint(c, 0.5f, c, +1), c, 0.0f);
    expectNear(planner.getCircleTanPoint(c, -0.5f, Vector2f(3, 1), +1), c, 0.0f);
}
