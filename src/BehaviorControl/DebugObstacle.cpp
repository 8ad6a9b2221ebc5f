/*
 * Keeps the centre and radius just as given, without checking or changing them.
 */
#include "BehaviorControl/DebugObstacle.h"

DebugObstacle::DebugObstacle(salt::Vector2f const& centre, float radius) : mPos(centre), mRadius(radius)
{
}

salt::Vector2f DebugObstacle::pos() const
{
    return mPos;
}

float DebugObstacle::radius() const
{
    return mRadius;
}
