// Movement skills of the match behaviour: walking to points, turning, standing and walking round obstacles.
#include <ostream>
#include <set>

#include "Action/ActionInfo.h"
#include "Action/ActionRequest.h"
#include "BehaviorControl/BehaviorGeometry.h"
#include "BehaviorControl/Kestro3DBehaviorControl.h"
#include "BehaviorControl/ThinkCycle.h"
#include "Geometry/Geometry.h"
#include "Utilities/Logger.h"
#include "WorldModel/ConvexHull.h"
#include "WorldModel/ConvexHullManager.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

using BehaviorGeometry::clamp;

namespace
{
constexpr float kArriveRadius = 0.5f;    // m: closer than this, turning takes over from walking
constexpr float kPlainWalkRadius = 0.8f; // m: within this no detour is planned
constexpr float kStopRadius = 0.035f;    // m
constexpr float kStopAngle = 20.0f;      // deg
constexpr float kLeaveRadius = 0.1f;     // m: an arrived agent pushed farther away starts again
// Go-to 1 on its point. Within a few centimetres the bearing of the point is the localisation's noise, and a
// step toward it went another way each vision frame. So once the point is within kHoldRadius the go-to only
// turns on the spot, and it counts as there once turned; it steps again only when the point lies farther
// off than kHoldLeave, where the turning step toward the point shrinks with the distance.
constexpr float kHoldRadius = 0.08f; // m
constexpr float kHoldLeave = 0.16f;  // m
// A point this near the ball is one the ball skills walk up to and take over from by the ball as seen: held
// there by the field pose, the dribble stood still 0.2 m from a ball it took for out of reach. There the
// go-to walks on as it always did.
constexpr float kBallSkillsReach = 0.3f; // m, field plane

constexpr float kNoBound = 9999.9f;

// The share of the bearing that the step keeps.
constexpr float kBearingRange = 90.0f;  // deg: a folded bearing this far off gets no step
constexpr double kSpeedScale = 0.8;     // of the speed factor
constexpr float kStepToWalk = 0.2f;     // walk units per m of the local step
constexpr float kPointTurnLimit = 6.0f; // deg
constexpr double kDetourSpeed = 0.8;    // speed factor toward a hull corner
constexpr float kGoalClearance = 0.4f;  // m off a goal's posts and back wall: a torso and its swinging arms

// GoToRelativePoint: a wide target turns on the spot with short forward steps.
constexpr float kRelativeBearingRange = 180.0f; // deg
constexpr float kRelativeSpeed = 1.3f;
constexpr float kWideAngle = 40.0f;        // deg
constexpr float kWideForwardStep = 0.015f; // walk units
constexpr float kWideTurnGain = 2.0f;
constexpr float kWideTurnLimit = 12.0f; // deg
constexpr float kRelativeTurnGain = 1.3f;
constexpr float kRelativeMinStep = 0.05f; // walk units: a shorter non-zero step is lengthened to this

// TurnTo: small steps while turning to the heading.
constexpr float kTurnMinDistance = 0.16f; // m: the step length at least
constexpr float kSideBearingMin = 60.0f;  // deg: a destination this far to the side
constexpr float kSideBearingMax = 120.0f; // deg: up to this gets kSideGain
constexpr float kSideGain = 0.5f;
constexpr float kTurnGain = 0.3f;
constexpr float kTurnSpeed = 0.4f;
constexpr float kTurnStepToWalk = 1.2f; // walk units per m of the local step
constexpr float kTurnLimit = 10.0f;     // deg

// Go-to solution 2 walks, steps sideways and turns at once. Far off it faces the way it walks, the
// fastest way to walk; from kFaceWayFrom in, it turns over to the heading asked for, reached by
// kFaceHeadingIn.
constexpr float kFaceWayFrom = 2.5f;      // m
constexpr float kFaceHeadingIn = 1.0f;    // m
constexpr float kPoseTurnGain = 0.25f;    // deg per step of turn per deg of heading error
constexpr float kLeastTranslation = 0.3f; // share of the step limits left while turning at the most
// The walked step lags the request by the walking engine's ramp; braking at half the ramp's rate stops on
// the point instead of past it.
constexpr float kBrakeShare = 0.5f;
// A point passed on the way to the next one: reached this near and this well turned, and walked through at
// the pace that stops within kPassCarry beyond it.
constexpr float kPassRadius = 0.12f; // m
constexpr float kPassAngle = 10.0f;  // deg
constexpr float kPassCarry = 0.1f;   // m

// Go-to solution 3: walking engine 1 walks straight at about 0.55 m/s but turns only 15 to 25 degrees a
// second while it steps on, against 45 to 55 on the spot at 20 degrees a step. So farther off than
// kStraightFrom it turns on the spot while the way lies more than kSpotTurnFrom off its heading, walks at
// full pace within kFullPaceWithin, and shares out between the two in between.
constexpr float kStraightFrom = 1.0f;    // m: nearer, solution 2's walk to the pose
constexpr float kSpotTurnFrom = 40.0f;   // deg off the way
constexpr float kFullPaceWithin = 15.0f; // deg off the way
constexpr float kSpotTurnLimit = 20.0f;  // deg per step
constexpr float kWayTurnGain = 0.6f;     // deg per step of turn per deg off the way
// Toward a point behind it walks backward where that is sooner, turns on the spot counted: the engine turns
// about 50 degrees a second so, and walks about kWalkedShare of its steps.
constexpr float kSpotTurnRate = 50.0f; // deg/s
constexpr float kWalkedShare = 0.75f;
constexpr float kChoiceMargin = 1.0f; // s the other way must gain before the walk turns round

// Every walk keeps off the robots around, own and opponent. The server calls charging on a robot that meets
// another at 0.4 m/s or more while the other is nearer the ball, and walking into a robot that is getting up
// kicks it back down. Within kSlowRadius the step toward a robot is held to kCreepStep (about 0.15 m/s), and
// within the keep-off radius there is none: the walk slides past on the side it was heading to. The walked
// step lags the request by the walking engine's ramp, so on the way in the step toward the robot is also held
// to what the ramp, at kBrakeShare of its rate, brings to nothing at the keep-off radius: from a full step
// the walk took 0.5 m to ease down and ended 0.25 m inside the radius of a robot getting up.
constexpr float kSlowRadius = 1.0f;        // m between torsos, field plane
constexpr float kBrakeRange = 1.5f;        // m beyond the keep-off radius: a full step eases down within it
constexpr float kKeepOffUpright = 0.35f;   // m: two torsos touch at about 0.25 m
constexpr float kKeepOffDown = 0.8f;       // m: the legs and arms of a robot getting up reach out this far
constexpr float kCreepStep = 0.04f;        // walk units toward the robot
constexpr int kObstacleMemoryCycles = 150; // a robot seen in the last 3 s: close by, it leaves the view
constexpr float kTowardTolerance = 1e-4f;  // walk units
// The line-up at the ball creeps at most 0.024 m a step, far below the charging speed, and a ball between two
// torsos puts them 0.33 to 0.4 m apart: held at kKeepOffUpright, the step toward the ball slid aside instead,
// and two players stood 45 s at one ball, each lining up.
constexpr float kKeepOffAtBall = 0.28f; // m

// GoToBallToTargetLine: the point behind the ball and to the agent's side of it.
constexpr float kBehindTargetLine = 0.4f;  // m along x and y of the field frame
constexpr float kTargetLineReached = 0.1f; // m
} // namespace

