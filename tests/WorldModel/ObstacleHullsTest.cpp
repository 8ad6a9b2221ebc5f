/*
 * Checks how obstacle polygons are measured against each other, merged into convex hulls and
 * tested against a path. Areas go into the manager through AddArea, MergeConvexHull joins those
 * nearer than 0.2 m, and GetConvexHull hands out the resulting corner lists. Merged results are
 * compared with hand-computed corners, with a plain pairwise version of the rule and with a
 * manager that was never used before. Areas pile up in the fixture's manager until Clear is
 * called, so a test that merges several layouts must clear in between.
 */
#include <list>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/ConvexHullManager.h"

namespace
{
using Polygon = std::vector<salt::Vector3f>;

// A standing player's 0.6 m diamond at (x, y), counter-clockwise from below.
Polygon Diamond(float x, float y)
{
    // The lowest corner comes first because merged hulls start there too; ExpectPolygon compares
    // corners by position in the list and would fail on a rotated order.
    return {salt::Vector3f(x, y - 0.3f, 0), salt::Vector3f(x + 0.3f, y, 0), salt::Vector3f(x, y + 0.3f, 0),
            salt::Vector3f(x - 0.3f, y, 0)};
}

// Axis-aligned square with its lower left corner at (x, y), counter-clockwise.
Polygon Square(float x, float y, float side = 1.0f)
{
    return {salt::Vector3f(x, y, 0), salt::Vector3f(x + side, y, 0), salt::Vector3f(x + side, y + side, 0),
            salt::Vector3f(x, y + side, 0)};
}

// Shoelace sum: twice the area, positive for counter-clockwise corners and negative for clockwise
// ones. The unit square at the origin gives 0 + 1 + 1 + 0 = 2. The modulo closes the ring from the
// last corner to the first, and an empty polygon gives 0.
float SignedDoubleArea(const Polygon& polygon)
{
    float sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i)
    {
        const salt::Vector3f& a = polygon[i];
        const salt::Vector3f& b = polygon[(i + 1) % polygon.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

void ExpectPolygon(const Polygon& expected, const Polygon& actual)
{
    // Has to be fatal, since the loop indexes both polygons with the size of the first.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(expected[i].x(), actual[i].x(), 1e-5f);
        EXPECT_NEAR(expected[i].y(), actual[i].y(), 1e-5f);
    }
}

class ObstacleHulls : public ::testing::Test
{
  protected:
    void SetUp() override { StaticModule<Logger>::init(); }

    // Distance between two polygons as the manager measures it.
    float distance(const Polygon& first, const Polygon& second)
    {
        // Uses hulls of its own, so measuring leaves the manager's areas as they are.
        ConvexHull a, b;
        a.AddPolygon(first);
        b.AddPolygon(second);
        return hulls.DistTowConvexHulls(a, b);
    }

    // Adds to whatever the manager already holds and does not clear it, before or after. The
    // result is a copy that stays valid when the manager is used again.
    std::vector<Polygon> merged(const std::vector<Polygon>& areas)
    {
        for (const Polygon& area : areas)
        {
            hulls.AddArea(area);
        }
        hulls.MergeConvexHull();
        return hulls.GetConvexHull();
    }

    ConvexHullManager hulls;
};
} // namespace

TEST_F(ObstacleHulls, PlayersOneMetreApartStayTwoPolygons)
{
    // The tips face each other at x = 0.3 and x = 0.7, so the gap is 0.4 m, twice the merge
    // distance.
    EXPECT_NEAR(0.4f, distance(Diamond(0, 0), Diamond(1, 0)), 1e-5f);
    const std::vector<Polygon> result = merged({Diamond(0, 0), Diamond(1, 0)});
    ASSERT_EQ(2u, result.size());
    ExpectPolygon(Diamond(0, 0), result[0]);
    ExpectPolygon(Diamond(1, 0), result[1]);
}

TEST_F(ObstacleHulls, PlayersCloseTogetherMergeIntoOneCounterClockwiseHull)
{
    // At 0.7 m between centres the tips are only 0.1 m apart, which is below the merge distance.
    const std::vector<Polygon> result = merged({Diamond(0, 0), Diamond(0.7f, 0)});
    ASSERT_EQ(1u, result.size());
    // Starts at the lowest corner (the left one of the two equally low ones) and runs counter-clockwise;
    // the two inner tips are gone.
    ExpectPolygon({salt::Vector3f(0, -0.3f, 0), salt::Vector3f(0.7f, -0.3f, 0), salt::Vector3f(1.0f, 0, 0),
                   salt::Vector3f(0.7f, 0.3f, 0), salt::Vector3f(0, 0.3f, 0), salt::Vector3f(-0.3f, 0, 0)},
                  result[0]);
}

TEST_F(ObstacleHulls, MergingOnePassJoinsAChainIntoTheFirstHull)
{
    // Neighbours in the chain are 0.1 m apart, but the third diamond is 0.8 m from the first. It
    // joins only because the first hull has already grown by the second when the third is compared
    // with it.
    const std::vector<Polygon> result =
        merged({Diamond(0, 0), Diamond(0.7f, 0), Diamond(1.4f, 0), Diamond(5, 5)});
    ASSERT_EQ(2u, result.size());
    // The hull of all three diamonds: a 1.4 m by 0.6 m band with a triangular tip at each end.
    EXPECT_NEAR(2 * 1.02f, SignedDoubleArea(result[0]), 1e-4f);
    ExpectPolygon(Diamond(5, 5), result[1]);
}

// The merge of many crowded layouts gives exactly what comparing every pair by its distance gives,
// also for pairs whose bounding boxes are just over the merge distance apart.
TEST_F(ObstacleHulls, MergeDecidesEveryPairByItsDistance)
{
    // A fixed seed repeats the same layouts in each run, so a failing layout number can be
    // reproduced.
    std::mt19937 random(19);
    std::uniform_real_distribution<float> place(-1.5f, 1.5f);
    // The second square of each pair starts at 2.0 plus the drawn value, while the first ends at
    // 2.4. The gap is therefore the value minus 0.4, between 0.195 and 0.215 m, and falls on both
    // sides of the 0.2 m limit.
    std::uniform_real_distribution<float> nearThreshold(0.595f, 0.615f);
    for (int layout = 0; layout < 200; ++layout)
    {
        SCOPED_TRACE(layout);
        std::vector<Polygon> areas;
        for (int k = 0; k < 8; ++k)
        {
            areas.push_back(Diamond(place(random), place(random)));
        }
        // Corner-to-corner gaps of about 0.2 m along x and along y.
        areas.push_back(Square(2.0f, 0.0f, 0.4f));
        areas.push_back(Square(2.4f + nearThreshold(random) - 0.4f, 0.0f, 0.4f));
        areas.push_back(Square(0.0f, 2.0f, 0.4f));
        areas.push_back(Square(0.0f, 2.4f + nearThreshold(random) - 0.4f, 0.4f));

        // The rule itself: each hull in turn swallows every later one nearer than 0.2 m.
        std::vector<std::unique_ptr<ConvexHull>> expected;
        for (const Polygon& area : areas)
        {
            expected.push_back(std::make_unique<ConvexHull>());
            expected.back()->AddPolygon(area);
        }
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            // The index stays put after a merge, because erase moves the next hull into this
            // place. A hull already passed over is not compared again, even if hull i grows
            // towards it later, so the order of the areas influences the result.
            for (std::size_t j = i + 1; j < expected.size();)
            {
                if (hulls.DistTowConvexHulls(*expected[i], *expected[j]) < 0.2f)
                {
                    expected[i]->AddConvexHull(*expected[j]);
                    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(j));
                }
                else
                {
                    ++j;
                }
            }
        }

