/*
 * Picks an action for the ball and writes it, with the walk that goes with it, into the shared
 * action request. execute chooses by the ball's planar distance: farther off it walks through
 * GoToRelativePoint, close up it lets ArriveKickPosition judge the foot and then orders the kick.
 * The walks toward a target share one order of work: writeStep turns a local offset into a step,
 * and clampWalkStep or limitByBearing bounds it afterwards, since writeStep overwrites the
 * translation. adjustState carries the lining-up phase from one call to the next.
 */
#include "BehaviorControl/NaoBehaviorControl.h"

#include <cmath>

#include "Action/ActionRequest.h"
#include "AdvancedAgent/DebuggerStateMessage.h"
#include "BehaviorControl/BehaviorGeometry.h"
#include "Geometry/Geometry.h"
#include "Utilities/Logger.h"
#include "Utilities/StaticModule.h"
#include "WorldModel/WorldModel.h"
#include "salt/gmath.h"

using BehaviorGeometry::clamp;

namespace
{
constexpr float kKickDistance = 0.5f;    // m: nearer than this the robot lines up for the kick
constexpr float kBehindBall = 0.01f;     // m: the left foot aims this far behind the ball
constexpr float kAlignTolerance = 0.01f; // m
constexpr float kCreepStep = 0.005f;     // m per step while lining up

// Together 0.9, which with kStepToWalk makes 0.18 walk units per metre: where the bearing takes
// nothing off, the forward cap of 0.12 is reached from about 0.67 m.
constexpr float kApproachGain = 0.6f * 1.5f; // of the step toward the ball
constexpr float kPointGain = 0.8f;           // of the step toward a field point
constexpr float kStraightGain = 0.6f;        // of the step toward the ball without turning
constexpr float kBearingRange = 180.0f;      // deg: a bearing this far off gets no step
constexpr float kFoldedBearingRange = 90.0f; // deg, for a bearing folded into [-90, 90]
constexpr float kStepToWalk = 0.2f;          // walk units per m of the local step
constexpr float kMaxForwardStep = 0.12f;     // walk units
constexpr float kMaxSideStep = 0.04f;        // walk units
constexpr float kStraightBearing = 40.0f;    // deg: within it the robot walks, beyond it turns
constexpr float kWalkTurnLimit = 5.0f;       // deg
constexpr float kTurnStep = 0.01f;           // walk units while turning or lining up
constexpr float kTurnGain = 2.0f;
constexpr float kTurnLimit = 10.0f; // deg
constexpr double kTurnToGain = 2.0;
constexpr double kTurnToLimit = 7.0;    // deg
constexpr float kLineUpDistance = 0.1f; // m in x: farther, the robot steps sideways first
// Where the left foot aims beside and behind the ball, agent frame.
constexpr float kFootBehindBall = 0.042f; // m
constexpr float kFootBesideBall = 0.105f; // m

WorldModel& world()
{
    return StaticModule<WorldModel>::getInstance();
}

LogStream& actionLog()
{
    return StaticModule<Logger>::getInstance()["ActionLog"];
}
} // namespace

NaoBehaviorControl::NaoBehaviorControl(ModuleHandler& handler, BehaviorControlInterfaces const& interfaces)
    : BehaviorControl(interfaces), mModuleHandler(handler), wayPoints(), adjustState(0)
{
}

NaoBehaviorControl::~NaoBehaviorControl() = default;

void NaoBehaviorControl::execute()
{
    salt::Vector3f const ball = world().getBall().GetBallLocalPos();
    ActionRequest& request = mInterfaces.actionRequest;
    if (salt::Vector2f(ball.x(), ball.y()).Length() > kKickDistance)
    {
        GoToRelativePoint(ball);
    }
    else if (ArriveKickPosition())
    {
        // Must come before the kick is set: Stop zeroes the step and writes the stop action, which
        // the next line replaces.
        Stop();
        request.actionID = ActionRequest::kick;
    }
    sendMsg2GuiDebugger();
    Self const& self = world().getSelf();
    // A fall wins over whatever was decided above.
    if (self.onMyback() || self.onMyBelly() || self.onMySide())
    {
        request.actionID = ActionRequest::getup;
    }
}

std::string NaoBehaviorControl::GetActionCommand()
{
    return "";
}

