// Plans a way around circular obstacles by a breadth-first tree of straight segments and tangent points.
#pragma once

#include <queue>
#include <vector>

#include "BehaviorControl/DebugObstacle.h"
#include "BehaviorControl/WayPoint.h"
#include "salt/Vector2f.h"

class PathPlanningTest
{
  public:
    PathPlanningTest();
    virtual ~PathPlanningTest();

    PathPlanningTest(PathPlanningTest const&) = delete;
    PathPlanningTest& operator=(PathPlanningTest const&) = delete;

    // A run that reaches no destination keeps the previous result.
    void startTest(salt::Vector2f const& start, salt::Vector2f const& destination,
                   std::vector<DebugObstacle> const& obstacles);
    // The points still to expand from wayPoint: none when it sees the destination, else two tangent points.
    std::vector<WayPoint*> tryPath(WayPoint* wayPoint, salt::Vector2f const& destination,
                                   std::vector<DebugObstacle> const& obstacles);
    // side +1: the tangent point left of the direction from outside to centre, -1 the right one.
    salt::Vector2f getCircleTanPoint(salt::Vector2f const& centre, float radius,
                                     salt::Vector2f const& outside, int side) const;
    // The destination point with the shortest chain, the first of equal ones; null when none was reached.
    WayPoint* chooseBestPath() const;
    void saveResults(WayPoint* best);
    void clearWayPoints();
    // From the destination back to the start.
    std::vector<salt::Vector2f>& finalWayPoints();

  private:
    WayPoint* newWayPoint(salt::Vector2f const& position, WayPointType type);

    std::queue<WayPoint*> mWayPointQueue;
    std::vector<WayPoint*> mDestWayPoints;
    std::vector<WayPoint*> mAllWayPoints;        // owned: every point of the current run
    std::vector<salt::Vector2f> mFinalWayPoints; // m, field frame
    float mSafeMargin;                           // m, added to an obstacle's radius for the tangents
};