Kestro3DBehaviorControl::Bearing Kestro3DBehaviorControl::bearingTo(salt::Vector2f destination,
                                                                    float minDistance) const
{
    salt::Vector2f const position = selfPos();
    salt::Vector2f const toDestination = destination - position;
    Bearing b;
    b.distance = salt::gMax(toDestination.Length(), minDistance);
    float const bearing = salt::gNormalizeDeg(toDestination.GetAngleDeg() - torsoYaw());
    float const rad = salt::gDegToRad(bearing);
    b.local = salt::Vector2f(b.distance * salt::gCos(rad), b.distance * salt::gSin(rad));
    b.folded = BehaviorGeometry::foldBehind(bearing);
    b.gain = BehaviorGeometry::bearingGain(b.folded, kBearingRange, b.distance);

    log() << "destinationToAgent: " << toDestination << "\tdistanceToDestination: " << b.distance
          << std::endl;
    log() << "agentWorldPos: " << position << "\tdest: " << destination << std::endl;
    log() << "destination: " << b.local << std::endl;
    return b;
}

float Kestro3DBehaviorControl::stepToStopWithin(salt::Vector2f direction, float gap) const
{
    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    // m per step, per cycle, along the direction (agent frame).
    float const ramp = static_cast<float>(salt::gAbs(direction.x()) * limits.forwardRamp +
                                          salt::gAbs(direction.y()) * limits.sideRamp);
    // Eased down at the ramp from a step v, the walk covers v^2 / (2 ramp) * cycle / period.
    return salt::gSqrt(2.0f * kBrakeShare * ramp * limits.stepPeriod * salt::gMax(gap, 0.0f) /
                       ThinkCycle::kSeconds);
}

