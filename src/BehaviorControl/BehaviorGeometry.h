// Planar helpers of the match behaviour that keep every target finite, also on degenerate scenes.
#pragma once

#include "salt/Vector2f.h"

namespace BehaviorGeometry
{

float clamp(float value, float low, float high);

// A bearing beyond +-90 degrees turned by half a turn, so that a point behind is walked to backwards.
float foldBehind(float bearingDeg);

// The share of the full step that a bearing leaves, (range - |bearing|) / range within [0, 1]; closer than
// 0.5 m to the target at most 0.9, so the last steps are damped.
float bearingGain(float bearingDeg, float rangeDeg, float distance);

// Direction of v as a unit vector; +x for the zero vector, whose direction counts as 0.
salt::Vector2f unitByAngle(salt::Vector2f const& v);

// y at field x on the straight line through a and b; false when the line is vertical there.
bool lineYAtX(salt::Vector2f const& a, salt::Vector2f const& b, float x, float& y);

// The point at field x on the line through a and b; a vertical line gives the point level with b.
salt::Vector2f linePointAtX(salt::Vector2f const& a, salt::Vector2f const& b, float x);

// Whether the shot of the opponent at shooter through the ball enters the goal on goalX within
// +-halfGoalWidth; goalY receives where the line meets the goal line. A shooter not in front of the ball
// (field x at most the ball's) never shoots into the goal, which also keeps the slope finite.
bool shotIntoGoal(salt::Vector2f const& shooter, salt::Vector2f const& ball, float goalX, float halfGoalWidth,
                  float& goalY);

// The pull toward the opponent goal, (6 / (6 - |y|)) * (6 / (9 - x)) with the ball in fixed field metres.
// Denominators are kept at least 0.1 in size (with their sign), so the factor stays finite at the poles.
double pullFactor(salt::Vector2f const& ball);

// A field point seen from origin with the given heading, in the agent frame (x forward, y left); finite for
// finite input, however far the point.
salt::Vector2f toLocal(salt::Vector2f const& point, salt::Vector2f const& origin, float headingDeg);

// The goals stand beyond the goal lines, open only to the field: a post at each side of the mouth and the
// back wall between. From behind a goal line, where a walk straight at a point in the field would run into
// them, corner receives the corner to walk to first: off the back on the side that makes the shorter way,
// then beside the mouth, clear by `clearance`; false when the way is free (also from inside a goal, whose
// mouth is open). Field sizes in m; halfLength to the goal lines.
bool goalCorner(salt::Vector2f const& start, salt::Vector2f const& destination, float halfLength,
                float halfGoalWidth, float goalDepth, float clearance, salt::Vector2f& corner);

} // namespace BehaviorGeometry
