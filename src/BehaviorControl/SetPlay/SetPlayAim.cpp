#include "BehaviorControl/SetPlay/SetPlayAim.h"

#include <algorithm>
#include <cmath>

#include "Geometry/Geometry.h"
#include "salt/gmath.h"

namespace
{
// A kick that ends within this of a touch or goal line (beside the goal) is not taken, and a kick-in must
// end at least intoField inside the touch line it is taken from: along the line, one went out.
constexpr float kReach = 4.0f;        // m, the pass's run looked at
constexpr float kLineMargin = 0.8f;   // m
constexpr float kIntoField = 1.5f;    // m
constexpr float kOwnGoalClear = 3.0f; // m: no way ends nearer the own goal line
// The score in m: room on the way (the least distance of an opponent from it, at most roomCap), plus
// kForward for a way toward the attack, less walkAroundCost per degree the taker must walk round the ball
// and kTurnCost per degree it must turn: on the real server the taker walked round the ball at about 20
// degrees a second, and a kick-in aimed forward from the wrong side took 9 s and more.
constexpr float kRoomCap = 3.0f;         // m
constexpr float kForward = 0.3f;         // m per unit of the way's x
constexpr float kWalkAroundCost = 0.02f; // m per degree
constexpr float kTurnCost = 0.005f;      // m per degree
constexpr float kWayStep = 15.0f;        // deg between two ways looked at
// The quick take weighs the walk round the ball above the room, looks at the pass's longest run and leaves a
// kick-in 13 degrees into the field: each degree round the ball costs the taker about 0.05 s.
constexpr float kQuickReach = 4.5f;           // m
constexpr float kQuickIntoField = 1.0f;       // m at the run looked at
constexpr float kQuickRoomCap = 1.5f;         // m
constexpr float kQuickWalkAroundCost = 0.05f; // m per degree
constexpr float kQuickWayStep = 5.0f;         // deg
// A ball that lies farther than this from where the way was chosen is a new set play (the server puts the
// ball back on the field when its pause ends); nearer, it is the noise of the taker's field pose. Near the
// touch line that pose jumped by a metre, and the way with it; the quick take, which the server's hold of the
// ball keeps on one spot, looks farther.
constexpr float kMovedBall = 1.0f;      // m
constexpr float kQuickMovedBall = 2.5f; // m
// Round the ball by at most this much per target, and less on a circle so near that the chord would pass
// within kChordClearance of the ball: on the near circle a quarter's chord passed 0.32 m off it, inside the
// 0.35 m at which the set-play stage steps away, and a corner taker stood 4 s between the two. Lined up
// within kLinedUpAngle of the line and kLinedUpFacing of the way.
constexpr float kArcStep = 90.0f;       // deg
constexpr float kChordClearance = 0.4f; // m
constexpr float kInsideSlack = 0.15f;   // m inside the circle
constexpr float kLinedUpAngle = 12.0f;  // deg
constexpr float kLinedUpFacing = 15.0f; // deg
// The quick take's taker, once lined up, stays so within these while it steps in: at the edges of the
// narrower window a goal-kick taker went between lining up and stepping in 16 times in 1.6 s.
constexpr float kKeepLinedUpAngle = 25.0f;  // deg
constexpr float kKeepLinedUpFacing = 25.0f; // deg
constexpr float kFaceWayWithin = 0.4f;      // m from the point
constexpr float kFaceBallWithin = 1.0f;     // m from the ball

// The line-up walk: step length per m to the point, and turn per degree of heading error.
constexpr float kWalkGain = 0.3f;       // m per step, per m
constexpr float kTurnGain = 0.3f;       // deg per step, per deg
constexpr float kTurnLimit = 8.0f;      // deg per step
constexpr float kTurnOnTheSpot = 60.0f; // deg of heading error

// Along the line: within kPursueAngle of the line behind the ball the taker heads for the point on the line
// kLookAhead nearer the ball than itself, and so curves onto the line; farther round it walks on a circle of
// kRoundMin to kRoundMax about the ball, kRoundStep ahead at a time. It faces the way within kAlongFaceWay
// of its point.
constexpr float kPursueAngle = 50.0f;  // deg
constexpr float kLookAhead = 0.35f;    // m
constexpr float kRoundMin = 0.8f;      // m
constexpr float kRoundMax = 1.2f;      // m
constexpr float kRoundStep = 60.0f;    // deg
constexpr float kAlongFaceWay = 0.25f; // m
// The receiver waits this far from the ball on the kick's way, the pass running 3.5 to 4.5 m, and this far
// inside the lines.
constexpr float kReceiveDistance = 3.5f; // m
constexpr float kReceiveInside = 0.7f;   // m
// The server holds the ball this long after the set play begins, and may move the taker's team off it.
constexpr float kServerPause = 1.05f; // s of game time

salt::Vector2f unit(float deg)
{
    float const rad = salt::gDegToRad(deg);
    return salt::Vector2f(std::cos(rad), std::sin(rad));
}

float angleOf(salt::Vector2f const& v)
{
    return salt::gRadToDeg(std::atan2(v.y(), v.x()));
}
} // namespace