salt::Vector2f Kestro3DBehaviorControl::keepClearOfRobots(salt::Vector2f translation, bool atBall) const
{
    // In the agent frame (x forward, y left).
    salt::Vector2f step = AgentToWalkFrame(translation);
    if (step.Length() < kTowardTolerance)
    {
        return translation;
    }
    WorldModel& wm = world();
    int const ownUnum = wm.getSelf().GetUnum();
    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    float const minStep = limits.minStep;
    for (int index = 0; index < 2 * WorldModel::TEAM_SIZE; ++index)
    {
        bool const mate = index < WorldModel::TEAM_SIZE;
        Player& robot = mate ? wm.getTmm(index) : wm.getOpp(index - WorldModel::TEAM_SIZE);
        if ((mate && robot.GetUnum() == ownUnum) || robot.CyclesSinceSeen() > kObstacleMemoryCycles)
        {
            continue;
        }
        salt::Vector2f const offset = BehaviorGeometry::toLocal(robot.pos.To2D(), selfPos(), torsoYaw());
        float const distance = offset.Length();
        bool const down = robot.GetState() == PS_LYING;
        float const keepOff = down ? kKeepOffDown : (atBall ? kKeepOffAtBall : kKeepOffUpright);
        if (distance >= keepOff + kBrakeRange || distance < kTowardTolerance)
        {
            continue;
        }
        salt::Vector2f const toward = offset / distance;
        float const along = step.Dot(toward);
        float const allowed = distance <= keepOff
                                  ? 0.0f
                                  : salt::gMin(distance < kSlowRadius ? kCreepStep : limits.maxForward,
                                               stepToStopWithin(toward, distance - keepOff));
        if (along <= allowed)
        {
            continue;
        }
        // Passing on the side the step already leans to, on the left when it heads straight at the robot.
        float const lean = toward.x() * step.y() - toward.y() * step.x();
        step -= toward * (along - allowed);
        if (allowed == 0.0f && step.Length() < minStep)
        {
            salt::Vector2f const left(-toward.y(), toward.x());
            step = left * (lean >= 0.0f ? minStep : -minStep);
        }
        log() << "keep clear of " << (mate ? "teammate " : "opponent ") << robot.GetUnum() << " at "
              << distance << " m: step " << step << std::endl;
    }
    return AgentToWalkFrame(step);
}

void Kestro3DBehaviorControl::writeWalk(salt::Vector2f translation, double rotation, bool atBall)
{
    translation = keepClearOfRobots(translation, atBall);
    ActionRequest& request = mInterfaces.actionRequest;
    request.actionID = ActionRequest::walk;
    request.walkRequest.translation = translation;
    request.walkRequest.rotation = rotation;
}