        // The previous layout's hulls are still in the manager and would otherwise take part in
        // this merge.
        hulls.Clear();
        const std::vector<Polygon> result = merged(areas);
        ASSERT_EQ(expected.size(), result.size());
        for (std::size_t i = 0; i < result.size(); ++i)
        {
            const std::list<salt::Vector3f>& corners = expected[i]->GetPointList();
            // Corners must be equal to the last bit, not just close, so the manager has to merge
            // in the same order as the loop above.
            ASSERT_EQ(Polygon(corners.begin(), corners.end()), result[i]);
        }
    }
}

// Cycle after cycle the manager serves new areas from the hulls it emptied; each cycle must still give
// what a manager that never held anything gives.
TEST_F(ObstacleHulls, EmptiedHullsServeLaterCyclesUnchanged)
{
    // The number of areas goes up and down, from six to none and back to two, so hulls are reused
    // in full, in part and not at all. For the empty cycle the merge must replace the old output
    // itself, because Clear leaves it standing.
    const std::vector<std::vector<Polygon>> cycles = {
        {Diamond(0, 0), Diamond(0.7f, 0), Square(3, 3), Diamond(5, 5)},
        {Square(-2, -2, 0.5f)},
        {Diamond(1, 1), Diamond(1.5f, 1.2f), Diamond(1.2f, 1.6f), Square(-4, 0), Diamond(-3.1f, 0.5f),
         Diamond(6, -6)},
        {},
        {Square(0, 0), Diamond(0, 0)},
    };
    // The second round lets the first cycles also run on hulls that have been used before.
    for (int round = 0; round < 2; ++round)
    {
        for (std::size_t k = 0; k < cycles.size(); ++k)
        {
            SCOPED_TRACE(k);
            hulls.Clear();
            const std::vector<Polygon> reused = merged(cycles[k]);
            ConvexHullManager fresh;
            for (const Polygon& area : cycles[k])
            {
                fresh.AddArea(area);
            }
            fresh.MergeConvexHull();
            EXPECT_EQ(reused, fresh.GetConvexHull());
        }
    }
}