void SetPlayAim::Reset()
{
    mChosen = false;
    mLinedUp = false;
}

SetPlayAim::Weights SetPlayAim::weights() const
{
    if (TakesQuickly())
    {
        return Weights{kQuickReach, kQuickIntoField, kQuickRoomCap, kQuickWalkAroundCost, kQuickWayStep};
    }
    return Weights{kReach, kIntoField, kRoomCap, kWalkAroundCost, kWayStep};
}

bool SetPlayAim::staysOnField(Scene const& scene, salt::Vector2f const& direction, Weights const& weights)
{
    salt::Vector2f const end = scene.ball + direction * weights.reach;
    // Into the goal only through its mouth: from the corner a way along the goal line ended behind the goal
    // mouth but left the field beside the post at once.
    bool intoGoal = false;
    if (end.x() > scene.halfLength && direction.x() > 0.0f)
    {
        float const acrossLine =
            scene.ball.y() + direction.y() * (scene.halfLength - scene.ball.x()) / direction.x();
        intoGoal = std::fabs(acrossLine) < scene.goalHalfWidth;
    }
    if (!intoGoal && end.x() > scene.halfLength - kLineMargin)
    {
        return false;
    }
    if (std::fabs(end.y()) > scene.halfWidth - kLineMargin || end.x() < -scene.halfLength + kOwnGoalClear)
    {
        return false;
    }
    // From near a touch line the way must lead into the field, not along the line.
    bool const nearTouchLine = std::fabs(scene.ball.y()) > scene.halfWidth - weights.intoField;
    return !nearTouchLine || std::fabs(end.y()) <= scene.halfWidth - weights.intoField;
}

float SetPlayAim::score(Scene const& scene, salt::Vector2f const& direction, Weights const& weights)
{
    float room = weights.roomCap;
    for (salt::Vector2f const& opponent : scene.opponents)
    {
        salt::Vector2f const offset = opponent - scene.ball;
        float const along = std::clamp(offset.Dot(direction), 0.0f, weights.reach);
        room = std::min(room, (offset - direction * along).Length());
    }
    salt::Vector2f const approach = scene.ball - scene.self;
    float const approachDeg = approach.Length() > 0.15f ? angleOf(approach) : scene.yaw;
    float const walkAround = std::fabs(salt::gNormalizeDeg(angleOf(direction) - approachDeg));
    float const turn = std::fabs(salt::gNormalizeDeg(angleOf(direction) - scene.yaw));
    return room + kForward * direction.x() - weights.walkAroundCost * walkAround - kTurnCost * turn;
}

float SetPlayAim::Direction(Scene const& scene)
{
    // The way is not checked again against the ball's place: near the touch line that place moves with the
    // noise of the field pose, and a way checked anew each cycle was dropped for another every few cycles.
    float const moved = TakesQuickly() ? kQuickMovedBall : kMovedBall;
    if (mChosen && (scene.ball - mChosenFor).Length() <= moved)
    {
        return mDirection;
    }
    Weights const w = weights();
    mLinedUp = false;
    bool found = false;
    float best = 0.0f;
    // Where no way stays on the field: toward the field's centre.
    float direction = angleOf(salt::Vector2f(0.0f, 0.0f) - scene.ball);
    for (float deg = -180.0f; deg < 180.0f; deg += w.wayStep)
    {
        salt::Vector2f const way = unit(deg);
        if (!staysOnField(scene, way, w))
        {
            continue;
        }
        float const s = score(scene, way, w);
        if (!found || s > best)
        {
            found = true;
            best = s;
            direction = deg;
        }
    }
    mChosen = true;
    mChosenAt = scene.time;
    mDirection = direction;
    mChosenFor = scene.ball;
    return direction;
}

SetPlayAim::Step SetPlayAim::Next(Scene const& scene, float direction, float radius)
{
    salt::Vector2f const fromBall = scene.self - scene.ball;
    float const behindDeg = salt::gNormalizeDeg(direction + 180.0f);
    float const selfDeg = fromBall.Length() > 0.01f ? angleOf(fromBall) : behindDeg;
    float const off = salt::gNormalizeDeg(behindDeg - selfDeg); // deg still to go round the ball
    // Well inside the circle it first backs straight out to it: the way round from there led past the ball
    // within the taker's keep-off distance, and it stepped to and fro there.
    bool const inside = fromBall.Length() < radius - kInsideSlack;
    float const arcStep =
        radius > kChordClearance
            ? std::min(kArcStep, 2.0f * salt::gRadToDeg(std::acos(kChordClearance / radius)))
            : kArcStep;
    float const arc = inside ? 0.0f : std::clamp(off, -arcStep, arcStep);
    Step step;
    step.point = scene.ball + unit(selfDeg + arc) * radius;
    // Near the ball it faces the ball while it steps round: facing its point or the way there, it lost the
    // ball from view, walked by where it had last seen it and turned away from the way. Behind the ball on
    // the kick's line, facing the ball is facing the way. Farther off it faces where it walks, since sideways
    // it steps at less than half the pace.
    salt::Vector2f const toPoint = step.point - scene.self;
    salt::Vector2f const toBall = scene.ball - scene.self;
    if (toBall.Length() <= kFaceBallWithin)
    {
        step.heading = angleOf(toBall);
    }
    else
    {
        step.heading = toPoint.Length() > kFaceWayWithin ? angleOf(toPoint) : direction;
    }
    step.linedUp = linedUp(scene, direction, kLinedUpAngle, kLinedUpFacing);
    return step;
}