void Kestro3DBehaviorControl::walkAlongBearing(salt::Vector2f step, float folded, float scale, float turn,
                                               float turnLimit)
{
    log() << "walkParams1: " << step << std::endl;
    log() << "TorsoYawAngle: " << torsoYaw() << std::endl;
    log() << "angleToDestination : " << folded << std::endl;

    step = AgentToWalkFrame(step * scale);
    log() << "walkParams: " << step << std::endl;
    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    step.Set(clamp(step.x(), -limits.maxBackward, limits.maxForward),
             clamp(step.y(), -limits.maxSide, limits.maxSide));
    log() << "walkParams: " << step << std::endl;

    log() << "rotation: " << turn << std::endl;
    float const rotation = clamp(turn, -turnLimit, turnLimit);
    log() << "rotation: " << rotation << std::endl;
    writeWalk(step, rotation);
}

void Kestro3DBehaviorControl::GoToPoint(salt::Vector2f destination, double speed)
{
    Bearing const b = bearingTo(destination, 0.0f);
    walkAlongBearing(b.local * static_cast<float>(speed * kSpeedScale * b.gain), b.folded, kStepToWalk,
                     b.folded, kPointTurnLimit);
}

void Kestro3DBehaviorControl::GoToRelativePoint(salt::Vector2f target)
{
    float const angle = salt::gRadToDeg(salt::gArcTan2(target.y(), target.x()));
    float const distance = target.Length();
    log() << "distanceToDestination : " << distance << std::endl;
    // The repeated angle line is part of this log's format, not a slip.
    log() << "angleToDestination : " << angle << std::endl;
    log() << "angleToDestination : " << angle << std::endl;

    float const gain = BehaviorGeometry::bearingGain(angle, kRelativeBearingRange, distance);
    salt::Vector2f t = target * (kRelativeSpeed * static_cast<float>(kSpeedScale) * gain);
    t = AgentToWalkFrame(t * kStepToWalk);

    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    float rotation = 0.0f;
    if (angle > kWideAngle || angle < -kWideAngle)
    {
        // Far off to the side: mostly turn.
        t.Set(clamp(t.x(), -kWideForwardStep, kWideForwardStep),
              clamp(t.y(), -limits.maxSide, limits.maxSide));
        rotation = clamp(kWideTurnGain * angle, -kWideTurnLimit, kWideTurnLimit);
    }
    else
    {
        // The point is near: no longer a step forward than the longest backward.
        t.Set(clamp(t.x(), -limits.maxBackward, limits.maxBackward),
              clamp(t.y(), -limits.maxSide, limits.maxSide));
        rotation = clamp(kRelativeTurnGain * angle, -kPointTurnLimit, kPointTurnLimit);
    }
    // A zero step stays zero.
    if (t.Length() < kRelativeMinStep)
    {
        t = t.Normalized() * kRelativeMinStep;
    }
    log() << "walkParams: " << t << std::endl;
    log() << "Rotation :" << rotation << std::endl;
    writeWalk(t, rotation);
}

void Kestro3DBehaviorControl::TurnTo(salt::Vector2f destination, double heading)
{
    // Even on the spot a small step keeps the walk going while turning.
    Bearing const b = bearingTo(destination, kTurnMinDistance);
    float gain = b.gain;
    if (salt::gAbs(b.folded) > kSideBearingMin && salt::gAbs(b.folded) < kSideBearingMax)
    {
        gain = kSideGain;
    }
    // The turn serves the heading, not the bearing of the destination.
    float const turn = kTurnGain * salt::gNormalizeDeg(static_cast<float>(heading) - torsoYaw());
    walkAlongBearing(b.local * (kTurnSpeed * static_cast<float>(kSpeedScale) * gain), b.folded,
                     kTurnStepToWalk, turn, kTurnLimit);
}

void Kestro3DBehaviorControl::Stand()
{
    log() << "Stand State!" << std::endl;
    ActionRequest& request = mInterfaces.actionRequest;
    request.walkRequest.translation = salt::Vector2f(0.0f, 0.0f);
    request.walkRequest.rotation = 0.0;
    request.actionID = ActionRequest::stand;
}

