#include "BehaviorControl/SetPlay/SetPlayApproach.h"

#include <algorithm>
#include <cmath>

#include "BehaviorControl/ThinkCycle.h"
#include "Geometry/Geometry.h"
#include "salt/gmath.h"

namespace
{
// Beyond this the behaviour's walk is left as it is.
constexpr float kSlowRadius = 1.2f; // m, planar
constexpr float kSlowGain = 0.1f;   // step length (m) per m of distance to the ball spot
constexpr float kTowardBall = 0.5f; // cos of the largest angle between a step and the ball that slows it
// Within this, with the ball ahead, the taker no longer follows the behaviour: it puts the ball at its spot.
constexpr float kAlignRadius = 0.45f;     // m, planar, agent frame
constexpr float kAheadMinX = 0.1f;        // m, the ball at least this far ahead...
constexpr float kAheadMaxBearing = 45.0f; // deg, ...and within this of straight ahead
// A ball beside or behind the taker closer than this: it steps straight away, its feet swing near the ball.
constexpr float kClearance = 0.25f; // m, planar
// Lining up, the taker walks round the ball on a circle of 0.6 m; a walk still carried on by the walking
// engine's slow easing of the step took it onto the ball, ahead of it too: it steps away nearer than this.
constexpr float kLineUpClearance = 0.35f; // m, planar
// A ball farther than its spot meets the pass's foot at the end of its stroke, slowly: the foot rests against
// it for longer than one touch.
constexpr float kSpotToleranceNearX = 0.03f; // m, forward
constexpr float kSpotToleranceFarX = 0.01f;  // m, forward
constexpr float kSpotToleranceY = 0.03f;     // m, sideways
// The last step and the eased request end within this; a kick begun mid-step swings a foot into the ball.
constexpr int kStillCycles = 20;
// The quick take: walked at the shortest step, the step in from the line-up took 4 to 6 s on the real server
// (the walking engine moves about 5 cm a second at it). It steps in at up to kQuickMaxStep, at most the step
// that the walking engine's ramp, at kQuickRampShare of its rate, still brings down to nothing before the
// ball lies kQuickStopShort beyond its spot (stepping in at a fixed 0.3 m per m, takers ran into the ball, a
// first touch, and kicked it again), puts the ball at its spot with steps of kQuickAlignGain of the error and
// stands half as long before the pass.
constexpr float kQuickRampShare = 0.7f;
constexpr float kQuickStopShort = 0.03f; // m
constexpr float kQuickMaxStep = 0.08f;   // m per step
// Lining up, its walk toward the ball eases so that it could stop this far from the ball: walking at full
// pace toward the circle it lines up on, a taker ran on to within 0.15 m of the ball and backed out for 2 s.
constexpr float kQuickLineUpStop = 0.45f; // m
constexpr float kQuickAlignGain = 0.4f;   // step length (m) per m of the ball's error from its spot
constexpr float kQuickAlignMax = 0.05f;   // m per step
constexpr int kQuickStillCycles = 10;
constexpr float kHeadPitch = -45.0f;    // deg, the ball lies below the camera's view
constexpr float kHeadYawLimit = 100.0f; // deg
} // namespace

float SetPlayApproach::StepLimit(float distance, WalkLimits const& walk) const
{
    if (mQuick)
    {
        return std::clamp(Stoppable(distance - BallSpot().x() - kQuickStopShort, walk), walk.minStep,
                          kQuickMaxStep);
    }
    return std::max(walk.minStep, kSlowGain * (distance - BallSpot().x()));
}

void SetPlayApproach::Reset()
{
    mStillCycles = 0;
    mSteppingIn = false;
}

salt::Vector2f SetPlayApproach::OnTheGround(salt::Vector3f const& seen, float torsoPitch)
{
    // Leaning forward, the torso's forward axis points down by the lean: its x reaches the ground point
    // beyond the one below the head.
    float const lean = salt::gDegToRad(torsoPitch);
    return salt::Vector2f(seen.x() * std::cos(lean) + seen.z() * std::sin(lean), seen.y());
}

