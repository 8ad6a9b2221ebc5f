/*
 * Links search nodes by raw pointers: addChild, whose child must not be null, sets both
 * directions, setParent only the upward one.
 */
#include "BehaviorControl/WayPoint.h"

WayPoint::WayPoint(salt::Vector2f const& position, WayPointType type)
    : mPos(position), mType(type), mParent(nullptr), mChildren()
{
}

salt::Vector2f WayPoint::pos() const
{
    return mPos;
}

WayPoint* WayPoint::parent() const
{
    return mParent;
}

void WayPoint::setParent(WayPoint* parent)
{
    mParent = parent;
}

void WayPoint::addChild(WayPoint* child)
{
    mChildren.push_back(child);
    child->setParent(this);
}
