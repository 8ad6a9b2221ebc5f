// Whether the ball lies at the agent's own feet or at another player's: the set-play taker's evidence of
// touches.
#include "WorldModel/Ball.h"
#include "WorldModel/Self.h"
#include "WorldModel/WorldModel.h"

namespace
{
// Torso to ball centre, planar, within which the agent's feet reach the ball (foot tip about 0.12 m
// ahead of the torso, ball radius 0.042 m), with room for the noise of vision.
constexpr float kOwnReach = 0.2f; // m
// A seen body point this close to the ball centre, planar, touches it (a foot's centre lies about 0.12 m
// from the ball centre when its tip touches the ball); a point farther off may be a foot beside the ball.
constexpr float kBodyPointReach = 0.12f; // m

float planarDistance(const salt::Vector3f& a, const salt::Vector3f& b)
{
    return (a - b).To2D().Length();
}
} // namespace

bool WorldModel::IsBallAtOwnFeet() const
{
    return mSeeBall && mBall->GetBallLocalPos().To2D().Length() <= kOwnReach;
}

bool WorldModel::IsBallTouchedByOther()
{
    const VisionSense& ball = getVisionSense(VO_BALL);
    if (ball.distance <= 0)
    {
        return false;
    }
    // The agent sees its own arms and feet among its teammates' points.
    const int ownFirst = VO_FIRST_TEAMMATE + VISION_POINTS_PER_PLAYER * (mSelf->GetUnum() - 1);
    for (int id = VO_FIRST_TEAMMATE; id < VISION_OBJECT_COUNT; ++id)
    {
        if (id >= ownFirst && id < ownFirst + VISION_POINTS_PER_PLAYER)
        {
            continue;
        }
        const VisionSense& point = getVisionSense(static_cast<VisionObject>(id));
        if (point.distance >= 0 && planarDistance(point.localPos, ball.localPos) <= kBodyPointReach)
        {
            return true;
        }
    }
    return false;
}