void Kestro3DBehaviorControl::standStillInTheWalk()
{
    ActionRequest& request = mInterfaces.actionRequest;
    request.actionID = ActionRequest::walk;
    request.walkRequest.translation = salt::Vector2f(0.0f, 0.0f);
    request.walkRequest.rotation = 0.0;
}

void Kestro3DBehaviorControl::walkToPose(salt::Vector2f destination, float heading, float carry)
{
    salt::Vector2f const toDestination = destination - selfPos();
    float const distance = toDestination.Length();
    float const way = toDestination.GetAngleDeg();
    float const wayShare = clamp((distance - kFaceHeadingIn) / (kFaceWayFrom - kFaceHeadingIn), 0.0f, 1.0f);
    float const facing = heading + wayShare * salt::gNormalizeDeg(way - heading);
    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    float const turn =
        clamp(kPoseTurnGain * salt::gNormalizeDeg(facing - torsoYaw()), -limits.maxTurn, limits.maxTurn);

    // Agent frame, x forward, y left.
    float const bearing = salt::gDegToRad(salt::gNormalizeDeg(way - torsoYaw()));
    salt::Vector2f const direction(salt::gCos(bearing), salt::gSin(bearing));
    // m per step per s: how fast the walked step can change along this direction.
    float const ramp = static_cast<float>(salt::gAbs(direction.x()) * limits.forwardRamp +
                                          salt::gAbs(direction.y()) * limits.sideRamp) /
                       ThinkCycle::kSeconds;
    float const braking = kBrakeShare * ramp / limits.stepPeriod; // m/s^2
    float const speed = salt::gSqrt(2.0f * braking * (distance + carry));
    salt::Vector2f step = direction * (speed * limits.stepPeriod);
    float const forwardLimit = step.x() >= 0.0f ? limits.maxForward : limits.maxBackward;
    float const reach = salt::Vector2f(step.x() / forwardLimit, step.y() / limits.maxSide).Length();
    float const turnShare = limits.maxTurn > 0.0f ? turn / limits.maxTurn : 0.0f;
    float const room =
        salt::gMax(kLeastTranslation, salt::gSqrt(salt::gMax(0.0f, 1.0f - turnShare * turnShare)));
    if (reach > room)
    {
        step *= room / reach;
    }
    if (step.Length() < limits.minStep && distance > kStopRadius)
    {
        step = direction * limits.minStep;
    }
    log() << "walkToPose: distance " << distance << "\tfacing " << facing << "\tstep " << step << "\tturn "
          << turn << std::endl;
    writeWalk(AgentToWalkFrame(step), turn);
}

bool Kestro3DBehaviorControl::GoToPointAndTurnTo(salt::Vector2f destination, double heading, bool passThrough)
{
    salt::Vector2f const position = selfPos();
    salt::Vector2f const toDestination = destination - position;
    float const distance = toDestination.Length();
    float const angleError = salt::gNormalizeDeg(static_cast<float>(heading) - torsoYaw());
    log() << "dest: " << destination << "\tangle: " << heading << std::endl;
    log() << "AgentPos: " << position << "\tAgentAngle: " << torsoYaw() << std::endl;
    log() << "toDestination: " << toDestination << "\tdistanceToDestination: " << distance
          << "\tangleToDestination: " << angleError << std::endl;

    bool const arrived = mGoTo == kGoToWalkingThrough || mGoTo == kGoToTurningFirst
                             ? arriveWalkingThrough(destination, heading, distance, angleError, passThrough)
                             : arriveByTurning(destination, heading, distance, angleError);
    // Who stands still for long should stand where its role holds it: the match log tells where that is.
    if (arrived != mArrivedAtPlace)
    {
        StaticModule<Logger>::getInstance()["MainLog"]
            << "BehaviorControl-->" << (arrived ? "holds its place " : "leaves its place ") << destination
            << " at game time " << world().getFieldInfo().gameTime << std::endl;
        mArrivedAtPlace = arrived;
    }
    return arrived;
}

