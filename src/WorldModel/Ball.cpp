/*
 * Stores what was seen of the ball this cycle and keeps a field position that ages between
 * sightings. In a cycle with a placed sighting setPos comes first and restarts the counters; renew
 * then ages them, extends the history behind the velocity and shifts the ground octagon. Without a
 * sighting, renew alone carries the last position on until it is given up.
 */
#include "WorldModel/Ball.h"

#include <cmath>

#include "WorldModel/VisionSense.h"

namespace
{
constexpr double OCTAGON_RADIUS = 0.15; // m

// 247.5 degrees, for example, gives (-0.057, -0.139, 0), the corner below left.
salt::Vector3f OctagonCorner(double degrees)
{
    const double rad = degrees * M_PI / 180.0;
    return salt::Vector3f(static_cast<float>(OCTAGON_RADIUS * std::cos(rad)),
                          static_cast<float>(OCTAGON_RADIUS * std::sin(rad)), 0.0f);
}

// A seen position joins the history twice per cycle (setPos and renew); 11 entries span 0.6 s, 40 span 0.8 s.
constexpr std::size_t SEEN_WINDOW = 11;
constexpr float SEEN_SPAN = 0.6f;
constexpr std::size_t RENEW_WINDOW = 40;
constexpr float RENEW_SPAN = 0.8f;
} // namespace

const salt::Vector3f Ball::DefaultPoint[OCTAGON_CORNERS] = {
    OctagonCorner(247.5), OctagonCorner(292.5), OctagonCorner(-22.5), OctagonCorner(22.5),
    OctagonCorner(67.5),  OctagonCorner(112.5), OctagonCorner(157.5), OctagonCorner(202.5)};

Ball::Ball()
    : DynamicObject(LOST_LIMIT), distance(VisionSense::NOT_SEEN), theta(VisionSense::NOT_SEEN),
      phi(VisionSense::NOT_SEEN), sinceSeen(NEVER_SEEN)
{
    // Gives area its eight entries, which renew later overwrites by index without resizing.
    area.assign(DefaultPoint, DefaultPoint + OCTAGON_CORNERS);
}

Ball::~Ball() = default;

void Ball::SetBallDistance(double d)
{
    distance = d;
}

void Ball::SetBallTheta(double angle)
{
    theta = angle;
}

void Ball::SetBallPhi(double angle)
{
    phi = angle;
}

void Ball::SetBallLocalPos(salt::Vector3f local)
{
    localPos = local;
}

double Ball::GetBallDistance() const
{
    return distance;
}

double Ball::GetBallTheta() const
{
    return theta;
}

double Ball::GetBallPhi() const
{
    return phi;
}

salt::Vector3f Ball::GetBallLocalPos() const
{
    return localPos;
}

salt::Vector3f Ball::GetBallPosByCommunication() const
{
    return heardPos;
}

void Ball::setPos(const salt::Vector3f& v)
{
    pos = v;
    valid = true;
    lostCycles = 0;
    sinceSeen = 0;
    pushHistory(SEEN_WINDOW, SEEN_SPAN);
}

void Ball::renew()
{
    if (sinceSeen < NEVER_SEEN)
    {
        ++sinceSeen;
    }
    // After setPos the next five renewals count 1 to 5; the sixth without a sighting clears valid.
    // The history then restarts with the one entry pushed below, too few for a new velocity, so
    // vel keeps its last value.
    if (lostCycles < LOST_LIMIT)
    {
        ++lostCycles;
    }
    else
    {
        valid = false;
        posHistory = {};
    }
    pushHistory(RENEW_WINDOW, RENEW_SPAN);
    for (int i = 0; i < OCTAGON_CORNERS; ++i)
    {
        area[i] = DefaultPoint[i] + pos;
    }
}

int Ball::CyclesSinceSeen() const
{
    return sinceSeen;
}
