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
        mWaitingSince = -1.0f;
        return place;
    }
    if ((self - target(place)).Length() > kArrived)
    {
        mWaitingSince = -1.0f;
        return target(place);
    }
    if (mWaitingSince < 0.0f || time < mWaitingSince)
    {
        mWaitingSince = time;
    }
    if (time - mWaitingSince >= kLongWait)
    {
        mAside = !mAside;
        mWaitingSince = -1.0f;
    }
    return target(place);
}