bool Kestro3DBehaviorControl::arriveByTurning(salt::Vector2f destination, double heading, float distance,
                                              float angleError)
{
    bool const byTheBall = (destination - ballPos()).Length() <= kBallSkillsReach;
    switch (mArrivePhase)
    {
    case kApproach:
        if (distance <= kArriveRadius)
        {
            mArrivePhase = kTurn;
        }
        else
        {
            if (mGoTo == kGoToByEngineLimits)
            {
                salt::Vector2f const target =
                    distance > kPlainWalkRadius ? detourTarget(destination) : destination;
                float const remaining = (target - selfPos()).Length() + (destination - target).Length();
                // Far off it faces its way, or away from it toward a point behind; nearer it turns over to
                // the heading while it steps on along the way: a point a metre to the side is walked to
                // sideways, not with a quarter turn there and one back.
                float const wayShare =
                    clamp((distance - kFaceHeadingIn) / (kFaceWayFrom - kFaceHeadingIn), 0.0f, 1.0f);
                float const wayTurn = bearingTo(target, 0.0f).folded;
                float const headingTurn = salt::gNormalizeDeg(static_cast<float>(heading) - torsoYaw());
                stepByEngineLimits(target, remaining,
                                   headingTurn + wayShare * salt::gNormalizeDeg(wayTurn - headingTurn));
            }
            else if (distance <= kPlainWalkRadius)
            {
                GoToPoint(destination, kWalkSpeed);
            }
            else
            {
                ObstacleAvoidanceTo(destination);
            }
            log() << "Phase GoToPoint: " << distance << std::endl;
        }
        break;
    case kTurn:
        mHolding = !byTheBall && (mHolding ? distance <= kHoldLeave : distance <= kHoldRadius);
        if (distance > kArriveRadius)
        {
            mArrivePhase = kApproach;
        }
        else if (salt::gAbs(angleError) <= kStopAngle && (distance <= kStopRadius || mHolding))
        {
            mArrivePhase = kArrived;
            if (mHolding)
            {
                standStillInTheWalk();
            }
        }
        else if (mHolding)
        {
            log() << "Phase TurnTo on the point!" << std::endl;
            writeWalk(salt::Vector2f(0.0f, 0.0f), clamp(kTurnGain * angleError, -kTurnLimit, kTurnLimit));
        }
        else if (mGoTo == kGoToByEngineLimits)
        {
            log() << "Phase TurnTo!" << std::endl;
            stepByEngineLimits(destination, distance, kTurnGain * angleError);
        }
        else
        {
            log() << "Phase TurnTo!" << std::endl;
            TurnTo(destination, heading);
        }
        break;
    default:
        if (distance >= (mHolding ? kHoldLeave : kLeaveRadius) || (mHolding && byTheBall))
        {
            mArrivePhase = kApproach;
            mHolding = false;
        }
        else
        {
            log() << "Phase Stop!" << std::endl;
            if (mHolding)
            {
                // The last step asked for would walk on.
                standStillInTheWalk();
            }
        }
        break;
    }
    return mArrivePhase == kArrived;
}

bool Kestro3DBehaviorControl::arriveWalkingThrough(salt::Vector2f destination, double heading, float distance,
                                                   float angleError, bool passThrough)
{
    if (mArrivePhase == kArrived && distance >= kLeaveRadius)
    {
        mArrivePhase = kApproach;
    }
    float const radius = passThrough ? kPassRadius : kStopRadius;
    float const angle = passThrough ? kPassAngle : kStopAngle;
    if (mArrivePhase == kApproach && distance <= radius && salt::gAbs(angleError) <= angle)
    {
        mArrivePhase = kArrived;
    }
    if (mArrivePhase == kArrived)
    {
        log() << "Phase Stop!" << std::endl;
        return true;
    }
    salt::Vector2f const target = distance > kPlainWalkRadius ? detourTarget(destination) : destination;
    if (mGoTo == kGoToTurningFirst && distance > kStraightFrom)
    {
        // Braking by the way left, through the detour corner: the corner is walked through, not stopped at.
        float const remaining = (target - selfPos()).Length() + (destination - target).Length();
        walkStraightTo(target, remaining + (passThrough ? kPassCarry : 0.0f), static_cast<float>(heading));
    }
    else
    {
        // Toward a detour corner the walk faces the corner.
        float const facing =
            target == destination ? static_cast<float>(heading) : (target - selfPos()).GetAngleDeg();
        walkToPose(target, facing, passThrough || target != destination ? kPassCarry : 0.0f);
    }
    log() << "Phase GoToPoint: " << distance << std::endl;
    return false;
}