TEST_F(ObstacleHulls, DistanceBetweenPolygons)
{
    struct Case
    {
        const char* layout;
        Polygon first;
        Polygon second;
        float expected;
    };
    // Expected values follow from the corners: the square across a corner is measured from (1, 1)
    // to (2, 2), which is the root of 2. When the bounding boxes overlap the answer is 0 whatever
    // the true gap, so such a pair counts as near enough to merge.
    const Case cases[] = {
        {"square above, overlapping in x", Square(0, 0), Square(0.5f, 1.5f), 0.5f},
        {"square beside", Square(0, 0), Square(1.25f, 0), 0.25f},
        {"square across a corner", Square(0, 0), Square(2, 2), 1.41421356f},
        {"square below", Square(0, 2), Square(0.2f, 0), 1.0f},
        // Boxes overlap although the diamonds are 0.28 m apart.
        {"overlapping boxes", Diamond(0, 0), Diamond(0.5f, 0.5f), 0.0f},
        {"clockwise square",
         {Square(0, 0)[0], Square(0, 0)[3], Square(0, 0)[2], Square(0, 0)[1]},
         Square(1.5f, 0),
         0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        EXPECT_NEAR(c.expected, distance(c.first, c.second), 1e-5f);
        // The distance must not depend on which hull is asked first.
        EXPECT_NEAR(c.expected, distance(c.second, c.first), 1e-5f);
    }
}

TEST_F(ObstacleHulls, PointToSegmentDistance)
{
    struct Case
    {
        const char* where;
        salt::Vector3f point;
        float expected;
    };
    const salt::Vector3f a(0, 0, 0), b(2, 0, 0);
    // Beyond an end the nearest end point counts and not the infinite line: (3, 1) is measured to
    // (2, 0), giving the root of 2. Height is ignored, as the point with z = 5 shows.
    const Case cases[] = {
        {"on the segment", salt::Vector3f(1, 0, 0), 0.0f},
        {"on the line beyond B", salt::Vector3f(3, 0, 0), 1.0f},
        {"on the line before A", salt::Vector3f(-0.5f, 0, 0), 0.5f},
        {"above the middle", salt::Vector3f(1, 0.7f, 5), 0.7f},
        {"beyond B, off the line", salt::Vector3f(3, 1, 0), 1.41421356f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        EXPECT_NEAR(c.expected, DisPointToSeg(c.point, a, b), 1e-5f);
    }
    EXPECT_NEAR(1.0f, DisPointToSeg(salt::Vector3f(1, 1, 0), a, a + salt::Vector3f(1, 0, 0)), 1e-5f);
    // A segment of zero length must act as a point and not divide by its length.
    EXPECT_NEAR(1.0f, DisPointToSeg(salt::Vector3f(0, 1, 0), a, a), 1e-5f);
    // Parallel segments that overlap between x = 0.5 and x = 2 are as far apart as their lines.
    EXPECT_NEAR(1.0f, DisPallSeg(a, b, salt::Vector3f(0.5f, 1, 0), salt::Vector3f(3, 1, 0)), 1e-5f);
}

TEST_F(ObstacleHulls, PathCrossing)
{
    // The path test works on the areas as added; no merge is needed first.
    hulls.AddArea(Square(0, 0));
    hulls.AddArea(Square(3, 0));
    struct Case
    {
        const char* path;
        salt::Vector3f from, to;
        std::size_t crossedHulls;
    };
    // Touching a corner, as at (1, 1), is no crossing. A path that cuts two edges of one square
    // still counts that hull once, since hulls are collected in a set.
    const Case cases[] = {
        {"touches a corner only", salt::Vector3f(0, 2, 0), salt::Vector3f(2, 0, 0), 0},
        {"passes between", salt::Vector3f(2, -1, 0), salt::Vector3f(2, 2, 0), 0},
        {"through the first, two edges", salt::Vector3f(-1, 0.5f, 0), salt::Vector3f(2, 0.5f, 0), 1},
        {"through both", salt::Vector3f(-1, 0.5f, 0), salt::Vector3f(5, 0.5f, 0), 2},
        {"on an edge's line, past its ends", salt::Vector3f(-3, 1, 0), salt::Vector3f(-2, 1, 0), 2},
        {"ends inside", salt::Vector3f(0.5f, 0.5f, 0), salt::Vector3f(0.5f, 3, 0), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::set<ConvexHull*> crossed;
        EXPECT_EQ(c.crossedHulls > 0, hulls.IsSegmentCross(c.from, c.to, crossed));
        EXPECT_EQ(c.crossedHulls, crossed.size());
        // The overload without the set has to give the same answer.
        EXPECT_EQ(c.crossedHulls > 0, hulls.IsSegmentCross(c.from, c.to));
    }
}

// A hull accepts a polygon only while it is empty. The refused second call must leave corners,
// centre and extents as the first one set them.
TEST_F(ObstacleHulls, AddPolygonOnlyFillsAnEmptyHull)
{
    ConvexHull hull;
    ASSERT_TRUE(hull.AddPolygon(Square(0, 0)));
    EXPECT_FALSE(hull.AddPolygon(Square(5, 5)));
    const Polygon corners(hull.GetPointList().begin(), hull.GetPointList().end());
    ExpectPolygon(Square(0, 0), corners);
    EXPECT_NEAR(0.5f, hull.Center().x(), 1e-6f);
    EXPECT_NEAR(0.5f, hull.Center().y(), 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, hull.XLength());
    EXPECT_FLOAT_EQ(1.0f, hull.YLength());
}

TEST_F(ObstacleHulls, ClearKeepsTheLastMergedOutput)
{
    merged({Diamond(0, 0), Diamond(3, 0)});
    hulls.Clear();
    // The path runs through both diamonds, so finding no crossing proves the areas are gone, while
    // the merged list from before the Clear can still be read.
    EXPECT_FALSE(hulls.IsSegmentCross(salt::Vector3f(-1, 0, 0), salt::Vector3f(4, 0, 0)));
    EXPECT_EQ(2u, hulls.GetConvexHull().size());
}

// Each layout must end and give sensible corners; a hang here fails by the test timeout.
TEST_F(ObstacleHulls, DegenerateLayoutsEnd)
{
    {
        SCOPED_TRACE("two players on the same spot");
        // Eight corners fall together in pairs, and the hull must list each place once.
        const std::vector<Polygon> result = merged({Diamond(1, 1), Diamond(1, 1)});
        ASSERT_EQ(1u, result.size());
        ExpectPolygon({salt::Vector3f(1, 0.7f, 0), salt::Vector3f(1.3f, 1, 0), salt::Vector3f(1, 1.3f, 0),
                       salt::Vector3f(0.7f, 1, 0)},
                      result[0]);
        // The blocks share one manager, so each clears its areas before the next one merges.
        hulls.Clear();
    }
    {
        SCOPED_TRACE("collinear corners");
        const Polygon line = {salt::Vector3f(0, 0, 0), salt::Vector3f(1, 0, 0), salt::Vector3f(2, 0, 0)};
        EXPECT_NEAR(0.1f,
                    distance(line, {salt::Vector3f(1, 0.1f, 0), salt::Vector3f(3, 0.1f, 0),
                                    salt::Vector3f(5, 0.1f, 0)}),
                    1e-5f);
        const std::vector<Polygon> result =
            merged({line, {salt::Vector3f(2.1f, 0, 0), salt::Vector3f(3, 0, 0)}});
        ASSERT_EQ(1u, result.size());
        // Only the two ends are fixed here; whether corners between them are kept is left open.
        ASSERT_GE(result[0].size(), 2u);
        EXPECT_FLOAT_EQ(0.0f, result[0].front().x());
        EXPECT_FLOAT_EQ(3.0f, result[0].back().x());
        for (const salt::Vector3f& corner : result[0])
        {
            EXPECT_FLOAT_EQ(0.0f, corner.y());
        }
        hulls.Clear();
    }
    {
        SCOPED_TRACE("single points");
        EXPECT_NEAR(2.0f, distance({salt::Vector3f(0, 0.5f, 0)}, Square(2, 0)), 1e-5f);
        EXPECT_NEAR(0.5f, distance({salt::Vector3f(0, 0, 0)}, {salt::Vector3f(0, 0.5f, 0)}), 1e-5f);
        // The last two points coincide and the first is 0.1 m away, so all three merge and two
        // distinct corners remain.
        const std::vector<Polygon> result =
            merged({{salt::Vector3f(0, 0, 0)}, {salt::Vector3f(0.1f, 0, 0)}, {salt::Vector3f(0.1f, 0, 0)}});
        ASSERT_EQ(1u, result.size());
        ExpectPolygon({salt::Vector3f(0, 0, 0), salt::Vector3f(0.1f, 0, 0)}, result[0]);
        hulls.Clear();
    }
    {
        SCOPED_TRACE("empty area");
        // An area without corners must not show up as a hull of its own or disturb the diamond
        // next to it.
        const std::vector<Polygon> result = merged({Polygon(), Diamond(0, 0)});
        ASSERT_EQ(1u, result.size());
    }
}