bool SetPlayAim::linedUp(Scene const& scene, float direction, float angle, float facing)
{
    salt::Vector2f const fromBall = scene.self - scene.ball;
    float const behindDeg = salt::gNormalizeDeg(direction + 180.0f);
    float const selfDeg = fromBall.Length() > 0.01f ? angleOf(fromBall) : behindDeg;
    float const off = salt::gNormalizeDeg(behindDeg - selfDeg);
    float const facingError = std::fabs(salt::gNormalizeDeg(direction - scene.yaw));
    return std::fabs(off) <= angle && facingError <= facing;
}

SetPlayAim::Step SetPlayAim::NextAlongLine(Scene const& scene, float direction, float lineUp)
{
    salt::Vector2f const fromBall = scene.self - scene.ball;
    salt::Vector2f const way = unit(direction);
    float const r = fromBall.Length();
    float const behindDeg = salt::gNormalizeDeg(direction + 180.0f);
    float const selfDeg = r > 0.01f ? angleOf(fromBall) : behindDeg;
    float const off = salt::gNormalizeDeg(behindDeg - selfDeg); // deg still to go round the ball
    float const behind = -fromBall.Dot(way);                    // m behind the ball along the way
    Step step;
    if (r < lineUp - kInsideSlack && std::fabs(off) > kLinedUpAngle)
    {
        // Beside the ball and too near: straight out first, as round the ball.
        step.point = scene.ball + unit(selfDeg) * lineUp;
        step.heading = angleOf(scene.ball - scene.self);
    }
    else if (std::fabs(off) <= kPursueAngle && behind > 0.0f)
    {
        step.point = scene.ball - way * std::max(lineUp, behind - kLookAhead);
        salt::Vector2f const toPoint = step.point - scene.self;
        step.heading = toPoint.Length() > kAlongFaceWay ? angleOf(toPoint) : direction;
    }
    else
    {
        float const radius = std::clamp(r, kRoundMin, kRoundMax);
        float const arc = std::clamp(off, -kRoundStep, kRoundStep);
        step.point = scene.ball + unit(selfDeg + arc) * radius;
        step.heading = angleOf(step.point - scene.self);
    }
    step.linedUp = linedUp(scene, direction, kLinedUpAngle, kLinedUpFacing);
    return step;
}

salt::Vector2f SetPlayAim::ReceivePoint(Scene const& scene, float direction)
{
    salt::Vector2f const point = scene.ball + unit(direction) * kReceiveDistance;
    return salt::Vector2f(
        std::clamp(point.x(), -scene.halfLength + kReceiveInside, scene.halfLength - kReceiveInside),
        std::clamp(point.y(), -scene.halfWidth + kReceiveInside, scene.halfWidth - kReceiveInside));
}

SetPlayAim::Step SetPlayAim::Plan(Scene const& scene, float direction)
{
    bool const pause = !mChosen || scene.time - mChosenAt < kServerPause;
    if (TakesQuickly())
    {
        Step step = Next(scene, direction, pause ? kLineUpDistance : kNearLineUpDistance);
        mLinedUp =
            step.linedUp || (mLinedUp && linedUp(scene, direction, kKeepLinedUpAngle, kKeepLinedUpFacing));
        step.linedUp = mLinedUp;
        return step;
    }
    if (mApproach != kAlongTheLine)
    {
        return Next(scene, direction);
    }
    return NextAlongLine(scene, direction, pause ? kLineUpDistance : kNearLineUpDistance);
}

void SetPlayAim::Walk(salt::Vector2f const& local, float headingError, WalkLimits const& limits,
                      salt::Vector2f& translation, double& rotation)
{
    // Far off its heading it turns on the spot first: stepping back or sideways as well, the walking engine
    // turned at about 10 degrees a second, where it turns 45 to 60 on the spot.
    salt::Vector2f const step =
        std::fabs(headingError) > kTurnOnTheSpot ? salt::Vector2f(0.0f, 0.0f) : local * kWalkGain;
    translation =
        AgentToWalkFrame(salt::Vector2f(std::clamp(step.x(), -limits.maxBackward, limits.maxForward),
                                        std::clamp(step.y(), -limits.maxSide, limits.maxSide)));
    rotation = std::clamp(kTurnGain * headingError, -kTurnLimit, kTurnLimit);
}
