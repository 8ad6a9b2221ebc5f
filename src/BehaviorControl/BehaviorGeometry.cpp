/*
 * Works out bearings, lines, shots and detours from plain coordinates, without keeping any state.
 * The line helpers build on each other: lineYAtX does the division and refuses near-vertical
 * lines, while linePointAtX and shotIntoGoal each decide what such a refusal means. Results that
 * could grow without bound are limited before they are returned, and goalCorner tests the straight
 * way against a box around the goal before it picks a detour.
 */
#include "BehaviorControl/BehaviorGeometry.h"

#include <cfloat>
#include <utility>

#include "salt/gmath.h"

namespace BehaviorGeometry
{

namespace
{
constexpr float kVerticalSlope = 1e-6f; // m: x differences below this count as a vertical line
constexpr double kMinPullDenominator = 0.1;
constexpr float kNearDistance = 0.5f; // m
constexpr float kNearCap = 0.9f;

// Limits the value while it is still a double, because converting one beyond the float range is
// undefined.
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

// Whether the segment from a to b meets the box [x0, x1] x [y0, y1].
bool segmentMeetsBox(salt::Vector2f const& a, salt::Vector2f const& b, float x0, float x1, float y0, float y1)
{
    // Between enter and leave, as fractions of the way from a to b, lies the part of the segment
    // inside the box so far; each axis can only narrow it.
    float enter = 0.0f;
    float leave = 1.0f;
    float const from[2] = {a.x(), a.y()};
    float const along[2] = {b.x() - a.x(), b.y() - a.y()};
    float const low[2] = {x0, y0};
    float const high[2] = {x1, y1};
    for (int axis = 0; axis < 2; ++axis)
    {
        // A segment that does not move along this axis would divide by zero; it either misses the
        // box outright or leaves the range as it is.
        if (along[axis] == 0.0f)
        {
            if (from[axis] < low[axis] || from[axis] > high[axis])
            {
                return false;
            }
            continue;
        }
        float t0 = (low[axis] - from[axis]) / along[axis];
        float t1 = (high[axis] - from[axis]) / along[axis];
        // Moving toward smaller coordinates, the segment meets the high edge first, so the two
        // crossings change places.
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        enter = salt::gMax(enter, t0);
        leave = salt::gMin(leave, t1);
        // Equal values pass, so merely touching the box counts as meeting it.
        if (enter > leave)
        {
            return false;
        }
    }
    return true;
}
} // namespace

float clamp(float value, float low, float high)
{
    return salt::gMax(low, salt::gMin(high, value));
}

// A bearing of 170 becomes -10 and -120 becomes 60; exactly 90 or -90 stays as it is.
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

// With a range of 60, a bearing of 15 gives 45 / 60 = 0.75, and one of 60 or more gives 0. The
// range must not be zero.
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

// On false, y is left untouched, which linePointAtX relies on. For a = (0, 0), b = (2, 1) and x =
// 4 the slope is 0.5 and y becomes 2.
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
    // Preset as the answer for a vertical line, since lineYAtX then writes nothing.
    float y = b.y();
    lineYAtX(a, b, x, y);
    return salt::Vector2f(x, y);
}

bool shotIntoGoal(salt::Vector2f const& shooter, salt::Vector2f const& ball, float goalX, float halfGoalWidth,
                  float& goalY)
{
    // The negated comparison also turns away NaN coordinates.
    if (!(shooter.x() > ball.x()))
    {
        return false;
    }
    if (!lineYAtX(shooter, ball, goalX, goalY))
    {
        return false;
    }
    // A miss returns false too, but goalY has then been written.
    return goalY >= -halfGoalWidth && goalY <= halfGoalWidth;
}

// Grows toward the opponent goal line and the side lines: a ball at (0, 0) gives 1 * 6/9, about
// 0.67, and one at (6, 3) gives 2 * 2 = 4.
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
    // Rotates the offset by minus the heading: at heading 90, a point 2 m away along field +y
    // comes out as 2 m straight ahead, about (2, 0).
    return salt::Vector2f(toFloatRange(c * dx + s * dy), toFloatRange(-s * dx + c * dy));
}

bool goalCorner(salt::Vector2f const& start, salt::Vector2f const& destination, float halfLength,
                float halfGoalWidth, float goalDepth, float clearance, salt::Vector2f& corner)
{
    // Folded onto the goal at +x.
    float const side = start.x() < 0.0f ? -1.0f : 1.0f;
    salt::Vector2f const from(side * start.x(), start.y());
    salt::Vector2f const to(side * destination.x(), destination.y());
    float const beyond = from.x() - halfLength;
    if (beyond <= 0.0f)
    {
        return false;
    }
    bool const behindBack = beyond > goalDepth;
    if (!behindBack && salt::gAbs(from.y()) < halfGoalWidth)
    {
        return false;
    }
    // Half the clearance only, so that a robot standing at a corner, a full clearance out, is
    // already outside the box and is not sent there again.
    float const margin = 0.5f * clearance;
    if (!segmentMeetsBox(from, to, halfLength, halfLength + goalDepth + margin, -(halfGoalWidth + margin),
                         halfGoalWidth + margin))
    {
        return false;
    }
    float const wide = halfGoalWidth + clearance;
    auto const mouthSide = [&](float sideY) { return salt::Vector2f(halfLength - clearance, sideY * wide); };
    salt::Vector2f folded = mouthSide(from.y() >= 0.0f ? 1.0f : -1.0f);
    // Behind the back wall and not yet wide enough, the robot must first go round a back corner.
    // With halfLength 15, halfGoalWidth 1, goalDepth 0.6 and clearance 0.4 the back corners are
    // (16, +-1.4) and the mouth corners (14.6, +-1.4).
    if (behindBack && salt::gAbs(from.y()) < wide)
    {
        float shortest = 0.0f;
        for (float const sideY : {1.0f, -1.0f})
        {
            salt::Vector2f const back(halfLength + goalDepth + clearance, sideY * wide);
            float const way = (back - from).Length() + (mouthSide(sideY) - back).Length() +
                              (to - mouthSide(sideY)).Length();
            // The first side is taken unconditionally, which gives shortest its real value; the
            // other wins only when strictly shorter.
            if (sideY > 0.0f || way < shortest)
            {
                shortest = way;
                folded = back;
            }
        }
    }
    corner.Set(side * folded.x(), folded.y());
    return true;
}

} // namespace BehaviorGeometry
