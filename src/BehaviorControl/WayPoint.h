// A node of the tangent planner's search tree: a position and the chain of points that leads to it.
#pragma once

#include <vector>

#include "salt/Vector2f.h"

enum WayPointType : int
{
    WPT_PLAIN = 0,         // the start, a pre-point, or a tangent point seen from the destination
    WPT_START_TANGENT = 1, // a tangent point seen from the start side
    WPT_DESTINATION = 2    // the destination, reached without a blocking obstacle
};

// The planner owns every node; a node neither owns its parent nor its children.
class WayPoint
{
  public:
    WayPoint(salt::Vector2f const& position, WayPointType type);

    WayPoint(WayPoint const&) = delete;
    WayPoint& operator=(WayPoint const&) = delete;

    salt::Vector2f pos() const;
    WayPoint* parent() const;
    void setParent(WayPoint* parent);
    // Also makes this point the child's parent.
    void addChild(WayPoint* child);

  private:
    salt::Vector2f mPos; // m, field frame
    WayPointType mType;
    WayPoint* mParent; // null for the root
    std::vector<WayPoint*> mChildren;
};
