#include "BehaviorControl/BehaviorGeometry.h"

#include <cfloat>

#include "salt/gmath.h"

namespace BehaviorGeometry
{

namespace
{
constexpr float kVerticalSlope = 1e-6f; // m: x differences below this count as a vertical line
constexpr double kMinPullDenominator = 0.1;
constexpr float kNearDistance = 0.5f; // m
constexpr float kNearCap = 0.9f;

float toFloatRange(double value)
{
    return static_cast<float>(
        salt::gMax(-static_cast<double>(FLT_MAX), salt::gMin(static_cast<double>(FLT_MAX), value)));
}

double boundedDenominator(double value)
{
    if (salt::gAbs(value) >= kMinPullDenominator)
    {
        return value;
    }
    return salt::gSign(value) * kMinPullDenominator;
}
} // namespace

float clamp(float value, float low, float high)
{
    return salt::gMax(low, salt::gMin(high, value));
}

float foldBehind(float bearingDeg)
{
    if (bearingDeg > 90.0f)
    {
        return bearingDeg - 180.0f;
    }
    if (bearingDeg < -90.0f)
    {
        return bearingDeg + 180.0f;
    }
    return bearingDeg;
}

float bearingGain(float bearingDeg, float rangeDeg, float distance)
{
    float const cap = distance < kNearDistance ? kNearCap : 1.0f;
    return clamp((rangeDeg - salt::gAbs(bearingDeg)) / rangeDeg, 0.0f, cap);
}

salt::Vector2f unitByAngle(salt::Vector2f const& v)
{
    float const angle = v.GetAngleRad();
    return salt::Vector2f(salt::gCos(angle), salt::gSin(angle));
}

bool lineYAtX(salt::Vector2f const& a, salt::Vector2f const& b, float x, float& y)
{
    float const dx = a.x() - b.x();
    if (salt::gAbs(dx) < kVerticalSlope)
    {
        return false;
    }
    float const k = (a.y() - b.y()) / dx;
    float const offset = a.y() - a.x() * k;
    y = offset + x * k;
    return true;
}

salt::Vector2f linePointAtX(salt::Vector2f const& a, salt::Vector2f const& b, float x)
{
    float y = b.y();
    lineYAtX(a, b, x, y);
    return salt::Vector2f(x, y);
}

bool shotIntoGoal(salt::Vector2f const& shooter, salt::Vector2f const& ball, float goalX, float halfGoalWidth,
                  float& goalY)
{
    if (!(shooter.x() > ball.x()))
    {
        return false;
    }
    if (!lineYAtX(shooter, ball, goalX, goalY))
    {
        return false;
    }
    return goalY >= -halfGoalWidth && goalY <= halfGoalWidth;
}

double pullFactor(salt::Vector2f const& ball)
{
    double const across = boundedDenominator(6.0 - salt::gAbs(static_cast<double>(ball.y())));
    double const along = boundedDenominator(9.0 - static_cast<double>(ball.x()));
    return (6.0 / across) * (6.0 / along);
}

salt::Vector2f toLocal(salt::Vector2f const& point, salt::Vector2f const& origin, float headingDeg)
{
    // In double, so that points far out (an operator's command may name any float) cannot overflow.
    double const dx = static_cast<double>(point.x()) - origin.x();
    double const dy = static_cast<double>(point.y()) - origin.y();
    double const h = salt::gDegToRad(static_cast<double>(headingDeg));
    double const c = salt::gCos(h);
    double const s = salt::gSin(h);
    return salt::Vector2f(toFloatRange(c * dx + s * dy), toFloatRange(-s * dx + c * dy));
}

} // namespace BehaviorGeometry