bool SetPlayApproach::AtBallSpot(salt::Vector2f const& ball)
{
    salt::Vector2f const error = ball - BallSpot();
    return error.x() > -kSpotToleranceNearX && error.x() < kSpotToleranceFarX &&
           std::fabs(error.y()) < kSpotToleranceY;
}

bool SetPlayApproach::Apply(Ball const& ball, WalkLimits const& walk, ActionRequest& request,
                            HeadMotionRequest& head)
{
    ActionRequest::ActionID const action = request.actionID;
    bool const moves = action == ActionRequest::walk || action == ActionRequest::kick ||
                       action == ActionRequest::stop || action == ActionRequest::stand;
    float const distance =
        ball.seen ? std::min(ball.local.Length(), ball.trackedDistance) : ball.trackedDistance;
    if (!moves || distance > kSlowRadius)
    {
        mStillCycles = 0;
        mSteppingIn = false;
        return false;
    }
    // Until the taker asks for its kick it is lining up, and its walk round the ball is left as it is, but
    // kept off the ball: taken over near the ball, a taker that faced the touch line walked the ball over it.
    mSteppingIn = mSteppingIn || action == ActionRequest::kick;
    bool const ahead =
        ball.seen && ball.local.x() > kAheadMinX &&
        std::fabs(salt::gRadToDeg(std::atan2(ball.local.y(), ball.local.x()))) < kAheadMaxBearing;
    if (mSteppingIn && distance <= kAlignRadius && (ahead || !ball.seen))
    {
        Align(ball, walk, request);
        if (ball.seen)
        {
            head.yaw = std::clamp(salt::gRadToDeg(std::atan2(ball.local.y(), ball.local.x())), -kHeadYawLimit,
                                  kHeadYawLimit);
            head.pitch = kHeadPitch;
        }
        return ball.seen;
    }
    mStillCycles = 0;
    // The ball as seen tells how near it is: its tracked place lags behind the walk.
    float const seenDistance = ball.seen ? ball.local.Length() : ball.trackedDistance;
    if (seenDistance < (mSteppingIn ? kClearance : kLineUpClearance))
    {
        request.actionID = ActionRequest::walk;
        request.walkRequest.translation = AgentToWalkFrame(
            Walkable(ball.local * (-walk.minStep / std::max(ball.local.Length(), 0.01f)), walk));
        request.walkRequest.rotation = 0.0;
        return false;
    }
    if (!mSteppingIn)
    {
        if (mQuick && action == ActionRequest::walk)
        {
            // The walk round the ball, as fast as it may be from afar, closes in on the ball only as fast
            // as it can still stop on the circle; its part round the ball keeps its pace.
            limitInward(ball,
                        std::clamp(Stoppable(seenDistance - kQuickLineUpStop, walk), 0.0f, walk.maxForward),
                        request);
        }
        return false;
    }
    if (action == ActionRequest::kick)
    {
        // The kick plans its swing from the ball: from here it would reach the ball at the end of its stroke
        // and rest against it.
        request.actionID = ActionRequest::walk;
        request.walkRequest.translation = AgentToWalkFrame(ball.local - BallSpot());
        request.walkRequest.rotation = 0.0;
    }
    if (request.actionID == ActionRequest::walk)
    {
        limitTowardBall(ball, StepLimit(distance, walk), request);
    }
    return false;
}

void SetPlayApproach::limitTowardBall(Ball const& ball, float limit, ActionRequest& request)
{
    salt::Vector2f& step = request.walkRequest.translation;
    // Only a walk at the ball carries the taker on into it; one round the ball keeps its pace.
    salt::Vector2f const agentStep = AgentToWalkFrame(step);
    bool const towardBall =
        !ball.seen || agentStep.Dot(ball.local) >= kTowardBall * step.Length() * ball.local.Length();
    if (towardBall && step.Length() > limit)
    {
        step = step * (limit / step.Length());
    }
}

