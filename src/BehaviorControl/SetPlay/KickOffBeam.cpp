#include "BehaviorControl/SetPlay/KickOffBeam.h"

namespace
{
// Beyond this the sighting is not the ball on the centre spot (after a goal it lies in the goal until the
// kick-off).
constexpr float kNearRadius = 0.45f; // m, planar, agent frame
} // namespace

bool KickOffBeam::Update(bool ballSeen, salt::Vector2f const& ball)
{
    ++mSinceBeam;
    mSinceSighting = ballSeen ? 0 : mSinceSighting + 1;
    bool beam = !mBeamed;
    if (mBeamed && mSinceBeam > kSettleCycles)
    {
        bool const clear = ball.x() >= kClearX && ball.Length() < kNearRadius;
        beam = ballSeen ? !clear : mSinceSighting > kSettleCycles;
    }
    if (beam)
    {
        mBeamed = true;
        mSinceBeam = 0;
    }
    return beam;
}

void KickOffBeam::Reset()
{
    mBeamed = false;
}