void Kestro3DBehaviorControl::walkStraightTo(salt::Vector2f target, float remaining, float heading)
{
    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    float const way = (target - selfPos()).GetAngleDeg();
    // s: the turns on the spot before and after, and the walk between, facing along `facing`.
    auto const seconds = [&](float facing, float step)
    {
        float const turns = salt::gAbs(salt::gNormalizeDeg(facing - torsoYaw())) +
                            salt::gAbs(salt::gNormalizeDeg(heading - facing));
        return turns / kSpotTurnRate + remaining * limits.stepPeriod / (kWalkedShare * step);
    };
    float const forwardTime = seconds(way, limits.maxForward);
    float const backwardTime = seconds(way + 180.0f, limits.maxBackward);
    mBackingUp =
        mBackingUp ? backwardTime < forwardTime + kChoiceMargin : backwardTime + kChoiceMargin < forwardTime;

    float const facing = mBackingUp ? way + 180.0f : way;
    float const offWay = salt::gNormalizeDeg(facing - torsoYaw());
    float const pace =
        clamp((kSpotTurnFrom - salt::gAbs(offWay)) / (kSpotTurnFrom - kFullPaceWithin), 0.0f, 1.0f);
    salt::Vector2f const along(mBackingUp ? -1.0f : 1.0f, 0.0f);
    float const most = mBackingUp ? limits.maxBackward : limits.maxForward;
    salt::Vector2f const step = along * (pace * salt::gMin(most, stepToStopWithin(along, remaining)));
    float const spotTurn = salt::gMax(kSpotTurnLimit, limits.maxTurn);
    float const turnLimit = spotTurn + pace * (limits.maxTurn - spotTurn);
    float const turn = clamp(kWayTurnGain * offWay, -turnLimit, turnLimit);
    log() << "walkStraightTo: " << (mBackingUp ? "backward" : "forward") << ", off the way " << offWay
          << "\tremaining " << remaining << "\tstep " << step << "\tturn " << turn << std::endl;
    writeWalk(AgentToWalkFrame(step), turn);
}

void Kestro3DBehaviorControl::stepByEngineLimits(salt::Vector2f target, float remaining, float turn)
{
    WalkLimits const& limits = mInterfaces.actionInfo.walkLimits;
    salt::Vector2f const toTarget = BehaviorGeometry::toLocal(target, selfPos(), torsoYaw());
    float const length = toTarget.Length();
    salt::Vector2f step(0.0f, 0.0f); // agent frame
    if (length > kTowardTolerance)
    {
        salt::Vector2f const direction = toTarget / length;
        float const forwardLimit = direction.x() >= 0.0f ? limits.maxForward : limits.maxBackward;
        // The longest step along the way inside the engine's forward and sideways limits.
        float const reach =
            1.0f / salt::Vector2f(direction.x() / forwardLimit, direction.y() / limits.maxSide).Length();
        step = direction * salt::gMin(reach, stepToStopWithin(direction, remaining));
    }
    float const rotation = clamp(turn, -limits.maxTurn, limits.maxTurn);
    log() << "stepByEngineLimits: remaining " << remaining << "\tstep " << step << "\tturn " << rotation
          << std::endl;
    writeWalk(AgentToWalkFrame(step), rotation);
}

