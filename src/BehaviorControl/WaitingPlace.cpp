#include "BehaviorControl/WaitingPlace.h"

salt::Vector2f WaitingPlace::target(salt::Vector2f const& place) const
{
    if (!mAside)
    {
        return place;
    }
    return salt::Vector2f(place.x(), place.y() + (place.y() > 0.0f ? -kAside : kAside));
}

salt::Vector2f WaitingPlace::Place(salt::Vector2f const& place, salt::Vector2f const& self, bool inPlay,
                                   float time)
{
    if (!inPlay)
    {
        mAside = false;
        mStoodSince = -1.0f;
        return place;
    }
    // Stillness, not arrival: the place that the walk ends at may lie off the one given, cleared of robots
    // or moved out of the own penalty area.
    if (mStoodSince < 0.0f || time < mStoodSince || (self - mStoodAt).Length() > kStill)
    {
        mStoodAt = self;
        mStoodSince = time;
    }
    else if (time - mStoodSince >= kLongWait)
    {
        mAside = !mAside;
        mStoodSince = time;
    }
    return target(place);
}