void NaoBehaviorControl::GoToRelativePoint(salt::Vector3f const& target)
{
    salt::Vector2f const local(target.x(), target.y());
    float const angle = salt::gRadToDeg(std::atan2(local.y(), local.x()));
    float const distance = local.Length();
    LogStream& log = actionLog();
    log << "distanceToDestination : " << distance << std::endl;
    log << "angleToDestination : " << angle << std::endl;
    float const gain = BehaviorGeometry::bearingGain(angle, kBearingRange, distance);
    writeStep(local, kApproachGain * gain);
    mInterfaces.actionRequest.actionID = ActionRequest::walk;
    log << "angleToDestination : " << angle << std::endl;
    limitByBearing(angle);
}

// Checks one axis per call, x and y taking turns through adjustState, and narrows the step already
// in the request to a creep along that axis. The state flips only on success, so an axis stays
// current for as many calls as it needs.
bool NaoBehaviorControl::ArriveKickPosition()
{
    salt::Vector3f const ball = world().getBall().GetBallLocalPos();
    salt::Vector3f const foot = world().getSelf().GetLeftFootLocalPosition();
    float const dy = ball.y() - foot.y();
    // With the ball at x 0.150 and the foot at 0.135, dx is 0.005, which counts as lined up.
    float const dx = (ball.x() - kBehindBall) - foot.x();
    salt::Vector2f& step = mInterfaces.actionRequest.walkRequest.translation;
    if (adjustState == 0)
    {
        step.x() = clamp(step.x(), -kCreepStep, kCreepStep);
        step.y() = 0.0f;
        if (salt::gAbs(dx) < kAlignTolerance)
        {
            adjustState = 1;
            return true;
        }
        return false;
    }
    step.x() = 0.0f;
    step.y() = clamp(step.y(), -kCreepStep, kCreepStep);
    if (salt::gAbs(dy) < kAlignTolerance)
    {
        adjustState = 0;
        return true;
    }
    return false;
}

void NaoBehaviorControl::Stop()
{
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    walk.translation = salt::Vector2f(0.0f, 0.0f);
    walk.rotation = 0.0;
    mInterfaces.actionRequest.actionID = ActionRequest::stop;
}

void NaoBehaviorControl::sendMsg2GuiDebugger()
{
    DebuggerStateMessage::sendReferenceForm(mInterfaces.actionRequest.walkRequest, wayPoints);
}

void NaoBehaviorControl::GoToBall()
{
    Ball& ball = world().getBall();
    float const bearing = salt::gNormalizeDeg(static_cast<float>(ball.GetBallTheta()));
    // The cosine projects the sight line onto the ground: 1 m at 60 degrees counts as 0.5 m.
    float const distance =
        static_cast<float>(ball.GetBallDistance() * std::cos(salt::gDegToRad(ball.GetBallPhi())));
    salt::Vector3f const local = ball.GetBallLocalPos();
    // Aims the left foot beside and behind the ball.
    approach(salt::Vector2f(local.x() - kFootBehindBall, local.y() + kFootBesideBall), distance, bearing);
    LogStream& log = actionLog();
    log << "distanceToBall: " << distance << " angleToBall: " << bearing << std::endl;
    log << "ballLocalPos: " << local.x() << ", " << local.y() << std::endl;
}

// Starts from field positions, so the offset and the bearing are both turned by the torso yaw
// before approach can use them. It aims at the ball itself, without the foot offset GoToBall adds.
void NaoBehaviorControl::GoToBallByCommunication()
{
    Self& self = world().getSelf();
    salt::Vector2f const ball = world().getBall().GetBallPosByCommunication().To2D();
    salt::Vector2f const v = ball - self.pos.To2D();
    float const bearing = salt::gNormalizeDeg(v.GetAngleDeg() - self.GetTorsoYawAngle());
    salt::Vector2f const target = BehaviorGeometry::toLocal(ball, self.pos.To2D(), self.GetTorsoYawAngle());
    actionLog() << "destination: " << target.x() << ", " << target.y() << std::endl;
    approach(target, v.Length(), bearing);
}

// Each metre gives 0.6 * 0.2 = 0.12 walk units. A ball 1 m ahead and 0.5 m to the left asks for
// 0.12 forward and 0.06 sideways, and the side cap cuts the latter to 0.04.
void NaoBehaviorControl::GoToBallWithoutTurning()
{
    salt::Vector3f const ball = world().getBall().GetBallLocalPos();
    writeStep(salt::Vector2f(ball.x(), ball.y()), kStraightGain);
    clampWalkStep();
    mInterfaces.actionRequest.walkRequest.rotation = 0.0;
    mInterfaces.actionRequest.actionID = ActionRequest::walk;
}