bool Kestro3DBehaviorControl::GoToBallToTargetLine()
{
    log() << "In GoToBallToTargetLine " << std::endl;
    salt::Vector2f const ball = ballPos();
    salt::Vector2f const position = selfPos();
    // Behind the ball toward the own goal, on the agent's side of it.
    float const side = position.y() > ball.y() ? kBehindTargetLine : -kBehindTargetLine;
    salt::Vector2f const point = ball + salt::Vector2f(-kBehindTargetLine, side);
    if ((position - point).Length() > kTargetLineReached)
    {
        GoToPoint(point, kWalkSpeed);
        wayPoints.clear();
        wayPoints.push_back(point);
        return false;
    }
    return true;
}

salt::Vector2f Kestro3DBehaviorControl::detourTarget(salt::Vector2f destination)
{
    salt::Vector2f const start = selfPos();
    salt::Vector3f const s(start.x(), start.y(), 0.0f);
    salt::Vector3f const t(destination.x(), destination.y(), 0.0f);
    salt::Vector2f target = destination;

    salt::Vector2f const travel = destination - start;
    float const travelLength = travel.Length();
    std::set<ConvexHull*> crossed;
    FieldInfo const& field = world().getFieldInfo();
    // Walked straight at its place, a goalkeeper behind its goal ran into the back wall and fell there
    // again and again.
    salt::Vector2f besideGoal;
    if (BehaviorGeometry::goalCorner(start, destination, field.fieldLength / 2.0f, field.goalWidth / 2.0f,
                                     field.goalDepth, kGoalClearance, besideGoal))
    {
        target = besideGoal;
    }
    // Without a way to go there is no side to pass an obstacle on.
    else if (travelLength > 0.0f && world().getSafeConvexHullManager().IsSegmentCross(s, t, crossed))
    {
        ConvexHull* nearest = nullptr;
        float nearestDistance = kNoBound;
        for (ConvexHull* hull : crossed)
        {
            float const d = (hull->Center().To2D() - start).Length();
            if (d < nearestDistance)
            {
                nearestDistance = d;
                nearest = hull;
            }
        }
        if (nearest != nullptr && !nearest->GetPointList().empty())
        {
            salt::Vector2f leftmost;
            salt::Vector2f rightmost;
            float leftBound = kNoBound;
            float rightBound = -kNoBound;
            for (salt::Vector3f const& corner : nearest->GetPointList())
            {
                salt::Vector2f const p = corner.To2D();
                salt::Vector2f const fromStart = p - start;
                float const cross = fromStart.x() * travel.y() - fromStart.y() * travel.x();
                // Negative to the left of the way.
                float const signedDistance = cross / travelLength;
                if (signedDistance < leftBound)
                {
                    leftBound = signedDistance;
                    leftmost = p;
                }
                if (signedDistance > rightBound)
                {
                    rightBound = signedDistance;
                    rightmost = p;
                }
            }
            float const rightPath = (rightmost - start).Length() + (rightmost - destination).Length();
            float const leftPath = (leftmost - start).Length() + (leftmost - destination).Length();
            target = rightPath <= leftPath ? rightmost : leftmost;
        }
    }

    wayPoints.clear();
    wayPoints.push_back(start);
    wayPoints.push_back(target);
    wayPoints.push_back(destination);
    StaticModule<Logger>::getInstance()["DebugLog"] << "detour target: " << target << std::endl;
    return target;
}

void Kestro3DBehaviorControl::ObstacleAvoidanceTo(salt::Vector2f destination)
{
    GoToPoint(detourTarget(destination), kDetourSpeed);
}

void Kestro3DBehaviorControl::Debug(double x, double y, double rotation)
{
    writeWalk(salt::Vector2f(static_cast<float>(x), static_cast<float>(y)), rotation);
}

void Kestro3DBehaviorControl::MoveToDest(salt::Vector2f, double)
{
}

void Kestro3DBehaviorControl::TurnBeforeMoveToDest(salt::Vector2f, double)
{
}

void Kestro3DBehaviorControl::TurnAndMoveToDest(salt::Vector2f, double)
{
}

void Kestro3DBehaviorControl::FineTune(salt::Vector2f, double)
{
}