void SetPlayApproach::limitInward(Ball const& ball, float limit, ActionRequest& request)
{
    float const distance = ball.local.Length();
    if (!ball.seen || distance < 0.01f)
    {
        return;
    }
    salt::Vector2f const inward = ball.local / distance; // agent frame
    salt::Vector2f step = AgentToWalkFrame(request.walkRequest.translation);
    float const closing = step.Dot(inward); // m per step toward the ball
    if (closing > limit)
    {
        step = step - inward * (closing - limit);
        request.walkRequest.translation = AgentToWalkFrame(step);
    }
}

float SetPlayApproach::Stoppable(float room, WalkLimits const& walk)
{
    return Stoppable(room, walk, walk.forwardRamp);
}

float SetPlayApproach::Stoppable(float room, WalkLimits const& walk, double ramp)
{
    // Eased down at r per cycle, a step s walks s * s / (2 r) m per step's worth of cycles before it stops.
    float const cyclesPerStep = std::max(1.0f, walk.stepPeriod / ThinkCycle::kSeconds);
    return std::sqrt(2.0f * kQuickRampShare * static_cast<float>(ramp) * cyclesPerStep *
                     std::max(0.0f, room));
}

float SetPlayApproach::StoppableAfterStep(float room, WalkLimits const& walk, double ramp)
{
    // The step s under way is walked out before the ease down: s + s * s / (2 k) <= room, with k the eased
    // share of the ramp per step's worth of cycles. Without the step under way a goalkeeper stepping in so
    // walked onto the goal kick's ball with its spot already reached.
    float const cyclesPerStep = std::max(1.0f, walk.stepPeriod / ThinkCycle::kSeconds);
    float const k = kQuickRampShare * static_cast<float>(ramp) * cyclesPerStep;
    return -k + std::sqrt(k * k + 2.0f * k * std::max(0.0f, room));
}

salt::Vector2f SetPlayApproach::Walkable(salt::Vector2f const& step, WalkLimits const& walk)
{
    // The walking engine takes a step only when its forward or its sideways part reaches the shortest step:
    // a step of that length at a slant is no step, and a kick-off taker with the ball a few centimetres too
    // far ahead stood beside it until the server dropped it.
    float const forward = std::fabs(step.x());
    float const sideways = std::fabs(step.y());
    float const longest = std::max(forward, sideways);
    if (longest >= walk.minStep || longest <= 0.0f)
    {
        return step;
    }
    if (forward >= sideways)
    {
        return salt::Vector2f(std::copysign(walk.minStep, step.x()), step.y() * (walk.minStep / forward));
    }
    return salt::Vector2f(step.x() * (walk.minStep / sideways), std::copysign(walk.minStep, step.y()));
}

void SetPlayApproach::Align(Ball const& ball, WalkLimits const& walk, ActionRequest& request)
{
    if (!ball.seen)
    {
        // Out of sight but near: hold still until the head finds it.
        mStillCycles = 0;
        request.actionID = ActionRequest::stop;
        return;
    }
    salt::Vector2f const error = ball.local - BallSpot();
    if (!AtBallSpot(ball.local))
    {
        mStillCycles = 0;
        float const length = error.Length();
        float step = walk.minStep;
        if (mBrisk)
        {
            // As long as it still stops at the spot: the steps in at a share of the error took a second and
            // more from the line-up.
            double const ramp =
                std::fabs(error.y()) > std::fabs(error.x()) ? walk.sideRamp : walk.forwardRamp;
            step = std::clamp(StoppableAfterStep(length, walk, ramp), walk.minStep, kQuickMaxStep);
        }
        else if (mQuick)
        {
            step = std::clamp(kQuickAlignGain * length, walk.minStep,
                              std::min(kQuickAlignMax, StepLimit(ball.local.Length(), walk)));
        }
        request.actionID = ActionRequest::walk;
        request.walkRequest.translation = AgentToWalkFrame(Walkable(error * (step / length), walk));
        request.walkRequest.rotation = 0.0;
        return;
    }
    if (mStillCycles < (mQuick ? kQuickStillCycles : kStillCycles))
    {
        ++mStillCycles;
        request.actionID = ActionRequest::stop;
        return;
    }
    request.actionID = ActionRequest::kick;
    KickRequest& kick = request.kickRequest;
    kick.kickAngle = 0.0f;
    kick.kickMode = KickRequest::PassKick;
}