void NaoBehaviorControl::GoToPoint(salt::Vector2f const& destination)
{
    Self& self = world().getSelf();
    salt::Vector2f const v = destination - self.pos.To2D();
    float const bearing = salt::gNormalizeDeg(v.GetAngleDeg() - self.GetTorsoYawAngle());
    salt::Vector2f const target =
        BehaviorGeometry::toLocal(destination, self.pos.To2D(), self.GetTorsoYawAngle());
    float const gain = BehaviorGeometry::bearingGain(bearing, kBearingRange, v.Length());
    writeStep(target, kPointGain * gain);
    mInterfaces.actionRequest.actionID = ActionRequest::walk;
    actionLog() << "angleToDestination : " << bearing << std::endl;
    limitByBearing(bearing);
}

void NaoBehaviorControl::AdjustmentForKick(float dx, float dy)
{
    mInterfaces.actionRequest.actionID = ActionRequest::walk;
    salt::Vector2f& step = mInterfaces.actionRequest.walkRequest.translation;
    if (salt::gAbs(dx) >= kLineUpDistance)
    {
        // dy is negated because this writes straight into the request, whose y points right,
        // without the frame change in writeStep: dx 0.15 and dy 0.03 give (0, -0.01).
        step = salt::Vector2f(0.0f, clamp(-dy, -kTurnStep, kTurnStep));
    }
    else
    {
        step = salt::Vector2f(clamp(dx, -kTurnStep, kTurnStep), 0.0f);
    }
}

// Doubles the angle and caps the turn: 2 degrees give 4, 5 give 7. actionID is left as it is, so
// the caller chooses the action.
void NaoBehaviorControl::TurnTo(double angle)
{
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    walk.translation.x() = 0.0f;
    // Negative y is left in the request's axes, so the small step goes to the side of the turn.
    walk.translation.y() = angle > 0.0 ? -kTurnStep : kTurnStep;
    walk.rotation = salt::gMax(-kTurnToLimit, salt::gMin(kTurnToLimit, kTurnToGain * angle));
}

void NaoBehaviorControl::Stand()
{
    mInterfaces.actionRequest.actionID = ActionRequest::stand;
}

// Replaces the whole translation, uncapped, and leaves the rotation alone. With gain 0.9 an offset
// of (0.5, 0.2) becomes 0.09 forward and 0.036 to the left, stored as -0.036.
void NaoBehaviorControl::writeStep(salt::Vector2f const& local, float gain)
{
    salt::Vector2f& step = mInterfaces.actionRequest.walkRequest.translation;
    step = AgentToWalkFrame(local * gain * kStepToWalk);
}

// Caps each axis on its own, which can change the step's direction: (0.24, 0.04) becomes (0.12,
// 0.04).
void NaoBehaviorControl::clampWalkStep()
{
    salt::Vector2f& step = mInterfaces.actionRequest.walkRequest.translation;
    step.x() = clamp(step.x(), -kMaxForwardStep, kMaxForwardStep);
    step.y() = clamp(step.y(), -kMaxSideStep, kMaxSideStep);
}

void NaoBehaviorControl::limitByBearing(float bearing)
{
    WalkRequest& walk = mInterfaces.actionRequest.walkRequest;
    if (bearing >= -kStraightBearing && bearing <= kStraightBearing)
    {
        clampWalkStep();
        walk.rotation = clamp(bearing, -kWalkTurnLimit, kWalkTurnLimit);
    }
    else
    {
        walk.translation.x() = clamp(walk.translation.x(), -kTurnStep, kTurnStep);
        walk.translation.y() = clamp(walk.translation.y(), -kTurnStep, kTurnStep);
        // Past 40 degrees the doubled bearing exceeds 80, so the result is a full 10 toward the
        // bearing's side.
        walk.rotation = clamp(kTurnGain * bearing, -kTurnLimit, kTurnLimit);
    }
}

// Unlike limitByBearing this has no creeping mode: the walking caps and the 5 degree turn limit
// hold at any bearing. actionID is left to the caller.
void NaoBehaviorControl::approach(salt::Vector2f const& target, float distance, float bearing)
{
    float const folded = BehaviorGeometry::foldBehind(bearing);
    float const gain = BehaviorGeometry::bearingGain(folded, kFoldedBearingRange, distance);
    writeStep(target, kApproachGain * gain);
    clampWalkStep();
    mInterfaces.actionRequest.walkRequest.rotation = clamp(folded, -kWalkTurnLimit, kWalkTurnLimit);
}
