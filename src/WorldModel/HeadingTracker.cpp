#include "WorldModel/HeadingTracker.h"

#include "salt/gmath.h"

namespace
{
// Below this the acceleration tells no up direction (m/s^2): a robot in free fall.
constexpr float LEAST_GRAVITY = 1.0f;
} // namespace

void HeadingTracker::fix(float yawDeg)
{
    mKnown = true;
    mYaw = yawDeg;
}

void HeadingTracker::turn(const salt::Vector3f& gyro, const salt::Vector3f& acceleration, float seconds)
{
    const float gravity = acceleration.Length();
    // Upright the rate about the torso's z is the turn; tilted or lying, only its part about the vertical.
    const float rate = gravity > LEAST_GRAVITY ? gyro.Dot(acceleration) / gravity : gyro.z();
    mYaw = salt::gNormalizeDeg(mYaw + rate * seconds);
}

bool HeadingTracker::known() const
{
    return mKnown;
}

float HeadingTracker::yaw() const
{
    return mYaw;
}
